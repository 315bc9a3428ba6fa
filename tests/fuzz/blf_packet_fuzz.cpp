// Arbitrary datagrams through the busy-lamp-field header and authenticator check, and arbitrary
// payloads through the node, call and presence decoders.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// The same bytes are tried as each of the three payload kinds, whatever the header claimed.
void DecodeAsPayloads(const std::uint8_t* data, std::int32_t length)
{
    BLFNodePktPayld nodes(data, length);
    BLFNodeInfo node(0);
    std::uint32_t id = 0;
    // One node object is reused for every id, so decoding also runs against state left by the
    // previous record.
    for (bool more = nodes.GetFirstNodeID(id); more; more = nodes.GetNextNodeID(id)) {
        bool changed = false;
        nodes.DecodeNodeInfo(node, changed);
        // The staleness check and the reset run on every decoded node as well.
        if (node.IsStale(200))
            node.ResetToIdle();
    }

    BLFCallInfoPktPayld calls(data, length);
    for (bool more = calls.GetFirstCallID(id); more; more = calls.GetNextCallID(id)) {
        BLFCallInfo call(id);
        calls.DecodeCallInfo(call);
    }

    std::unique_ptr<BLFEncUserInfo> presence;
    if (BLFUserInfoPktPayld(data, length).GetEncUserInfo(presence)) {
        std::uint8_t index = 0;
        // The loop walks presence indexes until the decoder refuses the next user.
        for (std::size_t user = 0; presence->GetPresenceIndex(user, index); ++user) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The decoders log malformed records, so the logger needs its folder.
    static ScopedDataHome home;
    // Empty inputs are skipped, and so are inputs longer than the largest int32, because the
    // decoders take an int32 length.
    if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    const auto length = static_cast<std::int32_t>(size);

    // The key is the same on every run, so any input that fails reproduces exactly.
    static const std::uint8_t keyBytes[SiteKey::kKeyLength] = {1, 2, 3, 4, 5, 6, 7, 8};
    SiteKey key;
    key.SetKey(keyBytes, sizeof keyBytes);
    // Each input is parsed both with and without the secure check.
    for (bool secure : {true, false}) {
        BLFPacket packet(data, length);
        bool authOk = false;
        if (!packet.Parse(key, secure, false, authOk))
            continue;
        const std::uint8_t* payload = nullptr;
        std::uint16_t payloadLength = 0;
        if (packet.GetPayload(payload, payloadLength) && payloadLength > 0)
            DecodeAsPayloads(payload, payloadLength);
    }
    // The raw bytes are also decoded as payloads, skipping the header check completely.
    DecodeAsPayloads(data, length);
    return 0;
}
