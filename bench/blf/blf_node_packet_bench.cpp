// Cost of one full node packet (1500 bytes) against thousands of registered nodes: the header
// and authenticator check, the cut into records, the lookup of each id and the decode, with a
// copy of every changed node as the client reports it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/server/SiteKey.h"
#include "tests/support/ScopedDataHome.h"

namespace {

constexpr std::uint8_t kKey[SiteKey::kKeyLength] = {1, 2, 3, 4, 5, 6, 7, 8};

// Node records of 12 bytes (a caller-number TLV) until the datagram is full, every node in the
// given state, ids spread over the registered range.
std::vector<std::uint8_t> FullNodePacket(std::uint8_t state, std::uint32_t registered, const SiteKey& key)
{
    std::vector<std::uint8_t> packet = {0x0B, 0x1F, 16, 0x01, 127, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint32_t k = 0; packet.size() + 12 <= 1500; ++k) {
        const std::uint32_t id = (k * 97) % registered;
        packet.insert(packet.end(), {std::uint8_t(id >> 8), std::uint8_t(id), state, 8, 1, 6, '5', '5', '5', '0', '1', 0});
    }
    blf::WriteBE16(&packet[14], static_cast<std::uint16_t>(packet.size() - 16));
    BLFPacket::ComputeAuthenticator(packet.data(), packet.size(), key, &packet[8]);
    return packet;
}

void BM_FullNodePacket(benchmark::State& state)
{
    ScopedDataHome home;
    SiteKey key;
    key.SetKey(kKey, sizeof kKey);
    const auto registered = static_cast<std::uint32_t>(state.range(0));
    std::map<std::uint32_t, BLFNodeInfo> nodes;
    for (std::uint32_t id = 0; id < registered; ++id)
        nodes.emplace(id, BLFNodeInfo(id));
    // Two packets that flip every node's state, so each pass reports every record.
    const std::vector<std::uint8_t> packets[] = {FullNodePacket(1, registered, key), FullNodePacket(2, registered, key)};

    std::size_t pass = 0;
    for (auto _ : state) {
        const auto& datagram = packets[pass++ % 2];
        BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
        bool authOk = false;
        const std::uint8_t* payload = nullptr;
        std::uint16_t payloadLength = 0;
        if (!packet.Parse(key, true, false, authOk) || !authOk || !packet.GetPayload(payload, payloadLength)) {
            state.SkipWithError("packet refused");
            break;
        }
        std::vector<BLFNodeInfo> changedNodes;
        BLFNodePktPayld records(payload, payloadLength);
        std::uint32_t id = 0;
        for (bool more = records.GetFirstNodeID(id); more; more = records.GetNextNodeID(id)) {
            const auto found = nodes.find(id);
            bool changed = false;
            if (found != nodes.end() && records.DecodeNodeInfo(found->second, changed) && changed)
                changedNodes.push_back(found->second);
        }
        benchmark::DoNotOptimize(changedNodes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1500);
}

BENCHMARK(BM_FullNodePacket)->Arg(1000)->Arg(5000)->Arg(20000);

}  // namespace
