/*
 * Encodes the simulated server's busy-lamp datagrams and reads the clients' queries. Records are
 * encoded big-endian with their TLVs, and PackRecords fills as many packets as keep each within
 * kBlfMaxDatagram. MakeBlfPacket wraps each payload in the 16-byte header, places the
 * authenticator in bytes 8 to 11 and applies the BlfFaults there. ReadBlfQuery checks a query's
 * fixed layout and recomputes its authenticator with the same function, and IdleNodeStates turns a
 * Site into the server's starting node states.
 */
#include "tools/sim/BlfWire.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace dvsim {

namespace {

void PutBE16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutBE32(Bytes& out, std::uint32_t v)
{
    PutBE16(out, static_cast<std::uint16_t>(v >> 16));
    PutBE16(out, static_cast<std::uint16_t>(v));
}

// Each TLV is a tag, one length byte and its value. Values and the whole block are capped at 255
// bytes, since the block's length takes one record byte.
Bytes EncodeTlvs(const std::vector<BlfTlv>& tlvs, bool truncateLast)
{
    Bytes out;
    for (const auto& tlv : tlvs) {
        if (tlv.value.size() > 255)
            throw std::invalid_argument("TLV value longer than 255 bytes");
        out.push_back(tlv.tag);
        out.push_back(static_cast<std::uint8_t>(tlv.value.size()));
        out.insert(out.end(), tlv.value.begin(), tlv.value.end());
    }
    // The last TLV keeps its length byte but loses its last value byte.
    if (truncateLast && !tlvs.empty()) {
        // The index is found before any byte is removed. For a last TLV with tag 3 and value [a,
        // b], out ends [3, 2, a, b] and the index is 4 - 2 - 1 = 1, the length byte. Dropping b
        // leaves 2 claimed with 1 present; an empty value goes from claiming 0 to claiming 1
        // instead.
        auto& length = out[out.size() - tlvs.back().value.size() - 1];
        if (tlvs.back().value.empty()) {
            ++length;
        } else {
            out.pop_back();
        }
    }
    if (out.size() > 255)
        throw std::invalid_argument("record TLVs longer than 255 bytes");
    return out;
}

// Copies the bytes with no swap, so the result stays in network order like s_addr.
std::uint32_t ReadNetworkOrder(const std::uint8_t* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The bit of an ACD queue in the 16-bit masks of the agent node; none for an id that does not fit.
std::uint16_t QueueBit16(std::int32_t queueId)
{
    // Queue 3 gives 0x0008. A negative id, or one of 16 or more, gives 0.
    return queueId >= 0 && queueId < 16 ? static_cast<std::uint16_t>(1u << queueId) : 0;
}

// A record that would push the payload past kBlfMaxDatagram first flushes what was collected, so
// records never straddle packets. A record is at most 8 bytes plus 255 of TLVs, so it always fits
// an empty packet. An empty list gives no packet.
template <class Record, class Encode>
std::vector<Bytes> PackRecords(const std::vector<Record>& records, Encode encode, BlfType type, std::uint8_t flags,
                               const BlfSigning& signing, const BlfFaults& faults)
{
    std::vector<Bytes> packets;
    Bytes payload;
    for (const auto& record : records) {
        Bytes encoded = encode(record, faults.truncatedTlvs);
        if (kBlfHeaderSize + payload.size() + encoded.size() > kBlfMaxDatagram) {
            packets.push_back(MakeBlfPacket(type, flags, payload, signing, faults));
            payload.clear();
        }
        payload.insert(payload.end(), encoded.begin(), encoded.end());
    }
    if (!payload.empty())
        packets.push_back(MakeBlfPacket(type, flags, payload, signing, faults));
    return packets;
}

}  // namespace

BlfTlv TextTlv(std::uint8_t tag, const std::string& text)
{
    BlfTlv tlv{tag, Bytes(text.begin(), text.end())};
    tlv.value.push_back(0);
    return tlv;
}

BlfTlv U8Tlv(std::uint8_t tag, std::uint8_t value) { return {tag, {value}}; }

BlfTlv U16Tlv(std::uint8_t tag, std::uint16_t value)
{
    BlfTlv tlv{tag, {}};
    PutBE16(tlv.value, value);
    return tlv;
}

BlfTlv U32Tlv(std::uint8_t tag, std::uint32_t value)
{
    BlfTlv tlv{tag, {}};
    PutBE32(tlv.value, value);
    return tlv;
}

// Node 0x0102 with state 3 and flags 0x10 starts 01 02 13, followed by the TLV length.
Bytes EncodeNodeRecord(const BlfNodeState& node, bool truncateLastTlv)
{
    const Bytes tlvs = EncodeTlvs(node.tlvs, truncateLastTlv);
    Bytes out;
    PutBE16(out, node.nodeId);
    out.push_back(static_cast<std::uint8_t>((node.flags & 0xF0) | (node.state & 0x0F)));
    out.push_back(static_cast<std::uint8_t>(tlvs.size()));
    out.insert(out.end(), tlvs.begin(), tlvs.end());
    return out;
}

// Eight bytes come before the TLVs: the call id, the flag byte, a zero byte, the state and the TLV
// length.
Bytes EncodeCallRecord(const BlfCallState& call, bool truncateLastTlv)
{
    const Bytes tlvs = EncodeTlvs(call.tlvs, truncateLastTlv);
    Bytes out;
    PutBE32(out, call.callId);
    out.push_back(call.flag ? 0x80 : 0x00);
    out.push_back(0);
    out.push_back(call.state & 0x0F);
    out.push_back(static_cast<std::uint8_t>(tlvs.size()));
    out.insert(out.end(), tlvs.begin(), tlvs.end());
    return out;
}

// The count is ceil(n / 2), and indices go two to a byte with the first in the high nibble.
// Indices {3, 7, 9} give count 2 and bytes 0x37, 0x90.
Bytes EncodePresence(const BlfPresence& presence)
{
    const std::size_t count = (presence.indices.size() + 1) / 2;
    if (count > 255)
        throw std::invalid_argument("more than 510 presence indices");
    Bytes out;
    PutBE32(out, presence.legendVersion);
    out.insert(out.end(), {0, 0, 0, static_cast<std::uint8_t>(count)});
    for (std::size_t user = 0; user < presence.indices.size(); ++user) {
        const std::uint8_t index = presence.indices[user] & 0x0F;
        if (user % 2 == 0) {
            out.push_back(static_cast<std::uint8_t>(index << 4));
        } else {
            out.back() |= index;
        }
    }
    return out;
}

// Signing starts at byte 12, so the server address and the authenticator slot are not covered, and
// this can run before bytes 8 to 11 are filled.
std::array<std::uint8_t, 4> BlfAuthenticator(std::span<const std::uint8_t> packet, const Key8& key,
                                             const builtin::Bytes32& constant)
{
    if (packet.size() < kBlfHeaderSize)
        throw std::invalid_argument("packet shorter than its header");
    Bytes message(packet.begin() + 12, packet.end());
    message.insert(message.end(), constant.begin(), constant.end());
    message.insert(message.end(), key.begin(), key.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("OpenSSL MD5 failed");
    }
    return {digest[0], digest[1], digest[2], digest[3]};
}

Bytes MakeBlfPacket(BlfType type, std::uint8_t flags, const Bytes& payload, const BlfSigning& signing,
                    const BlfFaults& faults)
{
    // The length field is 16 bits, which sets the limit.
    if (kBlfHeaderSize + payload.size() > 0xFFFF)
        throw std::invalid_argument("payload too long");
    const std::uint8_t typeNibble = faults.unknownType ? 5 : static_cast<std::uint8_t>(type);
    Bytes packet = {0x0B, 0x1F, 16, static_cast<std::uint8_t>((flags & 0xF0) | typeNibble)};
    // The address bytes are copied as they lie in memory, so a network-order address lands in wire
    // order.
    const auto* serverBytes = reinterpret_cast<const std::uint8_t*>(&signing.serverAddress);
    packet.insert(packet.end(), serverBytes, serverBytes + 4);
    if (faults.wrongServerAddress)
        packet[7] ^= 0x01;  // the last dotted number, changed
    // Bytes 8 to 13 are zero: the authenticator slot, then two bytes that stay zero.
    packet.insert(packet.end(), {0, 0, 0, 0, 0, 0});
    PutBE16(packet, static_cast<std::uint16_t>(payload.size()));
    packet.insert(packet.end(), payload.begin(), payload.end());

    std::array<std::uint8_t, 4> authenticator;
    if (signing.secure) {
        authenticator = BlfAuthenticator(packet, signing.siteKey, signing.authConstant);
    } else {
        std::copy_n(signing.siteKey.begin(), 4, authenticator.begin());
    }
    if (faults.wrongAuthenticator) {
        for (auto& byte : authenticator)
            byte ^= 0xA5;
    }
    std::copy(authenticator.begin(), authenticator.end(), packet.begin() + 8);
    // Written after signing, so the authenticator covers the true length and only the length field
    // is off by one.
    if (faults.badLength) {
        const auto claimed = static_cast<std::uint16_t>(payload.size() + 1);
        packet[14] = static_cast<std::uint8_t>(claimed >> 8);
        packet[15] = static_cast<std::uint8_t>(claimed);
    }
    return packet;
}

std::vector<Bytes> MakeNodePackets(const std::vector<BlfNodeState>& nodes, std::uint8_t flags,
                                   const BlfSigning& signing, const BlfFaults& faults)
{
    return PackRecords(nodes, EncodeNodeRecord, BlfType::Nodes, flags, signing, faults);
}

std::vector<Bytes> MakeCallPackets(const std::vector<BlfCallState>& calls, const BlfSigning& signing,
                                   const BlfFaults& faults)
{
    return PackRecords(calls, EncodeCallRecord, BlfType::Calls, 0, signing, faults);
}

std::optional<BlfQuery> ReadBlfQuery(std::span<const std::uint8_t> datagram, const BlfSigning& signing)
{
    // A query is the 16-byte header with payload length 8, followed by the client address at 16
    // and its netmask at 20. The server address is not checked here; ServeQuery compares it.
    if (datagram.size() != 24 || datagram[0] != 0x0B || datagram[1] != 0x1F || datagram[2] != 16 ||
        (datagram[3] & 0x0F) != static_cast<std::uint8_t>(BlfType::Query) || datagram[14] != 0 || datagram[15] != 8) {
        return std::nullopt;
    }
    BlfQuery query;
    query.serverAddress = ReadNetworkOrder(&datagram[4]);
    query.clientAddress = ReadNetworkOrder(&datagram[16]);
    query.clientNetmask = ReadNetworkOrder(&datagram[20]);
    std::array<std::uint8_t, 4> expected;
    if (signing.secure) {
        expected = BlfAuthenticator(datagram, signing.siteKey, signing.authConstant);
    } else {
        std::copy_n(signing.siteKey.begin(), 4, expected.begin());
    }
    // A wrong authenticator still yields a query, with authenticatorValid false, so the server can
    // record it.
    query.authenticatorValid = std::equal(expected.begin(), expected.end(), datagram.begin() + 8);
    return query;
}

// Matches memberships to the agent by node id and skips out-of-range indices and logged-out
// members. Busy wins over wrap-up, which wins over idle. Example: busy on queue 2 servicing queue
// 2 and idle on queue 5 gives masks 0x0024 and 0x0004 and state 1.
BlfNodeState AcdAgentNodeState(const Site& site, const AcdAgent& agent)
{
    std::uint16_t loggedIn = 0;
    std::uint16_t servicing = 0;
    bool busy = false, wrapUp = false, idle = false;
    for (const AcdQueue& queue : site.acdQueues) {
        for (const AcdMembership& member : queue.members) {
            if (member.agentIndex >= site.acdAgents.size() || site.acdAgents[member.agentIndex].nodeId != agent.nodeId)
                continue;
            if (member.status == AcdAgentStatus::LoggedOut)
                continue;
            loggedIn |= QueueBit16(queue.id);
            busy |= member.status == AcdAgentStatus::Busy;
            wrapUp |= member.status == AcdAgentStatus::WrapUp;
            idle |= member.status == AcdAgentStatus::Idle;
            if (member.status == AcdAgentStatus::Busy)
                servicing |= QueueBit16(member.servicingQueue);
        }
    }
    const std::uint8_t state = busy ? 1 : wrapUp ? 4 : idle ? 2 : 0;
    return {agent.nodeId,
            0,
            0,
            {U16Tlv(11, loggedIn), TextTlv(12, agent.extension), U8Tlv(13, state), U16Tlv(17, servicing)}};
}

std::vector<BlfNodeState> IdleNodeStates(const Site& site)
{
    std::vector<BlfNodeState> states;
    for (const SiteNode& node : AllNodes(site)) {
        BlfNodeState state{node.nodeId, 0, 0, {}};
        switch (node.kind) {
        case NodeKind::ParkingOrbit:
            state.tlvs = {U16Tlv(7, 0), U32Tlv(8, 0)};
            break;
        case NodeKind::CallMonitor:
            state.tlvs = {U8Tlv(6, 0)};
            break;
        case NodeKind::CallQueue:
            state.tlvs = {BlfTlv{5, {0, 0, 0, 0, 0, 0, 0}}};
            break;
        case NodeKind::OutsideLine:
            state.tlvs = {TextTlv(3, "")};
            break;
        case NodeKind::Handset: {
            // The extension as a signed 16-bit number; -1 for none (or one that is not a number).
            const std::string& extension = site.handsets[node.index].extension;
            // "205" gives 205, while "", "20x" and "40000" fail from_chars' checks and give -1.
            // The -1 goes on the wire as 0xFFFF.
            std::int16_t number = -1;
            std::int16_t parsed = 0;
            const auto [end, error] = std::from_chars(extension.data(), extension.data() + extension.size(), parsed);
            if (error == std::errc() && end == extension.data() + extension.size() && parsed >= 0)
                number = parsed;
            state.tlvs = {U16Tlv(18, static_cast<std::uint16_t>(number))};
            break;
        }
        case NodeKind::AcdAgent:
            state = AcdAgentNodeState(site, site.acdAgents[node.index]);
            break;
        }
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace dvsim
