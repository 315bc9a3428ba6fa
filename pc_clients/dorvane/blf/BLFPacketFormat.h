#pragma once
// The 16-byte header that starts every busy-lamp-field datagram, and the packet types.
#include <cstddef>
#include <cstdint>

namespace blf {

inline constexpr std::uint8_t kMagic1 = 0x0B;
inline constexpr std::uint8_t kMagic2 = 0x1F;
inline constexpr std::size_t kHeaderLength = 16;
// The largest datagram the listener takes; a longer one is dropped unread.
inline constexpr std::size_t kMaxDatagram = 1500;

// Byte offsets inside the header.
inline constexpr std::size_t kOffHeaderLength = 2;
inline constexpr std::size_t kOffTypeAndFlags = 3;
inline constexpr std::size_t kOffServerAddress = 4;
inline constexpr std::size_t kOffAuthenticator = 8;
// The authenticator covers the datagram from here to its end.
inline constexpr std::size_t kOffAuthenticated = 12;
inline constexpr std::size_t kOffPayloadLength = 14;
inline constexpr std::size_t kAuthenticatorLength = 4;

// Byte 3: the type in the low nibble, flags above it.
inline constexpr std::uint8_t kTypeMask = 0x0F;
inline constexpr std::uint8_t kFlagRelayed = 0x20;
inline constexpr std::uint8_t kFlagBit6 = 0x40;
inline constexpr std::uint8_t kFlagRelayRequest = 0x80;

// X(name, value): every packet type the header check accepts. Node states, active calls and
// user presence come from the server, queries from clients; nothing sends type 3.
#define BLF_PACKET_TYPES(X) \
    X(NodeStates, 1)        \
    X(Query, 2)             \
    X(Unused3, 3)           \
    X(ActiveCalls, 4)       \
    X(UserPresence, 8)

enum class PacketType : std::uint8_t {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a list macro that writes enumerators
#define BLF_PACKET_TYPE_ENUM(name, value) name = value,
    BLF_PACKET_TYPES(BLF_PACKET_TYPE_ENUM)
#undef BLF_PACKET_TYPE_ENUM
};

constexpr bool IsKnownPacketType(std::uint8_t type)
{
#define BLF_PACKET_TYPE_CASE(name, value) \
    if (type == (value))                  \
        return true;
    BLF_PACKET_TYPES(BLF_PACKET_TYPE_CASE)
#undef BLF_PACKET_TYPE_CASE
    return false;
}

}  // namespace blf
