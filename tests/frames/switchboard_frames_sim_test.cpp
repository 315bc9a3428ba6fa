// The history, orbits, monitors and attendants panes against the simulated phone system: the
// desk phone runs what the panes' commands ask, and its busy-lamp server, linked to the phone's
// calls, reports the orbits and monitors to a busy-lamp client whose reports reach the models
// through the router, and through the models the panes, as the main window hands them on. The test thread plays the GUI
// thread and pumps the window's messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QDrag>
#include <QMenu>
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
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/frames/CallMonsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/PkgOrbsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/routing/RoutedModels.h"
#include "tests/routing/SiteNodeLists.h"
#include "tests/server/MapConfigSource.h"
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

constexpr const char* kAddress = "127.0.29.2";  // every port is the system's choice
// A fixed server clock in seconds; the PC clock set in the constructor runs 65 seconds after it,
// the gap the orbits test expects to read back as 1:05 in a parked call's duration cell.
constexpr std::uint32_t kServerNow = 1700000000;
// The call the far side of the phone system rings the phone with.
constexpr std::uint32_t kIncomingCall = 0x00000129;

// The monitor and attendant tests compare their row counts with these site lists, so changing the
// counts here changes what those tests expect.
dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 3;
    shape.users = 1;
    shape.parkingOrbits = 2;
    shape.callMonitors = 2;
    shape.autoAttendants = 2;
    shape.phoneAddress = kAddress;
    shape.firstPhonePort = 0;
    return dvsim::GenerateSite(shape);
}

class SwitchboardFramesSimTest : public SwitchboardSimFixture<FramesTest> {
protected:
    // The steps depend on each other's order: the frames read the orbits and monitors out of the
    // loaded configuration, and the busy lamp takes its node ids from the lists StartFrames
    // filled.
    SwitchboardFramesSimTest() : SwitchboardSimFixture(MakeSite(), kAddress, kServerNow)
    {
        ServerTimeDiff::Initialize();
        // A PC clock that never moves, so the durations the panes compute from the server time
        // come out the same on every run.
        ServerTimeDiff::Instance().SetClocks(PcClocks([] { return std::int64_t{kServerNow} + 65; }));
        LoadConfig();
        StartPhone();
        StartFrames();
        StartBusyLamp();
    }

    // The simulator is stopped before the models and panes are taken apart.
    ~SwitchboardFramesSimTest() override
    {
        StopSimulator();
        // The frames are declared last and so are destroyed before attendants_, so every master
        // must drop its viewer here, before any frame goes.
        models_->pkgOrbs.RemoveViewer(&orbitsFrame_);
        models_->callMons.RemoveViewer(&monitorsFrame_);
        attendants_.RemoveViewer(&attendantsFrame_);
        models_.reset();
        attendants_.Clear();
        // The orbit and monitor lists hold pointers into the configuration, so it is cleared only
        // after the models that were populated from them are gone.
        config_->Clear();
        ServerTimeDiff::Uninitialize();
    }

    // The server configuration as far as the router reads it: the site's orbits and monitors.
    void LoadConfig()
    {
        MapConfigSource source = MinimalConfig();
        AddSiteNodeLists(site_, source);
        // Load returns 0 on success; any other value fails the fixture before a pane is started.
        ASSERT_EQ(config_->Load(source, "user", "digest", kAddress, false, ""), 0);
    }

    // The panes started and registered before the models are populated, as the main window does.
    void StartFrames()
    {
        models_ = std::make_unique<RoutedModels>();
        // Both lists are filled with pointers owned by config_, which must outlive every model
        // populated from them.
        ASSERT_TRUE(config_->GetParkingOrbits(cfgOrbits_));
        ASSERT_TRUE(config_->GetCallMonitors(cfgMonitors_));
        for (const dvsim::AutoAttendant& attendant : site_.autoAttendants) {
            // The attendants come from the generated site rather than from the server
            // configuration.
            cfgAttendants_.push_back({attendant.number, attendant.description});
        }
        for (ListFrame* frame : std::initializer_list<ListFrame*>{&orbitsFrame_, &monitorsFrame_, &attendantsFrame_}) {
            frame->resize(500, 240);
            frame->Start();
        }
        // Viewers are registered before Populate, so each pane receives the initial list through
        // its model.
        models_->pkgOrbs.AddViewer(&orbitsFrame_);
        models_->callMons.AddViewer(&monitorsFrame_);
        attendants_.AddViewer(&attendantsFrame_);
        models_->pkgOrbs.Populate(cfgOrbits_);
        models_->callMons.Populate(cfgMonitors_);
        // Pointers hands the model the addresses of the vector's elements, so cfgAttendants_ must
        // not grow after this point.
        attendants_.Populate(Pointers(cfgAttendants_));
    }

    void StartBusyLamp()
    {
        // Only the orbits and monitors are watched; the busy-lamp server reports these nodes, and
        // the router sorts them into the two models.
        std::vector<std::uint32_t> nodeIds;
        for (const CfgParkingOrbit* orbit : cfgOrbits_)
            nodeIds.push_back(orbit->id);
        for (const CfgCallMonitor* monitor : cfgMonitors_)
            nodeIds.push_back(monitor->id);
        SwitchboardSimFixture::StartBusyLamp(nodeIds);
    }

    // Runs for each message the test thread pumps; lParam carries the id under which the manager
    // or the busy-lamp client queued the parameters, and a Take or Get call hands them over.
    void Dispatch(const TestWindow::Msg& message) override
    {
        const auto id = static_cast<std::uint32_t>(message.lParam);
        switch (message.msg) {
        case pccbMessageNumber(PCCBMessage::NewCall):
            if (auto call = manager_.TakeMsg<PCPNewCallParams>(id))
                newCalls_.push_back(*call);
            break;
        case pccbMessageNumber(PCCBMessage::CallStateUpdate):
            if (auto update = manager_.TakeMsg<PCPCallStateUpdateParams>(id))
                callStates_[update->callId] = update->callState;
            break;
        case blf::kMsgUpdateNodes:
            if (auto params = busyLamp_.GetUpdateBLFNodesParams(id))
                models_->router.RouteNodes(params->nodes);
            break;
        case blf::kMsgUpdateCalls:
            if (auto params = busyLamp_.GetUpdateBLFCallsParams(id)) {
                // Calls are appended in arrival order, so back() is always the most recent
                // busy-lamp report of a system call.
                for (const BLFCallInfo& call : params->calls)
                    systemCalls_.push_back(MakeActCallBLF(call));
            }
            break;
        default:
            break;
        }
    }

    // A call rings at the phone and is answered there.
    void AnswerIncomingCall(const std::string& number, const std::string& name)
    {
        ASSERT_TRUE(link_.Ring(kIncomingCall, "ca1", number, name));
        // The new-call message is waited for, so the call has reached the client before it is
        // answered.
        ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
        ASSERT_EQ(control_->AnswerCall(kIncomingCall), 0);
        // The wait lasts until the phone reports the call active, because the tests then park or
        // transfer an answered call.
        ASSERT_TRUE(PumpUntil([&] { return callStates_[kIncomingCall] == dvsim::phonestate::kActive; }));
    }

    // The answered call as the my-calls pane lists it, selected there (owner kind 0), as a drag
    // from its row makes it.
    std::unique_ptr<MyCall> SelectOwnCall()
    {
        MyCall::PhoneCallReport report;
        report.callId = kIncomingCall;
        report.state = dvsim::phonestate::kActive;
        report.appearanceId = "ca1";
        auto call = std::make_unique<MyCall>(report, nullptr);
        // The commander is given the raw pointer, so the caller keeps the returned call alive
        // until the drop is finished.
        commander_->AddCmdParam(call.get(), kOwnerMyCalls, call->GetID());
        return call;
    }

    // The drag from the my-calls row dropped on the frame's row.
    static void DropOwnCallOn(ListFrame& frame, int row)
    {
        QObject myCallsRow;
        const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&myCallsRow, kIncomingCall));
        const QPoint point = frame.GetRow(row).GetRect().center();
        // CanDropAt is checked first, as a drag passing over the row would, before the drop itself
        // is made.
        ASSERT_TRUE(frame.CanDropAt(point, &myCallsRow, drag->mimeData()));
        ASSERT_TRUE(frame.DropAt(point, &myCallsRow, drag->mimeData()));
    }

    ServerConfig config_;
    // These pointers point into config_.
    std::vector<const CfgParkingOrbit*> cfgOrbits_;
    std::vector<const CfgCallMonitor*> cfgMonitors_;
    std::vector<CfgAutoAttendant> cfgAttendants_;
    std::unique_ptr<RoutedModels> models_;
    AutoAttsMaster attendants_;
    TPkgOrbsFrame orbitsFrame_{nullptr};
    TCallMonsFrame monitorsFrame_{nullptr};
    TAutoAttsFrame attendantsFrame_{nullptr};

    // Dispatch fills the three collections below from the pumped messages.
    std::vector<PCPNewCallParams> newCalls_;
    std::map<std::uint32_t, std::uint8_t> callStates_;
    std::vector<ActCallBLF> systemCalls_;
};

TEST_F(SwitchboardFramesSimTest, TheHistorysDialRedialsTheParty)
{
    HistCallsMaster history;
    THistCallsFrame frame(nullptr);
    frame.resize(481, 240);
    frame.Start();
    // The history pane is local to this test and is not part of the fixture.
    history.AddViewer(&frame);
    HCStore::HCall record;
    record.id = 1;
    record.name = "Dana";
    record.number = "5550129";
    record.start = static_cast<std::int32_t>(kServerNow);
    record.duration = 42;
    record.answered = true;
    history.Populate({record});
    ASSERT_EQ(frame.GetRowCount(), 1);

    // The popup's Dial on the row, as the user chooses it.
    const QPoint onRow = frame.GetRow(0).GetRect().center();
    // PopupAt returns true once the popup is shown.
    ASSERT_TRUE(frame.PopupAt(onRow, frame.mapToGlobal(onRow)));
    QAction* dial = frame.GetPopup()->actions().front();
    ASSERT_TRUE(dial->isVisible());
    // The time is taken before the trigger, so Command looks only at commands the phone receives
    // after it.
    const auto since = std::chrono::steady_clock::now();
    dial->trigger();
    frame.GetPopup()->close();

    const auto dialled = Command(since, cmd::kDialCall);
    ASSERT_TRUE(dialled);
    EXPECT_EQ(dialled->Text(tag::kNumber), "5550129");
    // A new call at the client shows that the phone really placed the dial.
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    // The frame is destroyed before the history, so the history must drop it as a viewer before
    // either goes.
    history.RemoveViewer(&frame);
}

TEST_F(SwitchboardFramesSimTest, AParkedCallAppearsInTheOrbitsPaneAndIsPickedUpFromIt)
{
    ASSERT_EQ(orbitsFrame_.GetRowCount(), 0);
    // An empty pane runs no duration timer.
    EXPECT_FALSE(orbitsFrame_.IsDurationTimerActive());
    AnswerIncomingCall("5550004", "Gina");
    ASSERT_EQ(control_->ParkCall(kIncomingCall), 0);

    // The row appears only after the busy-lamp report of the parked call has passed through the
    // router and the model.
    ASSERT_TRUE(PumpUntil([&] { return orbitsFrame_.GetRowCount() == 1; }));
    auto& row = static_cast<PkgOrbsDispElem&>(orbitsFrame_.GetRow(0));
    auto* orbit = static_cast<PkgOrb*>(row.GetElement());
    EXPECT_EQ(row.GetCell(1).GetText().toStdString(), "Gina (5550004)");
    // Cell 2 is the parked time: the PC clock runs 65 seconds after the server time, shown as
    // 1:05.
    EXPECT_EQ(row.GetCell(2).GetText().toStdString(), "1:05");
    EXPECT_TRUE(orbitsFrame_.IsDurationTimerActive());

    // A double click picks the call up: the phone dials the orbit, and the orbit empties.
    newCalls_.clear();
    const auto since = std::chrono::steady_clock::now();
    orbitsFrame_.DoubleClickAt(orbitsFrame_.GetRow(0).GetRect().center());
    const auto dial = Command(since, cmd::kDialCall);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->Text(tag::kNumber), orbit->GetNumber());
    ASSERT_TRUE(PumpUntil([&] { return !newCalls_.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return orbitsFrame_.GetRowCount() == 0; }));
    // The duration timer stops once the last row has gone.
    EXPECT_FALSE(orbitsFrame_.IsDurationTimerActive());
}

TEST_F(SwitchboardFramesSimTest, ACallDroppedOnAMonitorWaitsThere)
{
    ASSERT_EQ(monitorsFrame_.GetRowCount(), static_cast<int>(site_.callMonitors.size()));
    AnswerIncomingCall("5550006", "Ivy");
    const std::unique_ptr<MyCall> call = SelectOwnCall();
    auto& row = static_cast<CallMonsDispElem&>(monitorsFrame_.GetRow(0));
    auto* monitor = static_cast<CallMon*>(row.GetElement());
    // Cell 1 counts the calls that are waiting at the monitor.
    EXPECT_EQ(row.GetCell(1).GetText().toStdString(), "0");

    const auto since = std::chrono::steady_clock::now();
    DropOwnCallOn(monitorsFrame_, 0);
    const auto transfer = Command(since, cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kIncomingCall);
    EXPECT_EQ(transfer->Text(tag::kNumber), monitor->GetNumber());
    // A blind transfer carries no second call id.
    EXPECT_FALSE(transfer->Number(tag::kTransferCallId)) << "blind: no second call";
    // The monitor's row counts the call waiting there.
    ASSERT_TRUE(PumpUntil([&] {
        // The row is looked up again on each poll, because a model update may replace the rows;
        // RowOf returns null while the monitor has no row.
        ListRow* now = monitorsFrame_.RowOf(monitor);
        return now != nullptr && static_cast<CallMonsDispElem*>(now)->GetCell(1).GetText() == "1";
    }));
}

TEST_F(SwitchboardFramesSimTest, ACallDroppedOnAnAttendantIsLeftWithIt)
{
    ASSERT_EQ(attendantsFrame_.GetRowCount(), static_cast<int>(site_.autoAttendants.size()));
    AnswerIncomingCall("5550001", "Dave");
    const std::unique_ptr<MyCall> call = SelectOwnCall();
    // The second attendant is used, so that a drop resolving to the wrong row would send a
    // different number.
    auto* attendant = static_cast<AutoAtt*>(attendantsFrame_.GetRow(1).GetElement());

    const auto since = std::chrono::steady_clock::now();
    DropOwnCallOn(attendantsFrame_, 1);
    const auto transfer = Command(since, cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kIncomingCall);
    EXPECT_EQ(transfer->Text(tag::kNumber), attendant->GetNumber());
    EXPECT_FALSE(transfer->Number(tag::kTransferCallId)) << "blind: no second call";
    // The system's active call now runs between the caller and the attendant.
    ASSERT_TRUE(PumpUntil([&] {
        // ActCallBLF holds the call id as an int, so the constant is cast to int for the
        // comparison.
        return !systemCalls_.empty() && systemCalls_.back().callId == static_cast<int>(kIncomingCall) &&
               systemCalls_.back().number2 == attendant->GetNumber();
    }));
    // number1 is the caller who rang in.
    EXPECT_EQ(systemCalls_.back().number1, "5550001");
    EXPECT_EQ(link_.TransferredTo(kIncomingCall), attendant->GetNumber());
}

}  // namespace
