// The main window's handling of worker messages, each posted through the callback manager that
// really posts it: the phone link's reports reach the my-calls and lines models with their log
// lines, the commander's reach the panes, the toolbar and the dial-number field, the busy-lamp
// field's reach the models of their node kinds, the history store's and the my-calls pane's
// reach the history and the dial pad; a record whose window is inactive or closing is still
// freed, and an id without a record does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TCallRecErrForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TCallRecOptsForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TTimeWarningForm.h"
#include "pc_clients/dorvane/presentation/frames/TransferCursor.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "platform/BootClock.h"
#include "tests/mainwindow/MainWindowSite.h"
#include "tests/mainwindow/TestPanes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedSmallDisk.h"
#include "tests/support/ScopedTempFolder.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/SiteActivity.h"

namespace {

constexpr int kPatienceMs = MainWindowSite::kPatienceMs;
// The window's own phone-link manager counts its record ids from here, so a test knows them.
constexpr std::uint32_t kFirstReportId = 500;

dvsim::SiteShape DispatchSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 6;
    shape.users = 1;
    shape.outsideLines = 2;
    shape.parkingOrbits = 2;
    shape.callQueues = 1;
    shape.agentsPerQueue = 2;
    shape.callMonitors = 1;
    shape.autoAttendants = 1;
    return shape;
}

// Something the user selected: it can be answered and has a number to dial.
class Selection : public CommandParam {
public:
    bool RecordOff() override
    {
        ++recordOffs;
        return true;
    }
    int recordOffs = 0;

    bool CanAnswer() const override { return true; }
    bool CanDialNumber() const override { return true; }
    bool GetDialNumber(std::string& number) const override
    {
        number = "5550177";
        return true;
    }
};

class MainFormDispatchTest : public ::testing::Test {
protected:
    MainFormDispatchTest()
    {
        ServerTimeDiff::Initialize();
        // The PC's clocks, on which each test starts without a time report, whatever ran before it
        // (an earlier round of the same test included).
        ServerTimeDiff::Instance().SetClocks(PcClocks::System());
    }
    ~MainFormDispatchTest() override
    {
        form_.reset();
        ServerTimeDiff::Uninitialize();
    }

    // Logs in to a small site and opens the window on it, with a favourites pane and a dial pad
    // besides the stand-in panes; null when the login failed. beforeLogin may change the site
    // (its faults) once it runs.
    TMainForm* Open(const std::function<void()>& beforeLogin = {})
    {
        site_.Start(DispatchSite());
        if (beforeLogin)
            beforeLogin();
        if (!site_.Login())
            return nullptr;
        MainFormPanes panes = TestPanes(journal_, panes_);
        panes.favs = [this](TMainForm& form) {
            auto* pane = new FavsPane(&form, "favs", journal_);
            panes_[pane->Name()] = pane;
            return PlugTestPane(pane, form.Favs());
        };
        panes.dialPad = [this](TMainForm& form) {
            auto* manager = new DialPadMgr(&form, [] { return std::string(); });
            dialPad_ = manager;
            DialPadHooks hooks;
            hooks.manager = manager;
            hooks.setEnabled = [manager](bool enabled) { manager->SetEnabled(enabled); };
            hooks.close = [manager] { manager->Close(); };
            hooks.destroy = [this, manager] {
                dialPad_ = nullptr;
                delete manager;
            };
            return hooks;
        };
        form_ = std::make_unique<TMainForm>(nullptr, std::move(panes));
        form_->SetPhoneControlCBMgr(&reports_);
        form_->SetNoBlfSockReuse(true);
        form_->show();
        if (!QTest::qWaitFor([&] { return !form_->IsStarting(); }, kPatienceMs) || !form_->IsActive())
            return nullptr;
        return form_.get();
    }

    TestPane& Pane(const std::string& name) { return *panes_.at(name); }
    LinesPane& Lines() { return static_cast<LinesPane&>(Pane("lines")); }

    std::string DataDir() const { return site_.Env().Home().DataDir(); }
    bool LoggedDebug(const std::string& line) const { return CountLogged(DataDir(), "Main", "Debug", line) > 0; }
    // Waits for the line; a handler logs before it acts, and messages are handled in order.
    bool WaitForDebug(const std::string& line) const
    {
        return QTest::qWaitFor([&] { return LoggedDebug(line); }, kPatienceMs);
    }
    // The line with a state text " <t: seconds>" for a time `ago` seconds before the report:
    // a second may pass between the report and its handling.
    bool WaitForTimedLine(const std::string& before, std::int64_t ago, const std::string& after) const
    {
        return QTest::qWaitFor(
            [&] {
                return LoggedDebug(before + std::to_string(ago) + after) ||
                       LoggedDebug(before + std::to_string(ago + 1) + after);
            },
            kPatienceMs);
    }

    // The journal entries from `mark` on.
    Journal Since(std::size_t mark) const
    {
        return Journal(journal_.begin() + static_cast<long>(mark), journal_.end());
    }

    MainWindowSite site_;
    PhoneControlCBMgr reports_{kFirstReportId};
    Journal journal_;
    std::map<std::string, TestPane*> panes_;
    DialPadMgr* dialPad_ = nullptr;
    std::unique_ptr<TMainForm> form_;
};

// ---- Phone-link reports ----------------------------------------------------------------------

struct NewCallCase {
    std::uint32_t callId;
    const char* name;
    const char* number;
    const char* dialled;
    bool physicalPFK;
    bool intercom;
    std::uint8_t direction;
    std::uint8_t state;
    std::string loggedBeforeTime;  // the log line up to the seconds, with the line's appearance as "@"
    std::string loggedAfterTime;
};

std::string WithAppearance(std::string text, const std::string& appearance)
{
    const auto at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, appearance);
}

TEST_F(MainFormDispatchTest, NewCallsAreLoggedAndReachMyCallsAndTheLines)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(Lines().items.empty());
    const std::string appearance = Lines().items.front()->GetAppearanceName();
    const NewCallCase cases[] = {
        {0x00E20001, "Nora Quist", "5550142", "", false, false, 0, 5,
         "PCP Callback[Create Call(id: 0x00e20001)] direction[inbound] appearance id[@] "
         "caller id[Nora Quist(5550142)], state[ringing <t: ",
         ">] physicalPFK[no] intercom[no]"},
        {0x00E20002, "", "", "301", true, true, 1, 12,
         "PCP Callback[Create Call(id: 0x00e20002)] direction[outbound] appearance id[@] "
         "caller id[unknown name(unknown)-- dialed[301]], state[dialing <t: ",
         ">] physicalPFK[yes] intercom[yes]"},
        {0x00E20003, "Ann", "", "", false, true, 7, 99,
         "PCP Callback[Create Call(id: 0x00e20003)] direction[undefined] appearance id[@] "
         "caller id[Ann(unknown)], state[undefined <t: ",
         ">] physicalPFK[no] intercom[yes]"},
    };
    constexpr std::int64_t kAgo = 100;
    for (const NewCallCase& c : cases) {
        SCOPED_TRACE(c.callId);
        reports_.NewCall(c.callId, appearance.c_str(), c.name, c.number, c.dialled, c.physicalPFK, c.intercom,
                         c.direction, c.state, platform::BootClockSeconds() - kAgo);
        ASSERT_TRUE(WaitForTimedLine(WithAppearance(c.loggedBeforeTime, appearance), kAgo, c.loggedAfterTime));
        MyCall* call = form->MyCalls().FindCall(c.callId);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->GetCallerName(), c.name);
        EXPECT_EQ(call->GetDialed(), c.dialled);
        EXPECT_EQ(call->GetAppearanceId(), appearance);
        // The first line on the appearance takes each new call.
        EXPECT_EQ(Lines().items.front()->GetCallId(), c.callId);
    }
    EXPECT_EQ(Pane("myCalls").Listed(), 3);
    EXPECT_EQ(reports_.TakeMsg(kFirstReportId), nullptr) << "the record was taken";
}

TEST_F(MainFormDispatchTest, CallUpdatesAndEndsAreLoggedAndReachTheModels)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(Lines().items.empty());
    OutsideLine& line = *Lines().items.front();
    const std::string appearance = line.GetAppearanceName();
    constexpr std::uint32_t kCall = 0x00E20010;
    reports_.NewCall(kCall, appearance.c_str(), "Nora Quist", "5550142", "", false, false, 0, 5,
                     platform::BootClockSeconds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MyCalls().FindCall(kCall) != nullptr; }, kPatienceMs));
    EXPECT_EQ(line.GetLineState(), OutsideLine::kRingingHere);

    // Caller-id updates: the texts stand in for what is missing.
    reports_.CallerIDUpdate(appearance.c_str(), kCall, "5550199", "");
    ASSERT_TRUE(WaitForDebug("PCP Callback[Call(id: 0x00e20010) Caller ID Info Update] appearance[" + appearance +
                             "] -- unknown name(5550199)"));
    EXPECT_EQ(form->MyCalls().FindCall(kCall)->GetCallerNumber(), "5550199");
    reports_.CallerIDUpdate(appearance.c_str(), kCall, "", "Nora Q");
    ASSERT_TRUE(WaitForDebug("PCP Callback[Call(id: 0x00e20010) Caller ID Info Update] appearance[" + appearance +
                             "] -- Nora Q(unknown)"));
    EXPECT_EQ(form->MyCalls().FindCall(kCall)->GetCallerName(), "Nora Q");

    // A state update: my calls and the line follow.
    constexpr std::int64_t kAgo = 5;
    reports_.CallStateUpdate(kCall, appearance.c_str(), 2, platform::BootClockSeconds() - kAgo);
    ASSERT_TRUE(WaitForTimedLine(
        "PCP Callback[Call(id: 0x00e20010) State Update] appearance[" + appearance + "] new state[active <t: ", kAgo,
        ">]"));
    EXPECT_EQ(form->MyCalls().FindCall(kCall)->GetState(), 2);
    EXPECT_EQ(line.GetLineState(), OutsideLine::kInUseHere);

    // The end: gone from my calls, and the line forgets the call.
    reports_.CallEnded(kCall, 17);
    ASSERT_TRUE(WaitForDebug("PCP Callback[Call(id: 0x00e20010) Has Ended] reason[remote-side hangup]"));
    EXPECT_EQ(form->MyCalls().FindCall(kCall), nullptr);
    EXPECT_EQ(line.GetCallId(), kPcpNoCallId);
    EXPECT_EQ(Pane("myCalls").Listed(), 0);

    // An end reason without a text, for a call nobody knows: logged, nothing else.
    reports_.CallEnded(0x00E20011, 99);
    ASSERT_TRUE(WaitForDebug("PCP Callback[Call(id: 0x00e20011) Has Ended] reason[undefined]"));
    EXPECT_EQ(form->MyCalls().Count(), 0u);
}

TEST_F(MainFormDispatchTest, VoiceMessageCountsAreOnlyLogged)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* appearance;
        std::uint32_t total;
        std::uint32_t fresh;
        const char* logged;
    };
    const Case cases[] = {
        {"ca2", 5, 2, "PCP Callback[Voice Messages Update] appearance ca2 -- new[2] -- total[5]"},
        {"", 0, 0, "PCP Callback[Voice Messages Update] appearance unknown -- new[0] -- total[0]"},
    };
    const std::size_t mark = journal_.size();
    for (const Case& c : cases) {
        reports_.VoiceMessagesUpdate(c.appearance, c.total, c.fresh);
        EXPECT_TRUE(WaitForDebug(c.logged)) << c.logged;
    }
    EXPECT_EQ(Since(mark), Journal{});
    EXPECT_EQ(form->MyCalls().Count(), 0u);
}

TEST_F(MainFormDispatchTest, ATimeOfZeroWarnsOnceAndAValidTimeSetsTheServerTime)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    constexpr std::int64_t kPcNow = 1700000500;
    ServerTimeDiff::Instance().SetClocks(PcClocks([] { return kPcNow; }));
    // The warning is once per run of the program: the first test that reports time 0 shows it.
    const bool warnedBefore = TTimeWarningForm::WasShown();

    reports_.TimeUpdate(0);
    reports_.TimeUpdate(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CountLogged(DataDir(), "Main", "Debug", "PCP Callback[Time] time[0]") == 2; }, kPatienceMs));
    const auto warnings = form->findChildren<TTimeWarningForm*>();
    EXPECT_EQ(warnings.size(), warnedBefore ? 0 : 1) << "shown once, whatever the number of reports";
    EXPECT_TRUE(TTimeWarningForm::WasShown());
    EXPECT_EQ(ServerTimeDiff::Instance().Now(), kPcNow) << "time 0 is no time";
    for (TTimeWarningForm* warning : warnings) {
        EXPECT_TRUE(warning->isVisible());
        warning->accept();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpenChildDialogs() == 0; }, kPatienceMs));

    // A valid time later sets the server's time, and warns no more.
    reports_.TimeUpdate(kPcNow - 30);
    ASSERT_TRUE(WaitForDebug("PCP Callback[Time] time[" + std::to_string(kPcNow - 30) + "]"));
    EXPECT_EQ(ServerTimeDiff::Instance().Now(), kPcNow - 30);
    reports_.TimeUpdate(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CountLogged(DataDir(), "Main", "Debug", "PCP Callback[Time] time[0]") == 3; }, kPatienceMs));
    EXPECT_EQ(form->findChildren<TTimeWarningForm*>().size(), 0);
    EXPECT_EQ(ServerTimeDiff::Instance().Now(), kPcNow - 30);
}

TEST_F(MainFormDispatchTest, ATimePast2038IsLoggedAndSetWhole)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    ServerTimeDiff::Instance().SetClocks(PcClocks([] { return std::int64_t{1'700'000'500}; }));
    constexpr std::int64_t kPast2038 = 2'200'000'000;
    reports_.TimeUpdate(kPast2038);
    ASSERT_TRUE(WaitForDebug("PCP Callback[Time] time[2200000000]"));
    EXPECT_EQ(ServerTimeDiff::Instance().Now(), kPast2038);
}

TEST_F(MainFormDispatchTest, TheWindowAndTheWarningsOwnEntryShareTheOneShownNote)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    reports_.TimeUpdate(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CountLogged(DataDir(), "Main", "Debug", "PCP Callback[Time] time[0]") == 1; }, kPatienceMs));
    ASSERT_TRUE(TTimeWarningForm::WasShown());
    // Whoever showed it first, the form's own entry shows it no more.
    EXPECT_EQ(TTimeWarningForm::OpenOnce(form), nullptr);
    for (TTimeWarningForm* warning : form->findChildren<TTimeWarningForm*>())
        warning->accept();
}

// The log says how the link ended; the user's message is the same whatever ended it.
TEST_F(MainFormDispatchTest, ALostPhoneLinkIsToldAndClosesTheWindow)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    reports_.Shutdown(3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->findChild<QMessageBox*>(QStringLiteral("PhoneConnLostBox")) != nullptr; }, kPatienceMs));
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("PhoneConnLostBox"));
    EXPECT_EQ(box->text(), Shipped("MNFRM_PhoneConnLost"));
    EXPECT_EQ(box->windowTitle(), Shipped("MNFRM_ErrorCaption"));
    EXPECT_EQ(CountLogged(DataDir(), "Main", "Error",
                          "TMainForm::PCPConnectionClosed() -- phone link lost: reset by the phone side -- "
                          "source[phone-side error shutdown]"),
              1);
    EXPECT_FALSE(form->IsActive()) << "no report reaches the window while the box waits";
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "delete myCalls"), journal_.end());
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kPatienceMs)) << "the window closes";
}

// ---- Commander reports -----------------------------------------------------------------------

TEST_F(MainFormDispatchTest, ARemovedSelectionIsDeselectedInThePaneOfItsOwnerKind)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    struct Case {
        std::int8_t ownerKind;
        const char* pane;  // null: no pane deselects anything
    };
    const Case cases[] = {
        {kOwnerMyCalls, "myCalls"},
        {kOwnerExtensions, "phoneExts"},
        {kOwnerAutoAtts, "autoAtts"},
        {kOwnerParkingOrbits, "pkgOrbs"},
        {kOwnerCallQueues, "callQs"},
        {kOwnerCallMonitors, "callMons"},
        {kOwnerCallHistory, "histCalls"},
        {kOwnerFavourites, "favs"},
        {kOwnerDialMenu, nullptr},
        {9, nullptr},
        {-1, nullptr},
    };
    PhoneCtrlCmdr commander;
    Selection selected;
    std::uint32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ownerKind));
        ++id;
        commander->AddCmdParam(&selected, c.ownerKind, id);
        // Its number and the commands it allows reach the toolbar.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Button("barbtnAnswer")->isEnabled(); }, kPatienceMs));
        EXPECT_TRUE(form->DialNumberPresent());
        EXPECT_EQ(form->DialNumberItem()->accessibleName(), QStringLiteral("5550177"));
        const std::size_t mark = journal_.size();

        commander->RemoveCmdParam(&selected, c.ownerKind, id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Button("barbtnAnswer")->isEnabled(); }, kPatienceMs));
        const Journal expected =
            c.pane != nullptr ? Journal{"deselect " + std::to_string(id) + " " + c.pane} : Journal{};
        EXPECT_EQ(Since(mark), expected);
        EXPECT_FALSE(form->DialNumberPresent()) << "the dial number is cleared";
        EXPECT_EQ(form->DialNumberItem()->accessibleName(), Shipped("MNFRM_NewCall"));
    }
}

TEST_F(MainFormDispatchTest, ASelectionTheCommanderTookSelectsOnlyAnOwnCall)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    struct Case {
        std::int8_t ownerKind;
        Journal selected;
    };
    const Case cases[] = {
        {kOwnerMyCalls, {"select 61 myCalls"}},
        {kOwnerExtensions, {}},
        {kOwnerDialMenu, {}},
    };
    PhoneCtrlCmdr commander;
    Selection offered;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ownerKind));
        const std::size_t mark = journal_.size();
        commander->OfferCmdParam(&offered, c.ownerKind, 61);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Button("barbtnAnswer")->isEnabled(); }, kPatienceMs));
        EXPECT_EQ(Since(mark), c.selected);
        commander->RemoveCmdParam(&offered, c.ownerKind, 61);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Button("barbtnAnswer")->isEnabled(); }, kPatienceMs));
    }
}

TEST_F(MainFormDispatchTest, ADeletedTransferPutsTheDefaultCursorBack)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    PhoneCtrlCmdr commander;
    Selection selected;
    commander->AddCmdParam(&selected, kOwnerMyCalls, 71);
    form->barbtnXfrClick();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // The transfer's object leaves the stack: the command goes with it.
    commander->RemoveCmdParam(&selected, kOwnerMyCalls, 71);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, kPatienceMs));
}

// The my-calls pane's popup starts a transfer with the same pointer; whichever started it, the
// commander's report of the cancelled transfer puts the default pointer back.
TEST_F(MainFormDispatchTest, ACancelledTransferPutsTheDefaultCursorBackWhoeverStartedIt)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    const struct {
        const char* startedBy;
        std::function<void()> start;
    } cases[] = {
        {"toolbar", [form] { form->barbtnXfrClick(); }},
        {"my-calls popup",
         [] {
             ShowTransferCursor();
             PhoneCtrlCmdr()->AddCommand(kCmdrTransfer);
         }},
    };
    PhoneCtrlCmdr commander;
    Selection selected;
    commander->AddCmdParam(&selected, kOwnerMyCalls, 72);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startedBy);
        c.start();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        form->barbtnCancelXfrClick();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, kPatienceMs));
    }
    commander->RemoveCmdParam(&selected, kOwnerMyCalls, 72);
}

// ---- Busy-lamp reports -----------------------------------------------------------------------

// The entry of the node among the states.
dvsim::BlfNodeState& StateOf(std::vector<dvsim::BlfNodeState>& states, dvsim::NodeId node)
{
    return *std::find_if(states.begin(), states.end(),
                         [node](const dvsim::BlfNodeState& s) { return s.nodeId == node; });
}

TEST_F(MainFormDispatchTest, BusyLampNodesReachTheModelsOfTheirKindAndTheFavourites)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    const dvsim::Site& site = site_.Site();
    auto options = dvsim::BlfServer::OptionsFor(site, site_.Server().Address());
    std::vector<dvsim::BlfNodeState> states = dvsim::IdleNodeStates(site);
    dvsim::BlfServer blf(states, options);
    ASSERT_NO_THROW(blf.Start());

    // The handset, the queue and the monitor are favourites.
    const dvsim::Handset& handsetFav = site.handsets.back();
    FavsMgr& favourites = FavsMgr::Instance();
    std::vector<FavSelection> rows = favourites.GetFavSelections();
    for (FavSelection& row : rows)
        row.changed = (row.kind == kFavHandset && row.number == handsetFav.number) ||
                      (row.kind == kFavCallQ && row.name == site.callQueues[0].name) ||
                      (row.kind == kFavCallMon && row.name == site.callMonitors[0].name);
    favourites.SetFavSelections(rows);
    form->Favs().Refresh();
    ASSERT_EQ(Pane("favs").Listed(), 3);

    const dvsim::NodeId handset = handsetFav.nodeId;
    const dvsim::NodeId queue = site.callQueues[0].nodeId;
    const dvsim::NodeId monitor = site.callMonitors[0].nodeId;
    // The handset in use, a call waiting in the queue, two at the monitor.
    StateOf(states, handset).state = 2;
    dvsim::Site busy = site;
    dvsim::QueueCallArrives(busy, queue, 1700000000);
    StateOf(states, queue) = dvsim::CallQueueNodeState(busy, queue);
    StateOf(states, monitor) = {monitor, 1, 0, {dvsim::U8Tlv(6, 2)}};
    blf.SetNodeStates(states);
    std::map<std::string, int> changes;
    for (const char* name : {"phoneExts", "callQs", "callMons", "lines", "pkgOrbs"})
        changes[name] = Pane(name).Changes();
    const std::size_t mark = journal_.size();

    ASSERT_TRUE(blf.SendNodes({handset, queue, monitor}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane("callMons").Changes() > changes["callMons"]; }, kPatienceMs));
    EXPECT_EQ(Pane("phoneExts").Changes(), changes["phoneExts"] + 1);
    EXPECT_EQ(Pane("callQs").Changes(), changes["callQs"] + 1);
    EXPECT_EQ(Pane("callMons").Changes(), changes["callMons"] + 1);
    EXPECT_EQ(Pane("lines").Changes(), changes["lines"]);
    EXPECT_EQ(Pane("pkgOrbs").Changes(), changes["pkgOrbs"]);
    const Journal favourite = Since(mark);
    EXPECT_NE(std::find(favourite.begin(), favourite.end(), "favPhoneExtChanged favs"), favourite.end());
    EXPECT_NE(std::find(favourite.begin(), favourite.end(), "favCallQChanged favs"), favourite.end());
    EXPECT_NE(std::find(favourite.begin(), favourite.end(), "favCallMonChanged favs"), favourite.end());

    // A call record reaches the active-calls model.
    const int listed = Pane("actCalls").Listed();
    dvsim::BlfCallState call;
    call.callId = 0x4711;
    ASSERT_TRUE(blf.SendCalls({call}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane("actCalls").Listed() == listed + 1; }, kPatienceMs));
    blf.Stop();
}

// ---- History and dial pad --------------------------------------------------------------------

TEST_F(MainFormDispatchTest, AStoredHistoryCallReachesTheHistory)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    const int before = Pane("histCalls").Listed();
    HCStore::HCall call;
    call.id = HistCallsStore()->GetNextID();
    call.name = "Nora Quist";
    call.number = "5550142";
    HistCallsStore()->Add(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane("histCalls").Listed() == before + 1; }, kPatienceMs));
}

// The whole run's files on a small disk of the test's own: made before the site, which puts its
// data folder under $TMPDIR.
struct RunOnSmallDisk {
    ScopedSmallDisk disk{4 * 1024 * 1024};
    ScopedEnv tmpdir{"TMPDIR", disk.Path()};
};

class MainFormFullDiskTest : private RunOnSmallDisk, public MainFormDispatchTest {
protected:
    ScopedSmallDisk& Disk() { return disk; }

    // Finished calls as own calls leave them to the store.
    static void AddCalls(int count)
    {
        for (int i = 0; i < count; ++i) {
            HCStore::HCall call;
            call.id = HistCallsStore()->GetNextID();
            call.name = "Caller " + std::to_string(i);
            call.number = "5550142";
            HistCallsStore()->Add(call);
        }
    }

    std::size_t StoredLines() const
    {
        const std::string text = ReadFileText(DataDir() + "/HistCallStore.txt");
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    // Many calls end on the full disk (the file's last block takes a few), and one still on the
    // phone is ended by the close itself: the number of calls the file has not got at the end.
    std::size_t EndCallsOnAFullDiskAndClose(TMainForm& form, bool forProgramEnd)
    {
        constexpr std::uint32_t kCallAtClose = 0x00E20040;
        constexpr int kCalls = 200;
        reports_.NewCall(kCallAtClose, "ca1", "Nora Quist", "5550142", "", false, false, 0, 5,
                         platform::BootClockSeconds());
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.MyCalls().FindCall(kCallAtClose) != nullptr; }, kPatienceMs));
        const std::size_t before = StoredLines();
        Disk().Fill();
        AddCalls(kCalls);
        if (forProgramEnd)
            form.SetClosingForProgramEnd();
        form.close();
        return kCalls + 1 - (StoredLines() - before);
    }
};

TEST_F(MainFormFullDiskTest, CallsFinishedOnAFullDiskAreListedAndTheUserIsToldOnce)
{
    if (!Disk().Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << Disk().Why();
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    const int before = Pane("histCalls").Listed();
    Disk().Fill();
    constexpr int kCalls = 200;
    AddCalls(kCalls);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane("histCalls").Listed() == before + kCalls; }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->findChild<QMessageBox*>(QStringLiteral("HistNotSavedBox")) != nullptr; }, kPatienceMs));
    EXPECT_EQ(form->findChildren<QMessageBox*>(QStringLiteral("HistNotSavedBox")).size(), 1);
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("HistNotSavedBox"));
    EXPECT_EQ(box->text(), Shipped("MNFRM_HistNotSaved"));
    EXPECT_EQ(box->informativeText(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    Disk().Free();
    EXPECT_TRUE(HistCallsStore()->WriteUnsaved());
    box->accept();
}

TEST_F(MainFormFullDiskTest, SettingsTheDiskRefusesAtCloseAreToldWhileTheWindowIsUp)
{
    if (!Disk().Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << Disk().Why();
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    AppKeyValStore settings;  // held for the run, as start-up holds it
    settings.SetString("SessionMark", "changed");
    Disk().Fill();
    form->close();
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("SettingsNotSavedBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(form->isVisible()) << "the window waits for the user to read it";
    EXPECT_EQ(box->text(), Shipped("MNFRM_SettingsNotSaved"));
    EXPECT_EQ(box->informativeText(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    Disk().Free();
    box->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kPatienceMs)) << "then it closes";
}

// The close takes a last chance to write what the full disk refused; the calls still refused are
// counted to the user, and to standard error, since the log lies on the same full disk.
TEST_F(MainFormFullDiskTest, CallsTheDiskStillRefusesAtCloseAreCountedToTheUserAndOnStandardError)
{
    if (!Disk().Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << Disk().Why();
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    AppKeyValStore settings;  // held for the run, as start-up holds it
    testing::internal::CaptureStderr();
    const std::size_t lost = EndCallsOnAFullDiskAndClose(*form, false);
    const std::string terminal = testing::internal::GetCapturedStderr();
    ASSERT_GT(lost, 1u) << "the disk took every call";

    auto* box = form->findChild<QMessageBox*>(QStringLiteral("HistLostAtCloseBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(form->isVisible()) << "the window waits for the user to read it";
    EXPECT_EQ(box->text(), Shipped("MNFRM_HistLostAtClose") + QStringLiteral(" %1").arg(lost));
    EXPECT_EQ(box->informativeText(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_NE(terminal.find(std::to_string(lost) + " finished call(s) could not be saved in the call history"),
              std::string::npos)
        << terminal;
    SaveArtefact(*box, QStringLiteral("main_window_history_lost_at_close"));

    // The settings did not fit either: their box comes once the first is read, alone, and the
    // window closes once both are read.
    EXPECT_EQ(form->findChild<QMessageBox*>(QStringLiteral("SettingsNotSavedBox")), nullptr);
    box->accept();
    QMessageBox* settingsBox = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (settingsBox = form->findChild<QMessageBox*>(QStringLiteral("SettingsNotSavedBox"))) != nullptr; },
        kPatienceMs));
    EXPECT_TRUE(settingsBox->isVisible());
    EXPECT_TRUE(form->isVisible());
    settingsBox->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kPatienceMs)) << "then it closes";
    Disk().Free();
}

// Room comes back after calls ended on the full disk, and the close comes before the store's next
// try and with no call of its own to end: its own last write takes the held records to the file.
TEST_F(MainFormFullDiskTest, RecordsHeldForTheDiskReachTheFileAtTheCloseOnceThereIsRoom)
{
    if (!Disk().Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << Disk().Why();
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    AppKeyValStore settings;  // held for the run, as start-up holds it
    ASSERT_EQ(form->MyCalls().Count(), 0u) << "no call ends at the close";
    const std::size_t before = StoredLines();
    Disk().Fill();
    constexpr int kCalls = 200;
    AddCalls(kCalls);
    ASSERT_GT(HistCallsStore()->Unsaved().count, 0u) << "the disk took every call";
    Disk().Free();

    form->close();
    EXPECT_EQ(HistCallsStore()->Unsaved().count, 0u);
    EXPECT_EQ(StoredLines(), before + kCalls);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->findChild<QMessageBox*>(QStringLiteral("HistLostAtCloseBox")), nullptr);
}

// The program's end (an ending signal) waits for nobody: what the close cannot save is logged and
// written to standard error, and the window closes at once.
TEST_F(MainFormFullDiskTest, AtTheProgramsEndWhatCannotBeSavedIsOnlyWrittenDownAndTheWindowCloses)
{
    if (!Disk().Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << Disk().Why();
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    AppKeyValStore settings;
    testing::internal::CaptureStderr();
    const std::size_t lost = EndCallsOnAFullDiskAndClose(*form, true);
    const std::string terminal = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->findChildren<QMessageBox*>().isEmpty());
    EXPECT_NE(terminal.find("unable to save the settings (" + std::string(std::strerror(ENOSPC)) + ")"),
              std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find(std::to_string(lost) + " finished call(s) could not be saved in the call history"),
              std::string::npos)
        << terminal;
    Disk().Free();
}

TEST_F(MainFormDispatchTest, TheMyCallsPaneReportsOpenAndCloseTheDialPad)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(dialPad_, nullptr);
    struct Step {
        std::uint32_t message;
        std::uint32_t callId;
        std::uint8_t dialling;
        bool open;  // afterwards
    };
    const Step steps[] = {
        {DialPadParams::kCallAdded, 7, 0, false},   // not dialling
        {DialPadParams::kCallAdded, 7, 1, true},    // dialling: the pad opens
        {DialPadParams::kCallChanged, 8, 1, true},  // another call: still the first's pad
        {DialPadParams::kCallChanged, 8, 0, true},  {DialPadParams::kCallChanged, 7, 0, false},  // stopped dialling
        {DialPadParams::kCallChanged, 7, 1, true},  {DialPadParams::kCallRemoved, 8, 0, true},
        {DialPadParams::kCallRemoved, 7, 0, false},  // ended
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.message << " call " << s.callId);
        ASSERT_TRUE(platform::PostMessage(form->Handle(), s.message, 0,
                                          reinterpret_cast<platform::LPARAM>(new DialPadParams{s.callId, s.dialling})));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialPad_->IsOpen() == s.open; }, kPatienceMs));
        if (s.open) {
            EXPECT_EQ(dialPad_->CallId(), 7u);
        }
    }
}

// The pane's heap records still queued when the window goes are freed with it (LeakSanitizer
// reports them otherwise).
TEST_F(MainFormDispatchTest, DialPadRecordsStillQueuedWhenTheWindowGoesAreFreed)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    for (const std::uint32_t message :
         {DialPadParams::kCallAdded, DialPadParams::kCallChanged, DialPadParams::kCallRemoved}) {
        ASSERT_TRUE(platform::PostMessage(form->Handle(), message, 0,
                                          reinterpret_cast<platform::LPARAM>(new DialPadParams{7, 1})));
    }
    form_.reset();
    QCoreApplication::sendPostedEvents();
}

// ---- Recordings ------------------------------------------------------------------------------

TEST_F(MainFormDispatchTest, AFailedRecordingStopsRecordingAndTellsTheUserASuccessIsOnlyLogged)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    constexpr std::uint32_t kCall = 0x00E20030;
    reports_.NewCall(kCall, "ca1", "Nora Quist", "5550142", "", false, false, 0, 2, platform::BootClockSeconds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MyCalls().FindCall(kCall) != nullptr; }, kPatienceMs));
    MyCall& call = *form->MyCalls().FindCall(kCall);
    const std::string callText = call.GetCallerIDText();
    // The stop-recording command runs on what is selected.
    PhoneCtrlCmdr commander;
    Selection selected;
    commander->AddCmdParam(&selected, kOwnerMyCalls, 91);

    call.CaptureEnded(1, "");
    ASSERT_TRUE(WaitForDebug("RecCallHasEnded(): success, " + callText + ", "));
    EXPECT_EQ(form->OpenChildDialogs(), 0u);
    EXPECT_EQ(selected.recordOffs, 0);

    call.CaptureEnded(2, "/tmp/rec/2024-01-02+03-04+001.wav");
    ASSERT_TRUE(
        WaitForDebug("RecCallHasEnded(): file system error, " + callText + ", /tmp/rec/2024-01-02+03-04+001.wav"));
    EXPECT_EQ(selected.recordOffs, 1) << "recording stopped";
    auto* dialog = form->findChild<TCallRecErrForm*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->WarningText().contains(QStringLiteral("/tmp/rec/2024-01-02+03-04+001.wav")));
    dialog->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->OpenChildDialogs() == 0; }, kPatienceMs));
    commander->RemoveCmdParam(&selected, kOwnerMyCalls, 91);
}

// ---- Start-up checks -----------------------------------------------------------------------

// Every recording of the run would fail with a box of its own when the folder cannot take files;
// the start opens the recording options with the message at once instead.
struct RecordingFolderCase {
    const char* name;
    const char* folder;  // under a fresh folder holding the file "a-file"
    bool optionsOpen;
};
// The case's own words in the test's description, not the bytes of its pointers.
void PrintTo(const RecordingFolderCase& c, std::ostream* out)
{
    *out << c.folder << (c.optionsOpen ? ": options open" : ": no options");
}

class RecordingFolderAtStart : public MainFormDispatchTest,
                               public ::testing::WithParamInterface<RecordingFolderCase> {};

TEST_P(RecordingFolderAtStart, OpensTheOptionsOnlyForAFolderThatCannotTakeRecordings)
{
    ScopedTempFolder place;
    WriteFileText(place.File("a-file"), "");
    const std::string folder = place.File(GetParam().folder);
    CallRecOpts()->SetAudioFileFolderPath(folder);
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<TCallRecOptsForm*>() != nullptr, GetParam().optionsOpen);
    EXPECT_EQ(form->OpenChildDialogs(), GetParam().optionsOpen ? 1u : 0u);
    if (!GetParam().optionsOpen) {
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(MainForm, RecordingFolderAtStart,
                         ::testing::Values(RecordingFolderCase{"AFile", "a-file", true},
                                           RecordingFolderCase{"AFolderUnderAFile", "a-file/deeper", true},
                                           RecordingFolderCase{"AMissingFolder", "made/deeper", false}),
                         [](const ::testing::TestParamInfo<RecordingFolderCase>& test) {
                             return std::string(test.param.name);
                         });

// A server whose busy-lamp key does not read still gives a working window; the user learns that
// the (secured) busy lamps will not show.
TEST_F(MainFormDispatchTest, ABusyLampKeyThatDoesNotReadWarnsAndTheWindowStarts)
{
    TMainForm* form = Open([this] { site_.Server().SetFault("bad-blf-secret"); });
    ASSERT_NE(form, nullptr) << "the window started";
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("BlfKeyInvalidBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), Shipped("MNFRM_BlfKeyInvalid"));
    EXPECT_EQ(CountLogged(DataDir(), "Main", "Warn",
                          "TMainForm::startBLFListening(): no valid BLF SiteKey -- busy lamps will not show"),
              1);
    box->accept();
}

// ---- Records without a window to act on them ----------------------------------------------------

// Every record-carrying message, with an id under which no record is stored.
const std::uint32_t kRecordMessages[] = {
    kCmdrMsgRmCmdParam,
    kCmdrMsgAddCmdParam,
    kCmdrMsgUpdatedValidCmds,
    kCmdrMsgUpdatedDialNumber,
    0x8031,
    0x8032,
    0x8033,
    0x8034,
    0x8035,
    0x8036,
    0x8037,
    0x8060,
    0x8062,
    0x8063,
    0x80C1,
    0x80C2,
    0x80C3,
    0x80F1,
};

TEST_F(MainFormDispatchTest, AnIdWithoutARecordDoesNothing)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    QCoreApplication::sendPostedEvents();
    const std::size_t mark = journal_.size();
    const std::string log = LogFileText(DataDir());
    for (const std::uint32_t message : kRecordMessages)
        for (const platform::LPARAM id : {platform::LPARAM{0}, platform::LPARAM{0x7FFFFFF0}})
            form->DispatchWorkerMessage(message, 0, id);
    EXPECT_EQ(Since(mark), Journal{});
    EXPECT_EQ(LogFileText(DataDir()), log) << "nothing logged";
    EXPECT_TRUE(form->IsActive());
    EXPECT_EQ(form->OpenChildDialogs(), 0u);
}

// The phone link's manager outlives the window: a report of each kind, posted to a window that is
// not active, is taken out of the manager's store (and so freed) when it arrives.
TEST(MainFormInactiveReports, EveryPhoneReportReachingAnInactiveWindowIsTaken)
{
    ScopedDataHome home;
    TMainForm form(nullptr, MainFormPanes{});
    PhoneControlCBMgr callbacks(kFirstReportId);
    form.SetPhoneControlCBMgr(&callbacks);
    ASSERT_TRUE(callbacks.SetMainWindow(form.Handle()));
    callbacks.Shutdown(2);
    callbacks.NewCall(0x00E20001, "ca1", "Nora Quist", "5550142", "", false, false, 0, 5, 0);
    callbacks.CallEnded(0x00E20001, 0);
    callbacks.CallerIDUpdate("ca1", 0x00E20001, "5550142", "Nora Quist");
    callbacks.CallStateUpdate(0x00E20001, "ca1", 2, 0);
    callbacks.VoiceMessagesUpdate("ca1", 3, 1);
    callbacks.TimeUpdate(0);
    ASSERT_FALSE(form.IsActive());
    QCoreApplication::sendPostedEvents();
    for (std::uint32_t id = kFirstReportId; id < kFirstReportId + 7; ++id)
        EXPECT_EQ(callbacks.TakeMsg(id), nullptr) << "record " << id << " is still stored";
    EXPECT_EQ(form.findChild<QMessageBox*>(), nullptr) << "an inactive window shows nothing";
    EXPECT_EQ(form.findChild<TTimeWarningForm*>(), nullptr);
    callbacks.ClearMainWindow();
}

// Reports that the window's own managers post while it closes: the window takes nothing after
// its close, and the managers free what they still hold (LeakSanitizer tells otherwise); the phone
// link's records are taken when their messages arrive.
TEST_F(MainFormDispatchTest, ReportsPostedJustBeforeTheCloseAreFreed)
{
    TMainForm* form = Open();
    ASSERT_NE(form, nullptr);
    QCoreApplication::sendPostedEvents();
    PhoneCtrlCmdr commander;
    Selection selected;
    commander->AddCmdParam(&selected, kOwnerExtensions, 81);  // 0x8004 and 0x8002
    HCStore::HCall call;
    call.id = HistCallsStore()->GetNextID();
    call.name = "Nora Quist";
    HistCallsStore()->Add(call);  // 0x80C1
    reports_.NewCall(0x00E20020, "ca1", "Nora Quist", "5550142", "", false, false, 0, 5, 0);
    reports_.VoiceMessagesUpdate("ca1", 1, 1);

    form->close();
    ASSERT_FALSE(form->IsActive());
    const std::size_t mark = journal_.size();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Since(mark), Journal{}) << "no pane hears of them";
    EXPECT_EQ(form->MyCalls().Count(), 0u);
    EXPECT_FALSE(form->DialNumberPresent());
    EXPECT_EQ(reports_.TakeMsg(kFirstReportId), nullptr);
    EXPECT_EQ(reports_.TakeMsg(kFirstReportId + 1), nullptr);
    EXPECT_FALSE(LoggedDebug("PCP Callback[Voice Messages Update] appearance ca1 -- new[1] -- total[1]"));
    commander->RemoveCmdParam(&selected, kOwnerExtensions, 81);
}

}  // namespace
