/*
 * Checks the call-monitor element and its master list. A monitor's waiting count comes from
 * call-monitor busy-lamp records. That count decides whether Answer is offered and whether the
 * default action picks up or dials. Failures write lines that NewErrors reads back by tag.
 * PhoneCtrlCmdr_impl holds the selected monitor, so its Answer bit follows the records.
 * CallMonsMaster builds monitors from configuration, routes records to them by node ID and tells
 * viewers about whole lists and about single monitors whose count changed.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsMaster.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/directory/ElementTestEnv.h"

namespace {

using CallMonTest = ElementTest;

// The bit of GetAvailableCommands that this file reads as Answer.
constexpr std::uint32_t kCommandAnswer = 1;

// The call-monitors tab as the model sees it: each call as one line.
class RecordingCallMonsViewer : public CallMonsViewer {
public:
    // A whole-list notification records the numbers. A single-monitor notification records the
    // number and the waiting count at the moment of the call.
    void CallMonsChanged(const std::vector<CallMon*>& callMons) override
    {
        std::string line = "list";
        for (const CallMon* callMon : callMons) {
            line += " " + callMon->GetNumber();
        }
        calls.push_back(line);
    }
    void CallMonChanged(CallMon* callMon) override
    {
        calls.push_back("changed " + callMon->GetNumber() + " waiting " + std::to_string(callMon->GetWaitingCount()));
    }
    std::vector<std::string> calls;
};

TEST_F(CallMonTest, WaitingCountFollowsTheBusyLampRecords)
{
    CallMon monitor("Sales", "400");
    struct Step {
        int state;
        int callCount;
        std::int32_t waiting;
        bool changed;
    };
    // Applied in order: each step starts from the one before.
    const Step steps[] = {
        {1, 3, 3, true},   // calls wait
        {1, 3, 3, false},  // the same record again
        {2, 5, 0, true},   // a count outside state 1 means nobody waits
        {1, 0, 0, false},  // state 1 without calls is idle too
        {1, 1, 1, true},  {0, 4, 0, true},
    };
    // The waiting count equals the record's call count only in state 1 and is 0 otherwise, and
    // UpdateBLF returns true only when that count changes. For example, state 2 with 5 calls drops
    // the count from 3 to 0 (true), and state 1 with 0 calls then keeps it at 0 (false).
    for (const Step& step : steps) {
        const std::string what = "state " + std::to_string(step.state) + " count " + std::to_string(step.callCount);
        EXPECT_EQ(monitor.UpdateBLF(CallMonBLF{7, step.state, step.callCount}), step.changed) << what;
        EXPECT_EQ(monitor.GetWaitingCount(), step.waiting) << what;
        EXPECT_EQ(monitor.CanAnswer(), step.waiting != 0) << what;
        // Dialling and the default action never depend on the count.
        EXPECT_TRUE(monitor.CanDialNumber()) << what;
        EXPECT_TRUE(monitor.CanPerformDefaultAction()) << what;
    }
}

TEST_F(CallMonTest, NumbersTextsAndFavouriteFace)
{
    CallMon monitor("Sales", "400");
    std::string dialNumber;
    EXPECT_TRUE(monitor.GetDialNumber(dialNumber));
    EXPECT_EQ(dialNumber, "400");
    EXPECT_EQ(monitor.GetBlindXfrDialString(), "400");
    EXPECT_TRUE(monitor.SupportsBlindXfr());
    // The pickup string puts the fixture configuration's prefix before the number. After
    // LoadConfig with empty text, a new monitor's pickup string is the bare number.
    EXPECT_EQ(monitor.GetPickupDialString(), "88400");
    EXPECT_EQ(monitor.GetDescription(), "extension[400]");
    EXPECT_EQ(monitor.GetFavInfo(), "Call Monitor");
    EXPECT_EQ(monitor.GetFavName(), "Sales");
    EXPECT_TRUE(monitor.IsCmdParamID(monitor.GetID()));
    EXPECT_EQ(monitor.GetCmdParamID(), monitor.GetID());

    monitor.UpdateBLF(CallMonBLF{7, 1, 2});
    // The copy keeps the ID and the waiting count of 2 set by the record above.
    const CallMon copy(monitor);
    EXPECT_EQ(copy.GetID(), monitor.GetID());
    EXPECT_EQ(copy.GetWaitingCount(), 2);

    LoadConfig("");
    EXPECT_EQ(CallMon("Desk", "401").GetPickupDialString(), "401");
}

TEST_F(CallMonTest, FailedOperationsLogTheirLines)
{
    CallMon idle("Sales", "400");
    CallMon waiting("Desk", "401");
    // With 2 calls waiting, this monitor's Answer passes its state check and reaches the phone
    // link, which refuses it. The idle monitor fails at the check with its own reason.
    waiting.UpdateBLF(CallMonBLF{8, 1, 2});
    CallMon other("Other", "402");
    StationCallApp appearance("ca1", "");

    struct Case {
        const char* what;
        bool result;
        std::vector<std::string> lines;
    };
    // Braced lists run in order, so the lines come back in the order of the cases.
    const Case cases[] = {
        {"answer with nobody waiting",
         idle.Answer(),
         {"Answer extension[400] FAILED -- not currently in answerable state"}},
        {"a pickup the phone link refuses", waiting.Answer(), {"Answer extension[401] FAILED -- not authenticated"}},
        {"a parameter that is not a call appearance",
         idle.DialNumber(other),
         {"DialNumber extension[400] FAILED -- SAIDCmdParam not a StationCallApp"}},
        {"a dial the phone link refuses",
         idle.DialNumber(appearance),
         {"DialNumber extension[400] FAILED -- not authenticated"}},
        {"the default action with nobody waiting dials",
         idle.PerformDefaultAction(),
         {"DialNumber extension[400] FAILED -- not authenticated",
          "PerformDefaultAction extension[400] FAILED -- underlying dial commmand failed."}},
        {"the default action with calls waiting picks up",
         waiting.PerformDefaultAction(),
         {"Answer extension[401] FAILED -- not authenticated",
          "PerformDefaultAction extension[401] FAILED -- underlying answer command failed."}},
    };
    // PerformDefaultAction answers when calls wait and dials otherwise, so each of its cases logs
    // the underlying command's line before its own.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    EXPECT_EQ(NewErrors("CallMon"), expected);
}

TEST_F(CallMonTest, ComparatorsOrderNamesIgnoringCaseAndCountsAsNumbers)
{
    CallMon sales("Sales", "400");
    CallMon accounts("accounts", "401");
    CallMon salesLower("sales", "402");
    sales.UpdateBLF(CallMonBLF{1, 1, 5});
    accounts.UpdateBLF(CallMonBLF{2, 1, 2});

    struct Case {
        const char* what;
        bool (*compare)(const CallMon*, const CallMon*);
        const CallMon* first;
        const CallMon* second;
        bool expected;
    };
    // Names compare ignoring case, so Sales and sales are equal and neither is less. Counts
    // compare as numbers: accounts (2) comes before Sales (5), and the idle sales (0) comes before
    // accounts.
    const Case cases[] = {
        {"accounts before Sales, case ignored", CallMon::LessByName, &accounts, &sales, true},
        {"Sales not before accounts", CallMon::LessByName, &sales, &accounts, false},
        {"names equal but for case", CallMon::LessByName, &sales, &salesLower, false},
        {"descending names", CallMon::GreaterByName, &sales, &accounts, true},
        {"fewer waiting first", CallMon::LessByWaiting, &accounts, &sales, true},
        {"idle before waiting", CallMon::LessByWaiting, &salesLower, &accounts, true},
        {"more waiting first", CallMon::GreaterByWaiting, &sales, &accounts, true},
        {"equal counts", CallMon::GreaterByWaiting, &sales, &sales, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compare(c.first, c.second), c.expected) << c.what;
    }
}

TEST_F(CallMonTest, SelectedMonitorOffersAnswerWhileCallsWait)
{
    CallMon monitor("Sales", "400");
    PhoneCtrlCmdr_impl commander;
    // The monitor is selected before any record arrives, and later records that reach the monitor
    // still change the commander's answer.
    commander.AddCmdParam(&monitor, 6, monitor.GetID());
    EXPECT_EQ(commander.GetAvailableCommands() & kCommandAnswer, 0u);
    monitor.UpdateBLF(CallMonBLF{7, 1, 1});
    EXPECT_EQ(commander.GetAvailableCommands() & kCommandAnswer, kCommandAnswer);
    monitor.UpdateBLF(CallMonBLF{7, 0, 0});
    EXPECT_EQ(commander.GetAvailableCommands() & kCommandAnswer, 0u);
}

TEST_F(CallMonTest, MasterListsByIdAndTellsChangedCountsOnce)
{
    // CfgCallMonitor gives the node ID, name and number. The list comes out by ID, Sales (20)
    // before Desk (30), although Desk is configured first. The second record with ID 20 is
    // dropped, so 499 never appears.
    const CfgCallMonitor desk{30, "Desk", "401"};
    const CfgCallMonitor sales{20, "Sales", "400"};
    const CfgCallMonitor sameId{20, "Duplicate", "499"};
    CallMonsMaster master;
    RecordingCallMonsViewer viewer;
    master.AddViewer(&viewer);
    master.AddViewer(&viewer);
    master.Populate({&desk, &sales, &sameId});
    // Only the first record for 20 and the last one for 30 change a waiting count, so only those
    // two produce a changed call. ID 99 matches no monitor, and a state-2 record leaves Desk at 0.
    master.UpdateBLFNodes({
        CallMonBLF{20, 1, 2},  // changed
        CallMonBLF{99, 1, 4},  // not a monitor of the configuration
        CallMonBLF{20, 1, 2},  // the same again
        CallMonBLF{30, 2, 9},  // idle stays idle
        CallMonBLF{30, 1, 1},
    });
    const std::vector<std::string> expected = {"list 400 401", "changed 400 waiting 2", "changed 401 waiting 1"};
    EXPECT_EQ(viewer.calls, expected);

    RecordingCallMonsViewer removed;
    master.AddViewer(&removed);
    master.RemoveViewer(&removed);
    // After Clear no monitor has ID 20, so the record reaches no viewer.
    master.Clear();
    master.UpdateBLFNodes({CallMonBLF{20, 1, 5}});
    EXPECT_EQ(viewer.calls.size(), expected.size());
    EXPECT_TRUE(removed.calls.empty());
}

TEST_F(CallMonTest, MasterTellsAnEmptyRepopulationOnlyWhenMonitorsWereShown)
{
    const CfgCallMonitor sales{20, "Sales", "400"};
    CallMonsMaster master;
    RecordingCallMonsViewer viewer;
    master.AddViewer(&viewer);
    // An empty list is not reported while nothing has been shown. Once a monitor has been listed,
    // an empty Populate is reported as a bare "list".
    master.Populate({});
    EXPECT_TRUE(viewer.calls.empty());
    master.Populate({&sales});
    // The viewer must drop the deleted monitor.
    master.Populate({});
    const std::vector<std::string> expected = {"list 400", "list"};
    EXPECT_EQ(viewer.calls, expected);
}

}  // namespace
