#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Layout of one phone-control frame (numbers big-endian):
//   0x55 0xAA | length L (2) | code (1) | tags (L - 1) | 0xFF 0x5A 0xA5 0xFF
// L counts the code byte and the tags, so a frame is L + 8 bytes long.
// Pure functions of their arguments; any thread may call them.

inline constexpr std::uint8_t kPcpStartCookie[2] = {0x55, 0xAA};
inline constexpr std::uint8_t kPcpEndCookie[4] = {0xFF, 0x5A, 0xA5, 0xFF};
inline constexpr std::size_t kPcpHeaderSize = 4;
inline constexpr std::size_t kPcpCodeOffset = 4;
inline constexpr std::size_t kPcpTagsOffset = 5;
inline constexpr std::size_t kPcpTrailerSize = 4;
// Header, code and trailer: the size of a frame without tags.
inline constexpr std::size_t kPcpMinFrameSize = 9;
inline constexpr std::uint32_t kPcpMaxLength = 0xFFFF;
// Every byte of a new frame starts as this, so bytes nothing wrote stand out in a dump.
inline constexpr std::uint8_t kPcpFillByte = 0xDE;

// sizeOk: at least the 4 header bytes; cookieOk: the frame starts with the start cookie.
// Returns both together. Reads nothing beyond size.
bool pcpCheckHeader(const std::uint8_t* bytes, std::size_t size, bool& sizeOk, bool& cookieOk);
// sizeOk: at least 5 bytes; cookieOk: the last 4 bytes are the end cookie. Returns both together.
bool pcpCheckTrailer(const std::uint8_t* bytes, std::size_t size, bool& sizeOk, bool& cookieOk);
// The length field of a header that passes pcpCheckHeader, else 0.
std::uint16_t pcpHeaderLength(const std::uint8_t* bytes, std::size_t size);
// The bytes that follow the header of a frame with length L.
constexpr std::size_t pcpBodySize(std::uint16_t length) { return std::size_t{length} + 4; }
// A new frame for length L (0 is taken as 1): all fill bytes, then cookies, length and code.
std::vector<std::uint8_t> pcpAllocFrame(std::uint16_t length, std::uint8_t code);

// Big-endian 16-bit field helpers shared by the frame and tag codecs.
constexpr std::uint16_t pcpReadBE16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}
constexpr void pcpWriteBE16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}
