#pragma once
// The simulated server's own encoder of busy-lamp-field packets: node, call and presence
// records, the 16-byte header with its authenticator (MD5 from OpenSSL), and the reading of the
// clients' query packets. Shares nothing with the client's code.
//
// Threads: values and pure functions only.
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "tools/sim/SiteModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dvsim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kBlfHeaderSize = 16;
inline constexpr std::size_t kBlfMaxDatagram = 1500;

enum class BlfType : std::uint8_t { Nodes = 1, Query = 2, Calls = 4, Presence = 8 };
inline constexpr std::uint8_t kBlfRelayRequest = 0x80;
inline constexpr std::uint8_t kBlfRelayed = 0x20;

struct BlfTlv {
    std::uint8_t tag = 0;
    Bytes value;
};

BlfTlv TextTlv(std::uint8_t tag, const std::string& text);  // the text and its NUL
BlfTlv U8Tlv(std::uint8_t tag, std::uint8_t value);
BlfTlv U16Tlv(std::uint8_t tag, std::uint16_t value);
BlfTlv U32Tlv(std::uint8_t tag, std::uint32_t value);

// One node as the server reports it: state 0 to 5 (low nibble), flag bits 4 to 7 (upper nibble).
struct BlfNodeState {
    NodeId nodeId = 0;
    std::uint8_t state = 0;
    std::uint8_t flags = 0;
    std::vector<BlfTlv> tlvs;
};

// One active call: state 0 ends it.
struct BlfCallState {
    std::uint32_t callId = 0;
    bool flag = false;
    std::uint8_t state = 1;
    std::vector<BlfTlv> tlvs;
};

// Presence: one index (0 to 15) per legend user, in legend order.
struct BlfPresence {
    std::uint32_t legendVersion = 1;
    std::vector<std::uint8_t> indices;
};

// How the server damages what it sends, for the client's error paths.
struct BlfFaults {
    bool wrongAuthenticator = false;  // bytes 8 to 11 flipped
    bool wrongServerAddress = false;  // bytes 4 to 7 name another server
    bool badLength = false;           // the payload length one more than sent
    bool unknownType = false;         // type 5 in place of the real one
    bool truncatedTlvs = false;       // each record's last TLV claims one byte more than it has
};

// Where packets come from and how they are signed.
struct BlfSigning {
    std::uint32_t serverAddress = 0;  // network byte order
    Key8 siteKey{};
    bool secure = true;  // false: bytes 8 to 11 are the key's first 4 bytes
    builtin::Bytes32 authConstant = builtin::kBlfAuthConstant;
};

Bytes EncodeNodeRecord(const BlfNodeState& node, bool truncateLastTlv = false);
Bytes EncodeCallRecord(const BlfCallState& call, bool truncateLastTlv = false);
Bytes EncodePresence(const BlfPresence& presence);

// The first 4 bytes of MD5(packet from byte 12 to its end, the constant, the key).
std::array<std::uint8_t, 4> BlfAuthenticator(std::span<const std::uint8_t> packet, const Key8& key,
                                             const builtin::Bytes32& constant);

// A whole datagram: header, payload, authenticator, with the faults applied.
Bytes MakeBlfPacket(BlfType type, std::uint8_t flags, const Bytes& payload, const BlfSigning& signing,
                    const BlfFaults& faults = {});

// Node packets for the nodes, as many as needed to keep each within 1500 bytes.
std::vector<Bytes> MakeNodePackets(const std::vector<BlfNodeState>& nodes, std::uint8_t flags,
                                   const BlfSigning& signing, const BlfFaults& faults = {});
std::vector<Bytes> MakeCallPackets(const std::vector<BlfCallState>& calls, const BlfSigning& signing,
                                   const BlfFaults& faults = {});

// A client's query as the server reads it.
struct BlfQuery {
    std::uint32_t serverAddress = 0;  // network byte order
    std::uint32_t clientAddress = 0;
    std::uint32_t clientNetmask = 0;
    bool authenticatorValid = false;
};
// Nothing when the datagram is not a well-formed 24-byte query packet.
std::optional<BlfQuery> ReadBlfQuery(std::span<const std::uint8_t> datagram, const BlfSigning& signing);

// An agent's ACD node: the 16-bit logged-in and servicing masks (bit = ACD queue id; ids from 16
// on do not fit), and the agent state byte: 1 busy, 4 wrap-up, 2 idle, 0 logged out of every queue.
BlfNodeState AcdAgentNodeState(const Site& site, const AcdAgent& agent);

// Every busy-lamp node of the site with no call on it, with the values its kind carries (handsets
// their extension number, orbits their parker, queues their waiting count ...). An agent's ACD
// node has no idle state of its own: it carries the agent's logins and state as the site's ACD
// queues have them, so that it agrees with the ACD status from the start.
std::vector<BlfNodeState> IdleNodeStates(const Site& site);

}  // namespace dvsim
