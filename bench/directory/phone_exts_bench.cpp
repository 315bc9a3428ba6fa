// The extensions model at the size of a large site: populating it from a loaded configuration of
// 5000 extensions (each with its handset), and applying one full busy-lamp node packet of handset
// records to it, from the datagram's payload to the viewer's notifications.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/ConfigRenderer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

constexpr std::size_t kExtensions = 5000;

const dvsim::Site& Site()
{
    static const dvsim::Site site = [] {
        dvsim::SiteShape shape;
        shape.extensions = kExtensions;
        shape.users = 50;
        return dvsim::GenerateSite(shape);
    }();
    return site;
}

// The simulator's configuration text as "Name: value" pairs, continuation lines joined.
MapConfigSource SiteConfiguration()
{
    MapConfigSource source = MinimalConfig();
    const dvsim::ConfigContext context{"127.0.0.2", 1700000000, 200};
    const std::string text = dvsim::RenderConfig(Site(), Site().users.front(), context, dvsim::ConfigFaults{});
    std::string name;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        if (!line.empty() && line.front() == ' ') {
            source.values[name] += line;
        } else if (const auto colon = line.find(": "); colon != std::string::npos) {
            name = line.substr(0, colon);
            source.values[name] = line.substr(colon + 2);
        }
    }
    return source;
}

// Loads the configuration and hands its lists to Populate.
class LoadedSite {
public:
    LoadedSite()
    {
        MapConfigSource source = SiteConfiguration();
        config_->Load(source, "user1", "digest", "127.0.0.2", false, "");
        config_->GetHandsets(handsets_);
        config_->GetHDHandsets(hdHandsets_);
        config_->GetExtensions(extensions_);
        config_->GetSpeedDials(speedDials_);
    }
    ~LoadedSite() { config_->Clear(); }

    void PopulateInto(PhoneExtsMaster& model) const
    {
        model.Populate(handsets_, hdHandsets_, extensions_, speedDials_);
    }
    std::size_t HandsetCount() const { return handsets_.size(); }

private:
    ServerConfig config_;
    PhoneExtsMaster::HandsetList handsets_;
    PhoneExtsMaster::HDHandsetList hdHandsets_;
    PhoneExtsMaster::ExtensionList extensions_;
    PhoneExtsMaster::SpeedDialList speedDials_;
};

class CountingViewer : public PhoneExtsViewer {
public:
    void PhoneExtsChanged(const std::vector<PhoneExt*>& elements) override { lists += elements.size() > 0; }
    void PhoneExtChanged(PhoneExt*) override { ++changes; }
    std::size_t lists = 0;
    std::size_t changes = 0;
};

void BM_PopulateFromConfiguration(benchmark::State& state)
{
    ScopedDataHome home;
    const LoadedSite site;
    if (site.HandsetCount() != kExtensions) {
        state.SkipWithError("configuration not loaded");
        return;
    }
    for (auto _ : state) {
        PhoneExtsMaster model;
        CountingViewer viewer;
        model.AddViewer(&viewer);
        site.PopulateInto(model);
        benchmark::DoNotOptimize(viewer.lists);
    }
}

// The payload of one 1500-byte packet of handset records as the simulator sends them: each
// handset in the given state with its own extension logged on, or with nobody logged on (-1).
std::vector<std::uint8_t> HandsetPayload(std::uint8_t nodeState, bool loggedOff)
{
    std::vector<dvsim::BlfNodeState> nodes = dvsim::IdleNodeStates(Site());
    std::erase_if(nodes, [](const dvsim::BlfNodeState& n) { return dvsim::FindHandset(Site(), n.nodeId) == nullptr; });
    for (dvsim::BlfNodeState& node : nodes) {
        node.state = nodeState;
        if (loggedOff)
            node.tlvs = {dvsim::U16Tlv(18, 0xFFFF)};
    }
    const dvsim::Bytes packet = dvsim::MakeNodePackets(nodes, 0, dvsim::BlfSigning{}).front();
    return {packet.begin() + dvsim::kBlfHeaderSize, packet.end()};
}

// Arg 0: every record flips its handset between ringing and in use. Arg 1: every record repeats
// that nobody is logged on at a handset showing its own extension, which changes nothing.
void BM_ApplyFullNodePacket(benchmark::State& state)
{
    ScopedDataHome home;
    const LoadedSite site;
    PhoneExtsMaster model;
    CountingViewer viewer;
    site.PopulateInto(model);
    model.AddViewer(&viewer);
    const bool loggedOff = state.range(0) == 1;
    const std::vector<std::uint8_t> payloads[] = {HandsetPayload(1, loggedOff),
                                                  HandsetPayload(loggedOff ? 1 : 2, loggedOff)};
    std::map<std::uint32_t, BLFNodeInfo> nodes;
    for (const dvsim::Handset& handset : Site().handsets)
        nodes.emplace(handset.nodeId, BLFNodeInfo(handset.nodeId));

    std::size_t pass = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t>& payload = payloads[pass++ % 2];
        BLFNodePktPayld records(payload.data(), static_cast<std::int32_t>(payload.size()));
        HandsetBLFVec changed;
        std::uint32_t id = 0;
        for (bool more = records.GetFirstNodeID(id); more; more = records.GetNextNodeID(id)) {
            const auto found = nodes.find(id);
            bool nodeChanged = false;
            if (found != nodes.end() && records.DecodeNodeInfo(found->second, nodeChanged) && nodeChanged)
                changed.push_back(MakeHandsetBLF(found->second));
        }
        model.UpdateBLFNodes(changed);
        benchmark::DoNotOptimize(viewer.changes);
    }
    state.counters["lists"] = static_cast<double>(viewer.lists);
}

// A site of the given count of extensions, every one with a handset showing it or none with one
// (a site whose phones are all hot-desk or outside the system).
class GeneratedSite {
public:
    GeneratedSite(std::size_t count, bool withHandsets)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string number = std::to_string(100000 + i);
            const std::string user = "user" + std::to_string(i);
            const std::string name = "Extension " + std::to_string(i);
            extensionRecords_.push_back({number, user, name});
            if (withHandsets)
                handsetRecords_.push_back({static_cast<std::uint32_t>(i + 1), name, user, true, number});
        }
        for (const CfgExtension& record : extensionRecords_)
            extensions_.push_back(&record);
        for (const CfgHandset& record : handsetRecords_)
            handsets_.push_back(&record);
    }

    void PopulateInto(PhoneExtsMaster& model) const { model.Populate(handsets_, {}, extensions_, {}); }

private:
    std::vector<CfgExtension> extensionRecords_;
    std::vector<CfgHandset> handsetRecords_;
    PhoneExtsMaster::HandsetList handsets_;
    PhoneExtsMaster::ExtensionList extensions_;
};

// Arg 0: extensions; arg 1: 1 when each has its handset, 0 when none has.
void BM_PopulateExtensions(benchmark::State& state)
{
    ScopedDataHome home;
    const GeneratedSite site(static_cast<std::size_t>(state.range(0)), state.range(1) == 1);
    for (auto _ : state) {
        PhoneExtsMaster model;
        CountingViewer viewer;
        model.AddViewer(&viewer);
        site.PopulateInto(model);
        benchmark::DoNotOptimize(viewer.lists);
    }
}

BENCHMARK(BM_PopulateFromConfiguration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulateExtensions)
    ->ArgsProduct({{20000, 50000}, {0, 1}})
    ->ArgNames({"extensions", "handsets"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFullNodePacket)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
