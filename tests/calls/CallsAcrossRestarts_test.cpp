#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"
#include "tests/calls/OwnCallsRecorders.h"
#include "tests/calls/OwnCallsTestEnv.h"

namespace {

using mycall::kActive;
using mycall::kInbound;
using mycall::kOnHold;
using mycall::kOutbound;
using mycall::kRecording;
using mycall::kRinging;

constexpr std::uint32_t kOtherCallId = 0x10000002;

// A day at the desk with the program closed and started again while the phone's calls go on. The
// calendar (now_) and the boot clock (boot_) both run; the phone reports a call it already had
// with its age, as the existing-call sync does.
class CallsAcrossRestartsTest : public OwnCallsTest {
protected:
    CallsAcrossRestartsTest() { history_->SetCallback(&historyReports_); }
    ~CallsAcrossRestartsTest() override { history_->ClearCallback(); }

    // A new call the phone reports now.
    MyCall::PhoneCallReport NewCall(std::uint8_t state, std::uint32_t callId = kCallId) const
    {
        MyCall::PhoneCallReport report = Report(state, 0, callId);
        report.mark = boot_;
        return report;
    }
    // A call the phone had when the link came up: its state and its age in seconds.
    MyCall::PhoneCallReport SyncedCall(std::uint8_t state, std::int64_t age, std::uint32_t callId = kCallId) const
    {
        MyCall::PhoneCallReport report = NewCall(state, callId);
        report.mark = boot_ - age;
        return report;
    }

    EventList events_;
    HistCallsStore history_;
    RecordingHistory historyReports_{events_};
};

struct SyncedState {
    std::uint8_t state;
    std::uint8_t direction;
    bool answered;
};

// The phone gives no answer time for a call it already had: one past its answer (held, talking,
// recording) counts as answered from its start, the arrival less its age; a ringing one is missed,
// dated at its start.
TEST_F(CallsAcrossRestartsTest, ACallSyncedPastItsAnswerEntersTheHistoryAsAnsweredFromItsStart)
{
    for (const SyncedState synced : {SyncedState{kOnHold, kInbound, true}, SyncedState{kActive, kInbound, true},
                                     SyncedState{kRecording, kInbound, true}, SyncedState{kRinging, kInbound, false},
                                     SyncedState{kActive, kOutbound, true}}) {
        SCOPED_TRACE(std::to_string(synced.state) + (synced.direction == kOutbound ? " outbound" : " inbound"));
        const std::int64_t arrival = now_;
        const std::size_t before = History().size();
        {
            MyCall::PhoneCallReport report = SyncedCall(synced.state, 40);
            report.direction = synced.direction;
            MyCall call(report, nullptr, SteppableClocks());
            EXPECT_EQ(call.IsAnswered(), synced.answered);
            Pass(20);
        }
        // An outgoing call the phone had while talking got past its dialling: it belongs there too.
        ASSERT_EQ(History().size(), before + 1);
        const HCStore::HCall line = History().back();
        EXPECT_EQ(line.outbound, synced.direction);
        EXPECT_EQ(line.start, arrival - 40);
        EXPECT_EQ(line.answered, synced.answered);
        EXPECT_EQ(line.duration, synced.answered ? 60 : 0);
    }
}

// Calls that ring on across restarts of the program: each keeps one line, never a second or a
// third, with its true start, answered or missed as it was, and its length running to the end the
// program saw.
TEST_F(CallsAcrossRestartsTest, ACallLeftAtThePhoneAtTheCloseKeepsOneLineThroughTheRestarts)
{
    const std::int64_t firstRings = now_;
    {
        MyCallsMaster firstRun(SteppableClocks());
        firstRun.NewCall(NewCall(kRinging));
        Pass(5);
        firstRun.UpdateCallState(kCallId, "ca1", kActive, boot_);
        Pass(10);
        firstRun.NewCall(NewCall(kRinging, kOtherCallId));
        Pass(15);
        firstRun.Clear();
    }
    // Written at the close, as before: nothing is lost if the program is not started again.
    ASSERT_EQ(History().size(), 2u);
    EXPECT_EQ(History()[0].duration, 25);
    EXPECT_FALSE(History()[1].answered);

    // Closed for a while (the boot clock of a rebooted PC starts again), then a run that is
    // itself closed while the calls go on: the first call put on hold, the second still ringing.
    Pass(30);
    boot_ = 500;
    {
        MyCallsMaster secondRun(SteppableClocks());
        secondRun.NewCall(SyncedCall(kOnHold, 60));
        secondRun.NewCall(SyncedCall(kRinging, 45, kOtherCallId));
        Pass(10);
        secondRun.Clear();
    }
    ASSERT_EQ(History().size(), 2u);

    Pass(20);
    events_.clear();
    MyCallsMaster thirdRun(SteppableClocks());
    thirdRun.NewCall(SyncedCall(kOnHold, 90));
    thirdRun.NewCall(SyncedCall(kRinging, 75, kOtherCallId));
    Pass(5);
    thirdRun.UpdateCallState(kOtherCallId, "ca1", kActive, boot_);
    Pass(7);
    thirdRun.CallEnded(kCallId);
    thirdRun.CallEnded(kOtherCallId);

    const std::vector<HCStore::HCall> history = History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].id, 1);
    EXPECT_EQ(history[0].start, firstRings + 5);
    EXPECT_TRUE(history[0].answered);
    EXPECT_EQ(history[0].duration, 10 + 15 + 30 + 10 + 20 + 5 + 7);
    EXPECT_EQ(history[1].id, 2);
    EXPECT_TRUE(history[1].answered);
    EXPECT_EQ(history[1].start, firstRings + 15 + 15 + 30 + 10 + 20 + 5);
    EXPECT_EQ(history[1].duration, 7);
    // The history tab hears of each line's change.
    EXPECT_EQ(events_, (EventList{"history cut 1", "history 1 Bob", "history cut 2", "history 2 Bob"}));
}

// The phone's call ids come round again after the phone restarts: a later call with the id of one
// left open at the close, begun at another time, is a call of its own with a line of its own.
TEST_F(CallsAcrossRestartsTest, ALaterCallWithTheIdOfOneLeftOpenGetsALineOfItsOwn)
{
    {
        MyCallsMaster firstRun(SteppableClocks());
        firstRun.NewCall(NewCall(kActive));
        Pass(30);
        firstRun.Clear();
    }
    Pass(120);
    MyCallsMaster secondRun(SteppableClocks());
    secondRun.NewCall(SyncedCall(kRinging, 3));
    Pass(4);
    secondRun.CallEnded(kCallId);
    const std::vector<HCStore::HCall> history = History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].duration, 30);
    EXPECT_FALSE(history[1].answered);
}

// A run that heard the phone's calls and closes with none forgets the calls an earlier close left
// there.
TEST_F(CallsAcrossRestartsTest, ACloseWithoutCallsForgetsTheCallsOfTheCloseBefore)
{
    {
        MyCallsMaster firstRun(SteppableClocks());
        firstRun.NewCall(NewCall(kRinging));
        firstRun.Clear();
    }
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    EXPECT_EQ(LoadHistOpenCalls(folder, now_).size(), 1u);
    {
        MyCallsMaster secondRun(SteppableClocks());
        secondRun.PhoneCallsHeard();
        secondRun.Clear();
    }
    EXPECT_TRUE(LoadHistOpenCalls(folder, now_).empty());
}

// A continued call keeps the start its line was written with: neither the phone's whole-second
// count of the call's age nor a step of the calendar while the program was closed re-dates it,
// whether the call was answered before the first close or is answered later.
TEST_F(CallsAcrossRestartsTest, AContinuedCallKeepsItsLinesStartThroughStepsAndRounding)
{
    for (const bool answeredAtFirstClose : {true, false}) {
        SCOPED_TRACE(answeredAtFirstClose ? "answered at the first close" : "ringing at the first close");
        const std::int64_t rings = now_;
        const std::size_t before = History().size();
        {
            MyCallsMaster firstRun(SteppableClocks());
            firstRun.NewCall(NewCall(kRinging));
            Pass(5);
            if (answeredAtFirstClose)
                firstRun.UpdateCallState(kCallId, "ca1", kActive, boot_);
            Pass(10);
            firstRun.Clear();
        }
        ASSERT_EQ(History().size(), before + 1);
        const std::int64_t start = History().back().start;
        EXPECT_EQ(start, answeredAtFirstClose ? rings + 5 : rings);

        // Closed for 20 s while the calendar was stepped 4 s ahead; the phone counts the call's
        // 35 s as 34.
        Pass(20);
        now_ += 4;
        {
            MyCallsMaster secondRun(SteppableClocks());
            secondRun.NewCall(SyncedCall(answeredAtFirstClose ? kActive : kRinging, 34));
            Pass(10);
            secondRun.Clear();
        }
        ASSERT_EQ(History().size(), before + 1);
        EXPECT_EQ(History().back().start, start);

        // And 3 s back, the age counted one second long.
        Pass(5);
        now_ -= 3;
        MyCallsMaster thirdRun(SteppableClocks());
        thirdRun.NewCall(SyncedCall(answeredAtFirstClose ? kActive : kRinging, 51));
        Pass(3);
        thirdRun.CallEnded(kCallId);
        ASSERT_EQ(History().size(), before + 1);
        EXPECT_EQ(History().back().start, start);
        EXPECT_EQ(History().back().answered, answeredAtFirstClose);
    }
}

// The calendar stepped between a call's start and its answer: the line the close wrote holds the
// answer's date, and the next run still finds it the call's own and keeps one line.
TEST_F(CallsAcrossRestartsTest, ACallAnsweredAfterACalendarStepKeepsOneLine)
{
    std::int64_t answered = 0;
    {
        MyCallsMaster firstRun(SteppableClocks());
        firstRun.NewCall(NewCall(kRinging));
        Pass(5);
        now_ += 6;
        firstRun.UpdateCallState(kCallId, "ca1", kActive, boot_);
        answered = now_;
        Pass(10);
        firstRun.Clear();
    }
    Pass(20);
    MyCallsMaster secondRun(SteppableClocks());
    secondRun.NewCall(SyncedCall(kActive, 35));
    Pass(3);
    secondRun.CallEnded(kCallId);
    const std::vector<HCStore::HCall> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].start, answered);
    EXPECT_EQ(history[0].duration, 10 + 20 + 3);
}

}  // namespace
