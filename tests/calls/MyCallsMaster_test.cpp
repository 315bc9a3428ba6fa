/*
 * Tests MyCallsMaster by driving it with phone reports, busy-lamp orbit nodes and clears, then
 * checking what it tells its listeners. The fixture wires the history store, the recording reports
 * and a viewer into one shared event list. Each test takes that list through Events(), which
 * empties it, so each check sees only what the steps since the last check produced. OrbitNode
 * builds a busy-lamp node by encoding a record and decoding it the same way a received packet
 * would be. Log checks read new lines through NewLogLines, whose first call throws away earlier
 * output.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/calls/OwnCallsRecorders.h"
#include "tests/calls/OwnCallsTestEnv.h"
#include "tests/recording/CaptureTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// kOrbit and kOtherOrbit are in the parking orbits the fixture configures, and kUnknownOrbit is
// not, so nodes on it must be ignored.
constexpr std::uint16_t kOrbit = 9;
constexpr std::uint16_t kOtherOrbit = 10;
constexpr std::uint16_t kUnknownOrbit = 11;

// A parking-orbit node as the busy-lamp field reports it.
BLFNodeInfo OrbitNode(std::uint16_t orbit, std::uint8_t state, std::optional<std::uint16_t> parkedBy,
                      const std::string& number = "", const std::string& name = "", std::uint32_t parkTime = 0)
{
    using namespace blftest;
    // Each field is appended only when given, so an empty text, no parkedBy or a zero park time
    // leaves that tag out of the record entirely. The "without texts" and "without time" cases
    // depend on this.
    Bytes tlvs;
    if (!number.empty())
        tlvs = Cat({tlvs, TextTlv(1, number)});
    if (!name.empty())
        tlvs = Cat({tlvs, TextTlv(2, name)});
    if (parkedBy)
        tlvs = Cat({tlvs, Tlv(7, BE16(*parkedBy))});
    if (parkTime != 0)
        tlvs = Cat({tlvs, Tlv(8, BE32(parkTime))});
    const Bytes record = NodeRecord(orbit, state, tlvs);
    BLFNodeInfo node(orbit);
    bool changed = false;
    // A record that fails to decode fails the test instead of quietly returning a blank node. The
    // changed flag is not used here.
    EXPECT_TRUE(node.DecodePacket(record.data(), record.size(), changed));
    return node;
}

class MyCallsMasterTest : public OwnCallsTest {
protected:
    // Callbacks and the viewer are registered before anything else, so every later model call is
    // recorded.
    MyCallsMasterTest()
    {
        history_->SetCallback(&historyReports_);
        model_.SetCallback(&recordings_);
        model_.AddViewer(&viewer_);
        model_.SetParkingOrbits({&orbit701_, &orbit702_, &duplicate_});
    }
    // Clear runs here while events_ and the recorders still exist, because member destructors run
    // only after this body. Their events simply go into a list nobody checks.
    ~MyCallsMasterTest() override
    {
        model_.Clear();
        history_->ClearCallback();
    }

    // The events since the last call.
    EventList Events()
    {
        EventList taken;
        // The swap hands back everything collected and leaves events_ empty for the next step.
        taken.swap(events_);
        return taken;
    }

    EventList events_;
    HistCallsStore history_;
    RecordingHistory historyReports_{events_};
    RecordingReports recordings_{&events_};
    RecordingViewer viewer_{events_};
    CfgParkingOrbit orbit701_{kOrbit, "701"};
    CfgParkingOrbit orbit702_{kOtherOrbit, "702"};
    CfgParkingOrbit duplicate_{kOrbit, "799"};  // a repeated id keeps its first text
    // model_ is declared last, so the history store, recorders and orbits it uses are all built
    // before it.
    MyCallsMaster model_{Clock()};
};

// A call appearance whose extension field holds no number names no own extension.
TEST_F(MyCallsMasterTest, OwnExtensionsAreTheNumericExtensionsOfTheCallAppearances)
{
    // The expected order follows the order of the call appearances.
    EXPECT_EQ(model_.OwnExtensions(), (std::vector<std::int32_t>{201, 202}));
}

TEST_F(MyCallsMasterTest, NewCallIsAddedOnceAndARepeatedReportUpdatesIt)
{
    model_.NewCall(Report(5));
    EXPECT_EQ(Events(), EventList{"added PCP call[0x10000001]"});

    // Report(2) uses the same default id as Report(5), so this counts as a repeat and not a second
    // call. The entry keeps its single slot and takes the new state and caller name.
    MyCall::PhoneCallReport again = Report(2);
    again.callerName = "Robert";
    model_.NewCall(again);
    EXPECT_EQ(Events(), EventList{"changed PCP call[0x10000001]"});
    ASSERT_EQ(model_.Count(), 1u);
    EXPECT_EQ(model_.FindCall(kCallId)->GetState(), 2);
    EXPECT_EQ(model_.FindCall(kCallId)->GetCallerIDText(), "Robert (301)");
}

TEST_F(MyCallsMasterTest, UpdatesOfAListedCallChangeItAndTellTheViewers)
{
    model_.NewCall(Report(5));
    Events();
    // Moving to "ca2" with state 1 is expected to show the call as held on that appearance's
    // description.
    model_.UpdateCallerID(kCallId, "ca2", "Dave", "303");
    model_.UpdateCallState(kCallId, "ca2", 1, now_ + 5);
    EXPECT_EQ(Events(), (EventList{"changed PCP call[0x10000001]", "changed PCP call[0x10000001]"}));
    const MyCall* call = model_.FindCall(kCallId);
    EXPECT_EQ(call->GetCallerIDText(), "Dave (303)");
    EXPECT_EQ(call->Appearance(), "Held: Desc Two");
}

TEST_F(MyCallsMasterTest, UpdatesOfAnUnlistedCallAreLoggedAndTellNobody)
{
    // This first call discards earlier log output so the check below sees only these calls' lines.
    // 268435457 is 0x10000001 in decimal. CallEnded is expected to add no Debug line.
    NewLogLines("MyCall", "Debug");
    model_.UpdateCallState(0x10000001, "ca1", 2, now_);
    model_.UpdateCallerID(0x10000001, "ca1", "Ann", "201");
    model_.CallEnded(0x10000001);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(NewLogLines("MyCall", "Debug"),
              (Lines{"MyCallsMaster::UpdateCallState() failed to find my call with callID 268435457",
                     "MyCallsMaster::UpdateCallerID() failed to find my call with callID 268435457"}));
}

// The viewers hear of the removal while the call is whole, then the recording's end is
// reported, then the call enters the history.
TEST_F(MyCallsMasterTest, EndedCallIsRemovedThenReportedThenWrittenToHistory)
{
    model_.NewCall(Report(2));
    model_.FindCall(kCallId)->RecordOn();
    Events();
    const std::string recording = OnlyFile(RecordingFolder());
    // Moving the calendar on by 30 seconds gives a history duration of 30.
    now_ += 30;
    model_.CallEnded(kCallId);
    // The recording got no audio: its end is a failure.
    EXPECT_EQ(Events(), (EventList{"removed PCP call[0x10000001] Bob (301)",
                                   "recording 3 Bob (301) [" + recording + "]", "history 1 Bob"}));
    EXPECT_EQ(model_.Count(), 0u);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].duration, 30);
}

// The model gives its calls both clocks: a step of the calendar while a call runs changes neither
// the running time nor the history's length, and the history's start stays a calendar time.
TEST_F(MyCallsMasterTest, ACalendarStepDuringACallChangesNoLength)
{
    // The test builds its own model on steppable clocks so the calendar can jump without the boot
    // clock moving.
    MyCallsMaster model(SteppableClocks());
    MyCall::PhoneCallReport ringing = Report(5);
    ringing.mark = boot_;
    model.NewCall(ringing);
    Pass(2);
    model.UpdateCallState(kCallId, "ca1", 2, boot_);
    Pass(3);
    // A two-hour calendar step between the 3 and 4 seconds that pass after the answer. The
    // expected length of 7 is 3 plus 4, and the start counts only the 2 seconds before the answer.
    now_ += 7200;
    Pass(4);
    EXPECT_EQ(model.FindCall(kCallId)->GetDurationText(), "0:07");
    model.CallEnded(kCallId);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].start, kStart + 2);
    EXPECT_EQ(History()[0].duration, 7);
}

TEST_F(MyCallsMasterTest, ViewerRegisteredTwiceHearsTwiceUntilRemoved)
{
    // This is the second registration of the same viewer. The single RemoveViewer below silences
    // both.
    model_.AddViewer(&viewer_);
    model_.NewCall(Report(5));
    EXPECT_EQ(Events(), (EventList{"added PCP call[0x10000001]", "added PCP call[0x10000001]"}));
    model_.RemoveViewer(&viewer_);
    model_.UpdateCallState(kCallId, "ca1", 2, now_);
    EXPECT_TRUE(Events().empty());
}

TEST_F(MyCallsMasterTest, ParkedCallsFollowTheOrbitNodes)
{
    struct Step {
        const char* what;
        BLFNodeInfo node;
        EventList events;
    };
    // The park time is sent as an unsigned 32-bit value, so this reported time must fit in it.
    const std::int64_t reportedParkTime = kStart - 500;
    // A parked call exists only while an own extension holds a configured orbit in state 3. A
    // record without texts changes nothing, and a new parked-by extension or a new number counts
    // as a change. Parking by someone else, another state, state 4 or state 0 removes the call. On
    // removal the call's text keeps the last name it had, with the newest number.
    const Step steps[] = {
        {"parked by an own extension", OrbitNode(kOrbit, 3, 201, "302", "Carol"), {"added parked call[ext: 701]"}},
        {"the same orbit without texts", OrbitNode(kOrbit, 3, 201), {}},
        {"the same texts again", OrbitNode(kOrbit, 3, 202, "302", "Carol"), {"changed parked call[ext: 701]"}},
        {"a new caller number", OrbitNode(kOrbit, 3, 201, "303"), {"changed parked call[ext: 701]"}},
        {"parked by someone else", OrbitNode(kOrbit, 3, 305, "303"), {"removed parked call[ext: 701] Carol (303)"}},
        {"parked by an own extension, with time",
         OrbitNode(kOrbit, 3, 202, "304", "", std::uint32_t(reportedParkTime)),
         {"added parked call[ext: 701]"}},
        {"another state changes nothing", OrbitNode(kOrbit, 1, 202), {}},
        {"out of service", OrbitNode(kOrbit, 4, std::nullopt), {"removed parked call[ext: 701] 304"}},
        {"orbit not configured", OrbitNode(kUnknownOrbit, 3, 201, "302"), {}},
        {"no parked-by extension", OrbitNode(kOtherOrbit, 3, std::nullopt, "302", "Carol"), {}},
        {"parked on the other orbit", OrbitNode(kOtherOrbit, 3, 201, "302"), {"added parked call[ext: 702]"}},
        {"idle", OrbitNode(kOtherOrbit, 0, std::nullopt), {"removed parked call[ext: 702] 302"}},
    };
    for (const Step& step : steps) {
        model_.UpdateBLFNodes(step.node);
        EXPECT_EQ(Events(), step.events) << step.what;
        // Steps are matched by their description so that extra checks run only on the two steps
        // that create a parked call.
        if (std::string(step.what) == "parked by an own extension") {
            ASSERT_NE(model_.FindParkedCall(kOrbit), nullptr);
            const MyCall* parked = model_.FindParkedCall(kOrbit);
            EXPECT_EQ(parked->GetParkTime(), 0) << "no park time";
            EXPECT_EQ(parked->GetAnswerMark(), now_) << "no park time: counted from its arrival, on the boot clock";
        }
        if (std::string(step.what) == "parked by an own extension, with time") {
            EXPECT_EQ(model_.FindParkedCall(kOrbit)->GetParkTime(), reportedParkTime);
        }
    }
    EXPECT_TRUE(History().empty()) << "parked calls never enter the history";
}

// An own call parked without a park time counts from its arrival on the boot clock: neither the
// phone's first time report nor a later correction of the server's clock moves it, whichever way
// the PC's calendar is off the server's.
TEST_F(MyCallsMasterTest, AParkedCallWithoutAParkTimeCountsItsTrueAgeWhateverTheTimeReports)
{
    // Both signs of the calendar's offset from the server are tried.
    for (const std::int64_t pcAhead : {7200, -7200}) {
        SCOPED_TRACE(pcAhead);
        // The singleton gets the test's clocks so its server-time reports use the same time as the
        // model.
        ServerTimeDiff::Instance().SetClocks(SteppableClocks());
        MyCallsMaster model(SteppableClocks());
        model.SetParkingOrbits({&orbit701_});
        // This is the server's calendar as seen from a PC running pcAhead seconds ahead.
        const auto serverNow = [&] { return now_ - pcAhead; };

        model.UpdateBLFNodes(OrbitNode(kOrbit, 3, 201, "302", "Carol"));
        const MyCall* parked = model.FindParkedCall(kOrbit);
        ASSERT_NE(parked, nullptr);
        Pass(30);
        EXPECT_EQ(parked->GetDurationText(), "0:30") << "before any time report";
        ServerTimeDiff::Instance().SetServerTime(serverNow());
        EXPECT_EQ(parked->GetDurationText(), "0:30") << "the first report";
        Pass(30);
        // A report that puts the server 30 seconds ahead must leave the boot-clock age at 60
        // seconds, and later at 120.
        ServerTimeDiff::Instance().SetServerTime(serverNow() + 30);
        EXPECT_EQ(parked->GetDurationText(), "1:00") << "a report 30 s off";
        Pass(60);
        EXPECT_EQ(parked->GetDurationText(), "2:00");
        // The model is local to the loop, so it is cleared before the next pass sets up the
        // singleton again.
        model.Clear();
    }
}

TEST_F(MyCallsMasterTest, ClearRemovesEveryCallBeforeDeletingIt)
{
    model_.NewCall(Report(5));
    model_.UpdateBLFNodes(OrbitNode(kOrbit, 3, 201, "302", "Carol"));
    Events();
    model_.Clear();
    // The PCP call is removed and then written to history before the parked call goes. The parked
    // call leaves no history line.
    EXPECT_EQ(Events(), (EventList{"removed PCP call[0x10000001] Bob (301)", "history 1 Bob",
                                   "removed parked call[ext: 701] Carol (302)"}));
    EXPECT_EQ(model_.Count(), 0u);
}

// A failed recording is stopped on its own call, not on whatever happens to be selected.
TEST_F(MyCallsMasterTest, FailedRecordingIsStoppedOnItsOwnCall)
{
    model_.NewCall(Report(14));
    model_.NewCall(Report(14, 0, 0x10000002));
    NewLogLines("MyCall", "Error");
    // Only the named call logs the failed stop. An unknown id such as 0x10000009 logs no error.
    model_.StopFailedRecording(0x10000002);
    model_.StopFailedRecording(0x10000009);
    EXPECT_EQ(NewLogLines("MyCall", "Error"), Lines{"RecordOff PCP call[0x10000002] FAILED -- not authenticated"});
    // After moving to state 2, a second stop on the same call logs nothing.
    model_.UpdateCallState(0x10000002, "ca1", 2, now_);
    model_.StopFailedRecording(0x10000002);
    EXPECT_TRUE(NewLogLines("MyCall", "Error").empty());
}

}  // namespace
