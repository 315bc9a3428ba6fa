// The outside lines, auto attendants, parking orbits and call monitors against the simulated phone
// system: its desk phone runs the commands, and its busy-lamp server, linked to the phone's calls,
// reports the lines, orbits and monitors to a busy-lamp client whose reports reach the models
// through the router, as the main window hands them on. The test thread plays the GUI thread and
// pumps the window's messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/routing/RoutedModels.h"
#include "tests/routing/SiteNodeLists.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/SwitchboardSimFixture.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SwitchboardLink.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

// The loopback address shared by the simulated phone, its busy-lamp server and the client, so all
// of them meet on one host.
constexpr const char* kAddress = "127.0.0.2";  // every port is the system's choice
// The server's time as the fixture starts the simulator with it; the PC clock set in the
// constructor runs 65 seconds ahead of it.
constexpr std::uint32_t kServerNow = 1700000000;
// Calls the far side of the phone system rings the phone with.
constexpr std::uint32_t kIncomingCall = 0x00000101;

// One site for every test, so each test can pick its own elements by position: front() and back()
// of the lines, orbits and monitors, and handsets[1] as the handset other than the phone's own.
dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 3;
    shape.users = 1;
    shape.outsideLines = 2;
    shape.parkingOrbits = 2;
    shape.callMonitors = 2;
    shape.autoAttendants = 2;
    shape.phoneAddress = kAddress;
    // Port 0 here goes with the comment on kAddress.
    shape.firstPhonePort = 0;
    dvsim::Site site = dvsim::GenerateSite(shape);
    // The first line rings at the phone only through the busy-lamp field.
    site.outsideLines.front().ringsAtPhone = false;
    return site;
}

// Keeps only the two bits of the 0x30000000 mask and requires exactly the lower one set:
// 0x10000005 passes, while kIncomingCall (0x00000101) masks to 0 and fails, as does any id with
// 0x20000000 set.
bool IsOwnCallId(std::uint32_t callId) { return (callId & 0x30000000u) == 0x10000000u; }

// The data home set before anything of the client starts.
class DataHomeTest : public ::testing::Test {
protected:
    // Built as a member of the base class, so it exists before SwitchboardSimFixture, and with it
    // the simulator and client, is constructed.
    ScopedDataHome home_;
};

// DataHomeTest is the fixture's base, and bases are built before the derived class, which makes
// the data home the first thing set up.
class SwitchboardSimTest : public SwitchboardSimFixture<DataHomeTest> {
protected:
    SwitchboardSimTest() : SwitchboardSimFixture(MakeSite(), kAddress, kServerNow)
    {
        // The order matters: the clock is set before anything reads server time, the configuration
        // is loaded before the phone starts, the models need the phone's station appearances, and
        // the busy-lamp client needs the models' node ids.
        ServerTimeDiff::Initialize();
        // 65 seconds past kServerNow, which the parked-orbit test reads back as a parked time of
        // "1:05".
        ServerTimeDiff::Instance().SetClocks(PcClocks([] { return std::int64_t{kServerNow} + 65; }));
        LoadConfig();
        StartPhone();
        PopulateModels();
        StartBusyLamp();
    }

    ~SwitchboardSimTest() override
    {
        // The simulator stops first, so no report arrives while the models and configuration are
        // torn down.
        StopSimulator();
        // Reset here in the body: as members, the viewers and attendants_ are declared after
        // models_ and would be destroyed before it, while the models still hold the viewers.
        models_.reset();
        attendants_.Clear();
        // Cleared only after the models are gone, since they were filled from cfgLines_,
        // cfgOrbits_ and cfgMonitors_, which point at records the configuration holds.
        config_->Clear();
        StationConfig()->Reset();
        ServerTimeDiff::Uninitialize();
    }

    // The server configuration as far as the elements and the router read it: the pickup prefix
    // and the site's lines, orbits and monitors.
    void LoadConfig()
    {
        MapConfigSource source = MinimalConfig();
        // The pickup prefix the monitor, orbit and handset pickups dial in front of a number or
        // extension.
        source.values["CallPickupPrefixPlan"] = site_.plans.callPickupPrefix;
        AddSiteNodeLists(site_, source);
        // A result of 0 means the load succeeded.
        ASSERT_EQ(config_->Load(source, "user", "digest", kAddress, false, ""), 0);
    }

    // The models from the configuration's records and the phone's own line appearances, as the
    // main window fills them.
    void PopulateModels()
    {
        models_ = std::make_unique<RoutedModels>();
        // Each list is filled with pointers to the configuration's records; a false result stops
        // the setup here.
        ASSERT_TRUE(config_->GetOutsideLines(cfgLines_));
        ASSERT_TRUE(config_->GetParkingOrbits(cfgOrbits_));
        ASSERT_TRUE(config_->GetCallMonitors(cfgMonitors_));
        // The attendants come from the site model itself and not from the loaded configuration.
        for (const dvsim::AutoAttendant& attendant : site_.autoAttendants) {
            cfgAttendants_.push_back({attendant.number, attendant.description});
        }
        StationAppearanceConfig station;
        StationConfig()->GetStationAppearanceConfig(station);
        // The phone must report exactly one line appearance for each outside line of the site, or
        // the lines model would be built from mismatched lists.
        ASSERT_EQ(station.lineAppearances.size(), site_.outsideLines.size());
        models_->lines.Populate(cfgLines_, station.lineAppearances);
        models_->pkgOrbs.Populate(cfgOrbits_);
        models_->callMons.Populate(cfgMonitors_);
        attendants_.Populate(Pointers(cfgAttendants_));
        // Viewers are added only after the first fill, so each of them takes its list from the
        // second fill below.
        models_->lines.AddViewer(&lineViewer_);
        models_->pkgOrbs.AddViewer(&orbitViewer_);
        models_->callMons.AddViewer(&monitorViewer_);
        attendants_.AddViewer(&attendantViewer_);
        // The viewers learn of the lists at once.
        models_->lines.Populate(cfgLines_, station.lineAppearances);
        models_->pkgOrbs.Populate(cfgOrbits_);
        models_->callMons.Populate(cfgMonitors_);
        attendants_.Populate(Pointers(cfgAttendants_));
    }

    void StartBusyLamp()
    {
        // The node ids the busy-lamp client watches, in this order: the lines' own ids, then the
        // orbits', then the monitors'; handsets are not among them.
        std::vector<std::uint32_t> nodeIds;
        models_->lines.GetBLFNodeIDs(nodeIds);
        for (const CfgParkingOrbit* orbit : cfgOrbits_)
            nodeIds.push_back(orbit->id);
        for (const CfgCallMonitor* monitor : cfgMonitors_)
            nodeIds.push_back(monitor->id);
        SwitchboardSimFixture::StartBusyLamp(nodeIds);
    }

    // Until the call is active and its caller reported: the phone learns who is on a line it
    // answered, or on a call it picked up, once the call is connected.
    bool PumpUntilConnected(std::uint32_t callId)
    {
        // callStates_[callId] adds a zero state for an id not yet seen, so the wait goes on
        // polling instead of failing on a missing entry.
        return PumpUntil(
            [&] { return callStates_[callId] == dvsim::phonestate::kActive && callerIds_.contains(callId); });
    }

    // Each message's lParam is the id under which its parameters wait, in manager_ for
    // phone-control messages or in busyLamp_ for busy-lamp ones; a message whose parameters cannot
    // be taken is dropped.
    void Dispatch(const TestWindow::Msg& message) override
    {
        const auto id = static_cast<std::uint32_t>(message.lParam);
        switch (message.msg) {
        case pccbMessageNumber(PCCBMessage::NewCall):
            if (auto call = manager_.TakeMsg<PCPNewCallParams>(id)) {
                // Kept for NewCallOn and for tests that wait for any new call; the lines model
                // gets the same report.
                newCalls_.push_back(*call);
                models_->lines.OnNewCall(call->appearance, call->callId, call->callState);
            }
            break;
        case pccbMessageNumber(PCCBMessage::CallEnded):
            if (auto ended = manager_.TakeMsg<PCPCallEndedParams>(id)) {
                ended_.push_back(ended->callId);
                // ended_ keeps the order of endings, which the attended-transfer test compares
                // with both call ids.
                models_->lines.OnCallEnded(ended->callId);
            }
            break;
        case pccbMessageNumber(PCCBMessage::CallerIDUpdate):
            if (auto update = manager_.TakeMsg<PCPCallIDInfoUpdateParams>(id))
                callerIds_[update->callId] = update->number;
            break;
        case pccbMessageNumber(PCCBMessage::CallStateUpdate):
            if (auto update = manager_.TakeMsg<PCPCallStateUpdateParams>(id)) {
                // Records the latest state per call for PumpUntilConnected and the tests' waits,
                // and hands it to the lines model by appearance.
                callStates_[update->callId] = update->callState;
                models_->lines.OnCallState(update->appearance, update->callState);
            }
            break;
        case blf::kMsgUpdateNodes:
            if (auto params = busyLamp_.GetUpdateBLFNodesParams(id))
                models_->router.RouteNodes(params->nodes);
            break;
        case blf::kMsgUpdateCalls:
            if (auto params = busyLamp_.GetUpdateBLFCallsParams(id)) {
                // Active-call reports are not routed to any model; every record is appended, so
                // systemCalls_ is a history in which a later record of a call id supersedes an
                // earlier one.
                for (const BLFCallInfo& call : params->calls)
                    systemCalls_.push_back(MakeActCallBLF(call));
            }
            break;
        default:
            break;
        }
    }

    // The new call reported last on the appearance, once one is.
    std::optional<PCPNewCallParams> NewCallOn(const std::string& appearance)
    {
        // Stays empty if the pump gives up before a new call on the appearance appears.
        std::optional<PCPNewCallParams> found;
        PumpUntil([&] {
            // Scans newest first, so of several calls on one appearance the last reported is
            // returned.
            for (auto call = newCalls_.rbegin(); call != newCalls_.rend(); ++call) {
                if (call->appearance == appearance) {
                    found = *call;
                    return true;
                }
            }
            return false;
        });
        // Cleared whether or not a call was found, dropping calls on other appearances too, so a
        // later NewCallOn sees only calls reported after this one.
        newCalls_.clear();
        return found;
    }

    // The viewers' own records of the list-changed and element-changed calls.
    template <typename Element>
    struct Shown {
        // Replaced wholesale on every list-changed call; changes counts element-changed calls and
        // is never reset.
        std::vector<Element*> list;
        int changes = 0;
    };
    struct LineViewer : LinesViewer, Shown<OutsideLine> {
        void LinesChanged(const std::vector<OutsideLine*>& lines) override { list = lines; }
        void LineChanged(OutsideLine*) override { ++changes; }
    };
    struct OrbitViewer : PkgOrbsViewer, Shown<PkgOrb> {
        void PkgOrbsChanged(const std::vector<PkgOrb*>& orbits) override { list = orbits; }
        void PkgOrbChanged(PkgOrb*) override { ++changes; }
    };
    struct MonitorViewer : CallMonsViewer, Shown<CallMon> {
        void CallMonsChanged(const std::vector<CallMon*>& monitors) override { list = monitors; }
        void CallMonChanged(CallMon*) override { ++changes; }
    };
    // Only the list is recorded for attendants; no element-changed override is given.
    struct AttendantViewer : AutoAttsViewer, Shown<AutoAtt> {
        void AutoAttsChanged(const std::vector<AutoAtt*>& attendants) override { list = attendants; }
    };

    // Searches what the viewer was shown, so it returns nullptr until the lines model has reported
    // its list, which PopulateModels' second fill ensures.
    OutsideLine* LineOn(const std::string& appearance)
    {
        // The first line whose appearance name matches is returned.
        for (OutsideLine* line : lineViewer_.list) {
            if (line->GetAppearanceName() == appearance)
                return line;
        }
        return nullptr;
    }

    ScopedDisplayTexts texts_;
    ServerConfig config_;

    // These point into config_'s records and live only as long as it is not cleared.
    std::vector<const CfgOutsideLine*> cfgLines_;
    std::vector<const CfgParkingOrbit*> cfgOrbits_;
    std::vector<const CfgCallMonitor*> cfgMonitors_;
    // Held by value, since the attendants are built here from the site model.
    std::vector<CfgAutoAttendant> cfgAttendants_;
    std::unique_ptr<RoutedModels> models_;
    AutoAttsMaster attendants_;
    LineViewer lineViewer_;
    OrbitViewer orbitViewer_;
    MonitorViewer monitorViewer_;
    AttendantViewer attendantViewer_;

    std::vector<PCPNewCallParams> newCalls_;
    std::vector<std::uint32_t> ended_;
    std::vector<ActCallBLF> systemCalls_;
    // Latest caller number per call id, written by CallerIDUpdate messages.
    std::map<std::uint32_t, std::string> callerIds_;
    // Latest phone state per call id, written by CallStateUpdate messages.
    std::map<std::uint32_t, std::uint8_t> callStates_;
};

// A line whose appearance rings at the phone: the phone itself rings with the call on the line,
// and the line rings here; answering it answers that call.
TEST_F(SwitchboardSimTest, ALineThatRingsAtThePhoneBringsThePhoneTheCall)
{
    // The last line is one whose appearance rings at the phone, since MakeSite turns that off only
    // for the first line.
    const std::string appearance = site_.outsideLines.back().appearanceName;
    OutsideLine* line = LineOn(appearance);
    ASSERT_NE(line, nullptr);

    // The ring is raised on the line's node, and the phone still gets a call on the line's
    // appearance.
    link_.RingLine(site_.outsideLines.back().nodeId, "5559876", "Eve");
    const auto call = NewCallOn(appearance);
    ASSERT_TRUE(call);
    ASSERT_TRUE(PumpUntil([&] { return line->CanAnswer(); }));
    EXPECT_EQ(line->GetLineState(), OutsideLine::kRingingHere);
    EXPECT_EQ(line->GetDisplayState(), 2);

    // Taken before the action, so the command it sends falls after since and an earlier command
    // cannot be mistaken for it.
    const auto since = std::chrono::steady_clock::now();
    // On a line ringing here the default action answers the phone's call, so kAnswerCall carries
    // that call's id.
    ASSERT_TRUE(line->PerformDefaultAction());
    const auto answer = Command(since, cmd::kAnswerCall);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Number(tag::kCallId), call->callId);
    ASSERT_TRUE(PumpUntil([&] { return line->GetLineState() == OutsideLine::kInUseHere; }));
}

TEST_F(SwitchboardSimTest, ALineRingingOnTheFieldIsAnsweredThenSeizedOnceIdle)
{
    const std::string appearance = site_.outsideLines.front().appearanceName;
    // Every site line must have been listed to the viewer before one is looked up by appearance.
    ASSERT_EQ(lineViewer_.list.size(), site_.outsideLines.size());
    OutsideLine* line = LineOn(appearance);
    ASSERT_NE(line, nullptr);

    // The first line rings only through the busy-lamp field, so the phone gets no call and the
    // line shows kRingingElsewhere.
    link_.RingLine(site_.outsideLines.front().nodeId, "5551234", "Bob");
    ASSERT_TRUE(PumpUntil([&] { return line->CanAnswer(); }));
    EXPECT_EQ(line->GetLineState(), OutsideLine::kRingingElsewhere);
    EXPECT_EQ(line->GetCallerText(), "Bob (5551234)");

    // No call of the phone's yet: the line itself is answered, with a fresh own call id.
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(line->Answer());
    // Answering a line with no phone call sends kAnswerLine on the appearance, not kAnswerCall.
    const auto answer = Command(since, cmd::kAnswerLine);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Text(tag::kAppearance), appearance);
    EXPECT_TRUE(IsOwnCallId(answer->Number(tag::kCallId).value_or(0)));
    const auto call = NewCallOn(appearance);
    ASSERT_TRUE(call);
    // The caller's number reaches the phone only once the call is connected, so the check of
    // callerIds_ comes after this wait.
    ASSERT_TRUE(PumpUntilConnected(call->callId));
    EXPECT_EQ(callerIds_[call->callId], "5551234");
    EXPECT_EQ(line->GetLineState(), OutsideLine::kInUseHere);
    EXPECT_FALSE(line->CanSeize());

    // The call ends: the phone's end clears the line's call, and the field, whichever comes
    // first, brings the line back to idle.
    ASSERT_EQ(control_->EndCall(call->callId), 0);
    // Both must hold: the line offers seizing again and no longer carries a call id.
    ASSERT_TRUE(PumpUntil([&] { return line->CanSeize() && line->GetCallId() == kPcpNoCallId; }));

    since = std::chrono::steady_clock::now();
    // On the now idle line the same default action seizes instead of answering.
    ASSERT_TRUE(line->PerformDefaultAction());
    const auto seize = Command(since, cmd::kSeizeLine);
    ASSERT_TRUE(seize);
    EXPECT_EQ(seize->Text(tag::kAppearance), appearance);
    EXPECT_TRUE(IsOwnCallId(seize->Number(tag::kCallId).value_or(0)));
    ASSERT_TRUE(NewCallOn(appearance));
    EXPECT_EQ(line->GetLineState(), OutsideLine::kInUseHere);
    EXPECT_EQ(line->GetDisplayState(), 1);
}

TEST_F(SwitchboardSimTest, ALineRingingAtThePhoneIsAnsweredByItsCall)
{
    const std::string appearance = site_.outsideLines.back().appearanceName;
    OutsideLine* line = LineOn(appearance);
    ASSERT_NE(line, nullptr);
    // The call rings the phone directly on the line's appearance under a known id, kIncomingCall.
    ASSERT_TRUE(link_.Ring(kIncomingCall, appearance, "5559876", "Carol"));
    // The phone's new call puts the line in kRingingHere before the field's report arrives.
    ASSERT_TRUE(PumpUntil([&] { return line->GetLineState() == OutsideLine::kRingingHere; }));
    // The field's ringing does not move a line whose appearance rings by itself.
    ASSERT_TRUE(PumpUntil([&] { return line->GetCallerText() == "Carol (5559876)"; }));
    EXPECT_EQ(line->GetLineState(), OutsideLine::kRingingHere);
    // The line carries the phone's own call id, so Answer sends kAnswerCall with it.
    EXPECT_EQ(line->GetCallId(), kIncomingCall);

    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(line->Answer());
    const auto answer = Command(since, cmd::kAnswerCall);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Number(tag::kCallId), kIncomingCall);
    ASSERT_TRUE(PumpUntil([&] { return line->GetLineState() == OutsideLine::kInUseHere; }));
}

TEST_F(SwitchboardSimTest, AnAttendantTakesABlindTransfer)
{
    ASSERT_EQ(attendantViewer_.list.size(), site_.autoAttendants.size());
    // The first attendant the viewer was shown; the list size is checked first so front() has an
    // element.
    AutoAtt* attendant = attendantViewer_.list.front();
    ASSERT_TRUE(link_.Ring(kIncomingCall, "ca1", "5550001", "Dave"));
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    ASSERT_EQ(control_->AnswerCall(kIncomingCall), 0);
    // The transfer below needs the call active on the phone.
    ASSERT_TRUE(PumpUntil([&] { return callStates_[kIncomingCall] == dvsim::phonestate::kActive; }));

    // The own call as the my-calls pane holds it, dropped on the attendant's row.
    MyCall::PhoneCallReport report;
    report.callId = kIncomingCall;
    report.state = dvsim::phonestate::kActive;
    report.appearanceId = "ca1";
    // A call built from a report matching the phone's call, as the my-calls pane would hold it.
    MyCall call(report, nullptr);
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(call.Transfer(*attendant));
    const auto transfer = Command(since, cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kIncomingCall);
    EXPECT_EQ(transfer->Text(tag::kNumber), attendant->GetNumber());
    // No second call id goes with the command, which makes it a blind transfer.
    EXPECT_FALSE(transfer->Number(tag::kTransferCallId));
    // For the phone the call is over; the system keeps it with the attendant.
    ASSERT_TRUE(PumpUntil([&] { return !ended_.empty() && ended_.back() == kIncomingCall; }));
    EXPECT_EQ(link_.TransferredTo(kIncomingCall), attendant->GetNumber());
    // The system's active call now runs between the caller and the attendant.
    ASSERT_TRUE(PumpUntil([&] {
        // The ActCallBLF call id is an int, hence the cast for comparison.
        return !systemCalls_.empty() && systemCalls_.back().callId == static_cast<int>(kIncomingCall) &&
               systemCalls_.back().number2 == attendant->GetNumber();
    }));
    EXPECT_EQ(systemCalls_.back().number1, "5550001");
    EXPECT_EQ(systemCalls_.back().name2, attendant->GetName());
    EXPECT_NE(systemCalls_.back().state, 0);
}

// An attended transfer joins the phone's two callers to each other and lets both calls go: the
// system's active-call list ends both of the phone's call records.
TEST_F(SwitchboardSimTest, AnAttendedTransferEndsBothOfThePhonesCallRecords)
{
    constexpr std::uint32_t kSecondCall = 0x00000102;
    // The state of the newest record of the call, or empty if the system has reported none.
    const auto lastSystemState = [&](std::uint32_t callId) -> std::optional<int> {
        std::optional<int> state;
        for (const ActCallBLF& call : systemCalls_) {
            if (call.callId == static_cast<int>(callId))
                state = call.state;
        }
        return state;
    };
    for (const std::uint32_t callId : {kIncomingCall, kSecondCall}) {
        // The caller number ends in the id's low hex digit: 0x101 gives "5550001" and 0x102 gives
        // "5550002".
        ASSERT_TRUE(link_.Ring(callId, "ca1", "555000" + std::to_string(callId & 0xF), "Jo"));
        ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty() && newCalls_.back().callId == callId; }));
        ASSERT_EQ(control_->AnswerCall(callId), 0);
        // The second call rings only after the system reports the first one as a live call.
        ASSERT_TRUE(PumpUntil([&] { return lastSystemState(callId).value_or(0) != 0; }));
    }

    // The first call is transferred to the second; both records are expected to end, in that
    // order.
    ASSERT_EQ(control_->AttendedTransferCall(kIncomingCall, kSecondCall), 0);
    ASSERT_TRUE(PumpUntil([&] { return ended_.size() == 2; }));
    EXPECT_EQ(ended_, (std::vector<std::uint32_t>{kIncomingCall, kSecondCall}));
    // A final state of 0 on both calls, while an unreported call would give an empty optional and
    // not match.
    ASSERT_TRUE(PumpUntil([&] { return lastSystemState(kIncomingCall) == 0 && lastSystemState(kSecondCall) == 0; }));
}

TEST_F(SwitchboardSimTest, AMonitorIsDialledAndItsWaitingCallPickedUp)
{
    ASSERT_EQ(monitorViewer_.list.size(), site_.callMonitors.size());
    CallMon* monitor = monitorViewer_.list.front();
    const dvsim::CallMonitor& site = site_.callMonitors.front();
    ASSERT_EQ(monitor->GetNumber(), site.number);

    auto since = std::chrono::steady_clock::now();
    StationCallApp appearance("ca2", "");
    // Dialling a monitor dials its number on the appearance passed in, here ca2.
    ASSERT_TRUE(monitor->DialNumber(appearance));
    const auto dial = Command(since, cmd::kDialCall);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->Text(tag::kAppearance), "ca2");
    EXPECT_EQ(dial->Text(tag::kNumber), site.number);
    ASSERT_TRUE(NewCallOn("ca2"));

    link_.WaitAtMonitor(site.nodeId, "5550002", "Erin");
    link_.WaitAtMonitor(site.nodeId, "5550003", "Frank");
    // Both callers wait at the monitor before the default action is taken.
    ASSERT_TRUE(PumpUntil([&] { return monitor->GetWaitingCount() == 2; }));
    since = std::chrono::steady_clock::now();
    ASSERT_TRUE(monitor->PerformDefaultAction());
    const auto pickup = Command(since, cmd::kDialCall);
    ASSERT_TRUE(pickup);
    // The pickup goes out on the station appearance, not on ca2, with the pickup prefix in front
    // of the monitor's number.
    EXPECT_EQ(pickup->Text(tag::kAppearance), "station");
    EXPECT_EQ(pickup->Text(tag::kNumber), site_.plans.callPickupPrefix + site.number);
    const auto picked = NewCallOn("station");
    ASSERT_TRUE(picked);
    ASSERT_TRUE(PumpUntilConnected(picked->callId));
    // The first caller to wait at the monitor, Erin, is the one picked up, leaving one waiting.
    EXPECT_EQ(callerIds_[picked->callId], "5550002");
    ASSERT_TRUE(PumpUntil([&] { return monitor->GetWaitingCount() == 1; }));
}

TEST_F(SwitchboardSimTest, ACallTransferredToAMonitorWaitsThere)
{
    // The last monitor, so this test does not share one with the dialling test.
    CallMon* monitor = monitorViewer_.list.back();
    ASSERT_TRUE(link_.Ring(kIncomingCall, "ca1", "5550006", "Ivy"));
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    ASSERT_EQ(control_->AnswerCall(kIncomingCall), 0);
    ASSERT_TRUE(PumpUntil([&] { return callStates_[kIncomingCall] == dvsim::phonestate::kActive; }));

    MyCall::PhoneCallReport report;
    report.callId = kIncomingCall;
    report.state = dvsim::phonestate::kActive;
    report.appearanceId = "ca1";
    MyCall call(report, nullptr);
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(call.Transfer(*monitor));
    const auto transfer = Command(since, cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Text(tag::kNumber), monitor->GetNumber());
    // Transferring to a monitor makes the call wait there, which is what lets the monitor answer
    // it.
    ASSERT_TRUE(PumpUntil([&] { return monitor->GetWaitingCount() == 1; }));
    EXPECT_TRUE(monitor->CanAnswer());
}

TEST_F(SwitchboardSimTest, ACallTransferredToAnotherHandsetRingsThere)
{
    // The handset other than the phone's own, whose lamp and ringing the link reports.
    const dvsim::Handset& other = site_.handsets[1];
    ASSERT_TRUE(link_.Ring(kIncomingCall, "ca1", "5550007", "Jan"));
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    ASSERT_EQ(control_->AnswerCall(kIncomingCall), 0);
    ASSERT_TRUE(PumpUntil([&] { return callStates_[kIncomingCall] == dvsim::phonestate::kActive; }));

    // A blind transfer sent by the phone control itself, not through a model.
    ASSERT_EQ(control_->BlindTransferCall(kIncomingCall, other.number.c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return !ended_.empty() && ended_.back() == kIncomingCall; }));
    EXPECT_EQ(link_.TransferredTo(kIncomingCall), other.number);
    // The handset's lamp state exists only once the system reports the node.
    ASSERT_TRUE(PumpUntil([&] { return link_.NodeState(other.nodeId).has_value(); }));
    EXPECT_EQ(link_.NodeState(other.nodeId)->state, dvsim::blfstate::kRinging);
    // The system's active call rings there, between the caller and the handset, as long as the lamp.
    const auto lastRecord = [&]() -> std::optional<ActCallBLF> {
        // The newest record of the call, since systemCalls_ keeps every report.
        for (auto call = systemCalls_.rbegin(); call != systemCalls_.rend(); ++call) {
            if (call->callId == static_cast<int>(kIncomingCall))
                return *call;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(PumpUntil([&] { return lastRecord() && lastRecord()->number2 == other.number; }));
    EXPECT_EQ(lastRecord()->number1, "5550007");
    EXPECT_EQ(lastRecord()->name2, other.name);
    EXPECT_EQ(lastRecord()->state, dvsim::callstate::kRinging);
    EXPECT_TRUE(link_.RingsHandset(other.nodeId));

    // The pickup takes it to the phone: the record of it ringing there ends with the lamp.
    ASSERT_EQ(control_->DialCallAppearance(control_->NewCallId(), "station",
                                           (site_.plans.callPickupPrefix + other.extension).c_str(), false, "", false),
              0);
    const auto picked = NewCallOn("station");
    ASSERT_TRUE(picked);
    ASSERT_TRUE(PumpUntilConnected(picked->callId));
    EXPECT_EQ(callerIds_[picked->callId], "5550007");
    // A record with state 0 ends the ringing record, together with the handset's lamp going idle.
    ASSERT_TRUE(PumpUntil([&] { return lastRecord() && lastRecord()->state == 0; }));
    EXPECT_EQ(link_.NodeState(other.nodeId)->state, dvsim::blfstate::kIdle);
    EXPECT_FALSE(link_.RingsHandset(other.nodeId));
}

TEST_F(SwitchboardSimTest, AParkedCallIsPickedUpFromItsOrbit)
{
    ASSERT_EQ(orbitViewer_.list.size(), site_.parkingOrbits.size());
    PkgOrb* orbit = orbitViewer_.list.front();
    ASSERT_TRUE(link_.Ring(kIncomingCall, "ca1", "5550004", "Gina"));
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    ASSERT_EQ(control_->AnswerCall(kIncomingCall), 0);
    // The call is parked right after answering, without waiting for it to become active.
    ASSERT_EQ(control_->ParkCall(kIncomingCall), 0);

    ASSERT_TRUE(PumpUntil([&] { return orbit->IsOccupied(); }));
    EXPECT_EQ(orbit->GetCallerIDText(), "Gina (5550004)");
    // The parker is the phone's own handset, the first in the site, compared as a number.
    EXPECT_EQ(orbit->GetParkerExt(), std::stoi(site_.handsets.front().extension));
    // 65 seconds, the offset of the PC clock set in the constructor, shown as minutes and seconds.
    EXPECT_EQ(orbit->GetParkedTimeText(), "1:05");
    EXPECT_TRUE(orbit->CanDialNumber());

    const auto since = std::chrono::steady_clock::now();
    // On an occupied orbit the default action dials the orbit's number on the station appearance.
    ASSERT_TRUE(orbit->PerformDefaultAction());
    const auto dial = Command(since, cmd::kDialCall);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->Text(tag::kAppearance), "station");
    EXPECT_EQ(dial->Text(tag::kNumber), orbit->GetNumber());
    const auto picked = NewCallOn("station");
    ASSERT_TRUE(picked);
    ASSERT_TRUE(PumpUntilConnected(picked->callId));
    EXPECT_EQ(callerIds_[picked->callId], "5550004");
    ASSERT_TRUE(PumpUntil([&] { return !orbit->IsOccupied(); }));
    // Once the orbit is empty, its number can no longer be dialled.
    EXPECT_FALSE(orbit->CanDialNumber());
}

TEST_F(SwitchboardSimTest, TheHandsetPickupDigitsTakeACallRingingThere)
{
    // Two handsets are needed, so handsets[1] is not the phone's own.
    ASSERT_GE(site_.handsets.size(), 2u);
    const dvsim::Handset& other = site_.handsets[1];
    ASSERT_FALSE(other.extension.empty());
    // The call rings the handset's node only, with no call to the phone.
    link_.RingHandset(other.nodeId, "5550005", "Hank");
    ASSERT_TRUE(PumpUntil([&] { return link_.NodeState(other.nodeId).has_value(); }));
    EXPECT_EQ(link_.NodeState(other.nodeId)->state, dvsim::blfstate::kRinging);

    StationCallApp appearance("station", "");
    const std::uint8_t result = control_->DialCallAppearance(
        control_->NewCallId(), "station", (site_.plans.callPickupPrefix + other.extension).c_str(), false, "", false);
    // A result of 0 means the phone accepted the dial.
    ASSERT_EQ(result, 0);
    const auto picked = NewCallOn("station");
    ASSERT_TRUE(picked);
    ASSERT_TRUE(PumpUntilConnected(picked->callId));
    EXPECT_EQ(callerIds_[picked->callId], "5550005");
    // Once the pickup connects, the handset's lamp goes back to idle.
    EXPECT_EQ(link_.NodeState(other.nodeId)->state, dvsim::blfstate::kIdle);
}

}  // namespace
