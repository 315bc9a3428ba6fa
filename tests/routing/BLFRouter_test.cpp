/*
 * Feeds decoded BLF node, call and user-information reports through BLFRouter into a set of
 * populated models, and checks as journaled text which models are told and in what order. The
 * fixture builds a directory and favourites and fills each model from it. It then attaches one
 * journal to all non-favourite models and a separate one to the favourites, so each step can
 * compare both streams exactly. Take empties a journal, so each step sees only the notices its own
 * routing call caused.
 */
#include "pc_clients/dorvane/dataAndCtrl/routing/BLFRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "tests/directory/DecodedBLFRecords.h"
#include "tests/favorites/FavsTestEnv.h"
#include "tests/routing/RoutedModels.h"

namespace {

using dvsim::BlfCallState;
using dvsim::BlfTlv;
using dvsim::TextTlv;
using dvsim::U16Tlv;
using dvsim::U32Tlv;
using dvsim::U8Tlv;
using Heard = std::vector<std::string>;

// Orbit reports that carry this extension hold the user's own parked call, so they also reach the
// own-calls model.
constexpr std::uint16_t kOwnExtension = 201;

// What the models other than the favourites tell their viewers, one line per call in order.
class ModelsJournal : public PhoneExtsViewer,
                      public LinesViewer,
                      public PkgOrbsViewer,
                      public CallQsViewer,
                      public CallMonsViewer,
                      public ACDAgentsViewer,
                      public ActCallsViewer,
                      public MyCallsViewer {
public:
    // Collection-wide notices log only their kind, while per-element notices add the element's
    // name, number or key, so an expected line names the element that changed.
    void PhoneExtsChanged(const std::vector<PhoneExt*>&) override { lines.push_back("extensions"); }
    void PhoneExtChanged(PhoneExt* element) override { lines.push_back("extension [" + Describe(element) + "]"); }
    void LinesChanged(const std::vector<OutsideLine*>&) override { lines.push_back("lines"); }
    void LineChanged(OutsideLine* line) override { lines.push_back("line " + line->GetLineName()); }
    void PkgOrbsChanged(const std::vector<PkgOrb*>&) override { lines.push_back("orbits"); }
    void PkgOrbChanged(PkgOrb* orbit) override { lines.push_back("orbit " + orbit->GetNumber()); }
    void CallQsChanged(const std::vector<CallQ*>&) override { lines.push_back("queues"); }
    void CallQChanged(CallQ* queue) override { lines.push_back("queue " + queue->GetName()); }
    void CallMonsChanged(const std::vector<CallMon*>&) override { lines.push_back("monitors"); }
    void CallMonChanged(CallMon* monitor) override { lines.push_back("monitor " + monitor->GetName()); }
    void ACDAgentsChanged(const std::vector<ACDAgent*>&) override { lines.push_back("agents"); }
    void ACDAgentChanged(ACDAgent* agent) override { lines.push_back("agent " + agent->GetAgentKey()); }
    void QueueSelected(std::int32_t, bool) override { lines.push_back("queue selected"); }
    void ActCallAdded(ActCall* call) override { lines.push_back("system call added " + Id(call)); }
    void ActCallRemoved(ActCall* call) override { lines.push_back("system call removed " + Id(call)); }
    void ActCallChanged(ActCall* call) override { lines.push_back("system call changed " + Id(call)); }
    void CallAdded(MyCall& call) override { lines.push_back("own call added " + call.GetCallerNumber()); }
    void CallRemoved(MyCall& call) override { lines.push_back("own call removed " + call.GetCallerNumber()); }
    void CallChanged(MyCall& call) override { lines.push_back("own call changed " + call.GetCallerNumber()); }

    // std::exchange returns the lines so far and leaves the journal empty.
    Heard Take() { return std::exchange(lines, {}); }

    Heard lines;

private:
    // System calls are logged by call id, own calls by caller number.
    static std::string Id(const ActCall* call) { return std::to_string(call->GetCallId()); }
};

// The favourites' directory with outside line 11 ("Trunk" on the phone's appearance "L1"),
// parking orbit 40 (number 701) and ACD node 45, whose agent 204 is in queue Sales. Handset 7,
// queue Sales and monitor Lobby are favourites. Every model is filled from the configuration and
// heard by the journals.
class BLFRouterTest : public FavsTest {
protected:
    BLFRouterTest()
    {
        // The lists and favourites must be written before LoadDirectory reads them. Both journals
        // are emptied after Populate, so each test starts with no notices.
        lists_["OutsideLines"] = "11,Trunk,L1";
        lists_["ParkingOrbits"] = "40";
        lists_["ParkingOrbitsNumberPlan"] = "701";
        lists_["AcdBlfNodes"] = "45";
        WriteFavs({{"Handsets", "<ID>7</ID>"}, {"CallQs", "<ID>*71</ID>"}, {"CallMons", "<ID>9100</ID>"}});
        LoadDirectory();
        models_ = std::make_unique<RoutedModels>();
        Populate();
        journal_.Take();
        favsJournal_.Take();
    }

    // Members are destroyed in reverse order, so the journals would go before models_. Resetting
    // it here removes the models while the viewers they point to still exist.
    ~BLFRouterTest() override { models_.reset(); }

    void Populate()
    {
        RoutedModels& m = *models_;
        std::vector<const CfgHandset*> handsets;
        std::vector<const CfgHDHandset*> hdHandsets;
        std::vector<const CfgExtension*> extensions;
        std::vector<const CfgSpeedDial*> speedDials;
        std::vector<const CfgOutsideLine*> lines;
        std::vector<const CfgParkingOrbit*> orbits;
        std::vector<const CfgCallQueue*> queues;
        std::vector<const CfgCallMonitor*> monitors;
        // A failed ASSERT here returns only from Populate; the failure is still recorded and fails
        // the test.
        ASSERT_TRUE(config_->GetHandsets(handsets) && config_->GetHDHandsets(hdHandsets) &&
                    config_->GetExtensions(extensions) && config_->GetSpeedDials(speedDials) &&
                    config_->GetOutsideLines(lines) && config_->GetParkingOrbits(orbits) &&
                    config_->GetCallQueues(queues) && config_->GetCallMonitors(monitors));
        m.phoneExts.Populate(handsets, hdHandsets, extensions, speedDials);
        // The phone's line appearance L1 is tied to the configured line Trunk.
        m.lines.Populate(lines, {{"L1", "Trunk", false}});
        m.pkgOrbs.Populate(orbits);
        // The own-calls model is given the orbits too, because orbit reports also reach it.
        m.myCalls.SetParkingOrbits(orbits);
        m.callQs.Populate(queues);
        m.callMons.Populate(monitors);
        // Sales is reported under node id 9001, and its one agent sits on ACD node 45 at extension
        // 204, which the queue and agent steps below rely on.
        AqsQueueStatus sales;
        sales.blfId = 9001;
        sales.agents = {{.agent = "dee", .displayName = "Dee", .extension = "204", .blfPort = "45", .status = 2}};
        m.acdAgents.Populate({&sales});

        // Viewers are attached only after every model is filled.
        m.phoneExts.AddViewer(&journal_);
        m.lines.AddViewer(&journal_);
        m.pkgOrbs.AddViewer(&journal_);
        m.callQs.AddViewer(&journal_);
        m.callMons.AddViewer(&journal_);
        m.acdAgents.AddViewer(&journal_);
        m.actCalls.AddViewer(&journal_);
        m.myCalls.AddViewer(&journal_);
        m.favs.AddViewer(&favsJournal_);
    }

    BLFRouter& Router() { return models_->router; }

    std::unique_ptr<RoutedModels> models_;
    ModelsJournal journal_;
    RecordingFavsViewer favsJournal_;
};

// One report and what the models, and apart from them the favourites, tell of it.
struct Step {
    // models and favs are the exact lines expected, in order, and an empty list means nothing may
    // be heard.
    const char* what;
    std::vector<BLFNodeInfo> nodes;
    Heard models;
    Heard favs;
};

TEST_F(BLFRouterTest, EachNodeReachesTheModelsOfItsKind)
{
    // Each step routes one decoded node. Both journals are compared exactly, so a node that
    // reaches an extra model also fails.
    const Step steps[] = {
        {"a handset: the extensions and the favourites",
         {Decoded({{7, 1, 0, {U16Tlv(18, 201)}}})},
         {"extension [h7 201 Desk 7 bob]"},
         {"phone [h7 201 Desk 7 bob] state 1"}},
        {"an outside line: the lines alone",
         {Decoded({{11, 2, 0, {TextTlv(1, "5551234"), TextTlv(2, "Acme"), TextTlv(3, "")}}})},
         {"line Trunk"},
         {}},
        {"an orbit holding the user's own parked call: the own calls first, then the orbits",
         {Decoded({{40, 3, 0, {TextTlv(1, "5550000"), TextTlv(2, "Bob"), U16Tlv(7, kOwnExtension), U32Tlv(8, 9)}}})},
         {"own call added 5550000", "orbit 701"},
         {}},
        {"a call queue: the queues and the favourites",
         {Decoded({{9001, 2, 0, {BlfTlv{5, {0x65, 0x53, 0xF1, 0x00, 3, 9, 9}}}}})},
         {"queue Sales"},
         {"queue Sales"}},
        {"a call monitor: the monitors and the favourites",
         {Decoded({{9100, 1, 0, {U8Tlv(6, 2)}}})},
         {"monitor Lobby"},
         {"monitor Lobby"}},
        {"an ACD agent's node: the agents alone",
         {Decoded({{45, 0, 0, {U16Tlv(11, 1), TextTlv(12, "204"), U8Tlv(13, 1), U16Tlv(17, 1)}}})},
         {"agent 204"},
         {}},
        {"a node of no configured kind goes nowhere", {Decoded({{99, 2, 0, {U16Tlv(18, 203)}}})}, {}, {}},
    };
    // The steps share one fixture, so state left by one step, such as the own call parked in orbit
    // 40, carries into the next.
    for (const Step& step : steps) {
        Router().RouteNodes(step.nodes);
        EXPECT_EQ(journal_.Take(), step.models) << step.what;
        EXPECT_EQ(favsJournal_.Take(), step.favs) << step.what;
    }
}

// However the report orders its nodes, the models hear in one order: the own parked calls as each
// orbit comes, then the extensions, lines, orbits, queues, monitors and agents.
TEST_F(BLFRouterTest, OneReportOfEveryKindReachesTheModelsInOneOrder)
{
    // First the own call is parked in orbit 40, so that the empty orbit report in the mixed batch
    // removes it again.
    Router().RouteNodes({Decoded({{40, 3, 0, {TextTlv(1, "5550000"), U16Tlv(7, kOwnExtension), U32Tlv(8, 9)}}})});
    journal_.Take();
    // The nodes come roughly in reverse of the expected order, so the check shows the router
    // groups notices by kind instead of passing nodes on as they arrive.
    Router().RouteNodes({
        Decoded({{45, 0, 0, {U16Tlv(11, 1), TextTlv(12, "204"), U8Tlv(13, 1), U16Tlv(17, 1)}}}),
        Decoded({{9100, 1, 0, {U8Tlv(6, 2)}}}),
        Decoded({{9001, 2, 0, {BlfTlv{5, {0x65, 0x53, 0xF1, 0x00, 3, 9, 9}}}}}),
        Decoded({{40, 0, 0, {}}}),
        Decoded({{11, 2, 0, {TextTlv(1, "5551234")}}}),
        Decoded({{7, 1, 0, {U16Tlv(18, 201)}}}),
    });
    // The own call's removal comes first, ahead of the extension even though the handset node is
    // last in the report.
    EXPECT_EQ(journal_.Take(), (Heard{"own call removed 5550000", "extension [h7 201 Desk 7 bob]", "line Trunk",
                                      "orbit 701", "queue Sales", "monitor Lobby", "agent 204"}));
    // The favourites hear only the handset, queue and monitor, in the same kind order.
    EXPECT_EQ(favsJournal_.Take(), (Heard{"phone [h7 201 Desk 7 bob] state 1", "queue Sales", "monitor Lobby"}));
}

TEST_F(BLFRouterTest, SystemCallsReachTheActiveCalls)
{
    struct CallStep {
        const char* what;
        std::vector<BlfCallState> records;
        Heard models;
    };
    // The second step repeats call 9001 with a different party, which counts as a change and not a
    // new call. The third step's two records are heard in report order.
    const CallStep steps[] = {
        {"a new call", {{9001, true, 2, {TextTlv(1, "201"), TextTlv(3, "5551234")}}}, {"system call added 9001"}},
        {"its parties change",
         {{9001, true, 2, {TextTlv(1, "201"), TextTlv(3, "5559999")}}},
         {"system call changed 9001"}},
        {"two calls in one report, in order",
         {{9002, false, 1, {TextTlv(1, "202")}}, {9001, false, 0, {}}},
         {"system call added 9002", "system call removed 9001"}},
        {"an empty report", {}, {}},
    };
    for (const CallStep& step : steps) {
        std::vector<BLFCallInfo> calls;
        for (const BlfCallState& record : step.records)
            calls.push_back(DecodedCall(record));
        Router().RouteCalls(calls);
        EXPECT_EQ(journal_.Take(), step.models) << step.what;
        // None of these call reports reaches the favourites.
        EXPECT_TRUE(favsJournal_.Take().empty()) << step.what;
    }
}

TEST_F(BLFRouterTest, PresenceReachesTheExtensionsAndTheFavourites)
{
    // Presence is matched by user name: bob is handset 7's user, so both the extension and the
    // favourite show the note. zed matches no element, so nothing is heard, and an empty report is
    // also silent.
    const struct {
        const char* what;
        std::vector<BLFDecUserInfo> users;
        Heard models;
        Heard favs;
    } steps[] = {
        {"bob's presence",
         {BLFDecUserInfo("bob", "In a meeting")},
         {"extension [h7 201 Desk 7 bob (In a meeting)]"},
         {"phone [h7 201 Desk 7 bob (In a meeting)] state 0"}},
        {"a user of no shown element", {BLFDecUserInfo("zed", "Away")}, {}, {}},
        {"an empty report", {}, {}, {}},
    };
    for (const auto& step : steps) {
        Router().RouteUserInfos(step.users);
        EXPECT_EQ(journal_.Take(), step.models) << step.what;
        EXPECT_EQ(favsJournal_.Take(), step.favs) << step.what;
    }
}

}  // namespace
