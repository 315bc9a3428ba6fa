/*
 * Checks the call-queue element: the commands it offers and the texts it shows. It also checks the
 * waiting count and longest wait taken from call-queue busy-lamp records, the distribution type,
 * and the comparators. The CallQsTest fixture supplies the PC clock now_, the server's current
 * time ServerNow(), and NewErrors, which returns each logged line once under its tag.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "tests/directory/CallQsTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

class CallQTest : public CallQsTest {
protected:
    // A record of the queue's node with calls waiting since the server time.
    static CallQBLF Waiting(std::int64_t since, int count, int state = 2)
    {
        // Every record is for node 600. State 2 is the state in which the count and the stamp
        // stand for waiting calls.
        return {.nodeId = 600, .state = state, .waitStart = since, .waitCount = count};
    }

    // Name, answer dial string and number, in that order. Answering uses "*600", while dialling
    // and blind transfer use "600".
    CallQ queue_{"Sales", "*600", "600"};
};

TEST_F(CallQTest, OffersAnswerOnlyWhileCallsWaitAndDialAndTransferAlways)
{
    EXPECT_FALSE(queue_.CanAnswer());
    EXPECT_TRUE(queue_.CanDialNumber());
    EXPECT_TRUE(queue_.SupportsBlindXfr());
    EXPECT_TRUE(queue_.CanPerformDefaultAction());
    EXPECT_FALSE(queue_.CanIntercom());
    EXPECT_FALSE(queue_.CanTransfer());
    EXPECT_FALSE(queue_.CanEnd());

    // The count is 0 and then 2. Only Answer follows the count; the dial and transfer strings stay
    // the number.
    for (const int count : {0, 2}) {
        queue_.UpdateBLF(Waiting(ServerNow(), count));
        EXPECT_EQ(queue_.CanAnswer(), count != 0) << count;
        std::string number;
        EXPECT_TRUE(queue_.GetDialNumber(number));
        EXPECT_EQ(number, "600");
        EXPECT_EQ(queue_.GetBlindXfrDialString(), "600");
    }
}

TEST_F(CallQTest, FavouriteAndDescriptionTexts)
{
    EXPECT_EQ(queue_.GetFavInfo(), "Call Queue");
    EXPECT_EQ(queue_.GetFavName(), "Sales");
    EXPECT_EQ(queue_.GetCmdParamID(), queue_.GetID());
    EXPECT_TRUE(queue_.IsCmdParamID(queue_.GetID()));
    EXPECT_FALSE(queue_.IsCmdParamID(queue_.GetID() + 1));
    EXPECT_EQ(queue_.GetDescription(), "extension[600]");
    EXPECT_EQ(queue_.GetAnswerDialString(), "*600");
    EXPECT_EQ(queue_.GetNumber(), "600");
}

// Every command the phone would carry out is refused by the unconnected phone control, so each
// line tells which path ran.
TEST_F(CallQTest, CommandsLogOneLinePerFailureWithItsReason)
{
    StationCallApp appearance("ca1", "");
    DialString digits;
    CommandParam other;

    // With no calls waiting, Answer fails at its state check, before the phone control is asked.
    EXPECT_FALSE(queue_.Answer());
    EXPECT_EQ(NewErrors("CallQ"), Lines{"Answer extension[600] FAILED -- not currently in answerable state"});
    // Neither a DialString nor a bare CommandParam is a StationCallApp, so both fail with the same
    // reason.
    EXPECT_FALSE(queue_.DialNumber(digits));
    EXPECT_FALSE(queue_.DialNumber(other));
    EXPECT_EQ(NewErrors("CallQ"), (Lines{"DialNumber extension[600] FAILED -- SAIDCmdParam not a StationCallApp",
                                         "DialNumber extension[600] FAILED -- SAIDCmdParam not a StationCallApp"}));
    EXPECT_FALSE(queue_.DialNumber(appearance));
    EXPECT_EQ(NewErrors("CallQ"), Lines{"DialNumber extension[600] FAILED -- not authenticated"});

    // Idle: the default action calls the queue.
    EXPECT_FALSE(queue_.PerformDefaultAction());
    EXPECT_EQ(NewErrors("CallQ"),
              (Lines{"DialNumber extension[600] FAILED -- not authenticated",
                     "PerformDefaultAction extension[600] FAILED -- underlying dial commmand failed."}));

    // With calls waiting it takes the longest-waiting one.
    queue_.UpdateBLF(Waiting(ServerNow(), 1));
    EXPECT_FALSE(queue_.Answer());
    EXPECT_EQ(NewErrors("CallQ"), Lines{"Answer extension[600] FAILED -- not authenticated"});
    EXPECT_FALSE(queue_.PerformDefaultAction());
    EXPECT_EQ(NewErrors("CallQ"),
              (Lines{"Answer extension[600] FAILED -- not authenticated",
                     "PerformDefaultAction extension[600] FAILED -- underlying answer command failed."}));
}

// One step of a queue's busy-lamp history: the PC clock moves on, a record may arrive, and the
// queue then shows its count and longest wait.
struct WaitStep {
    const char* what;
    std::int64_t advance;  // seconds the clock moves before the step
    bool record;           // whether a record arrives
    int state;
    std::int64_t stampBehind;  // the record's stamp: this many seconds before the server's now
    int count;
    bool changed;
    int waitingCount;
    const char* waitText;
};

TEST_F(CallQTest, WaitingCountAndLongestWaitFollowTheRecords)
{
    // Step two's stamp lies 300 s before server now and shows 5:00. Five seconds on, a stamp 305 s
    // back is the same stamp, so nothing changes and the wait reads 5:05. After 3720 s more the
    // wait is 4025 s, shown as 1:07:05. A caller stamped 40 s later has waited 3985 s, shown as
    // 1:06:25.
    const WaitStep steps[] = {
        {"idle at start", 0, false, 0, 0, 0, false, 0, ""},
        {"first seen with calls already waiting: their wait by the server's stamp", 0, true, 2, 300, 3, true, 3,
         "5:00"},
        {"the same record again", 5, true, 2, 305, 3, false, 3, "5:05"},
        {"counts up on the clock", 3720, false, 0, 0, 0, false, 3, "1:07:05"},
        {"only the count changes", 0, true, 2, 4025, 2, true, 2, "1:07:05"},
        {"the next caller waits longest: his own wait", 0, true, 2, 3985, 2, true, 2, "1:06:25"},
        {"another state empties the queue", 10, true, 0, 3995, 2, true, 0, ""},
        {"state 0 again is no change", 10, true, 0, 0, 0, false, 0, ""},
        {"calls again, seen to begin: from 0:00", 10, true, 2, 50, 1, true, 1, "0:00"},
        {"the next caller, who rang 20 s later, waits longest: 20 s less", 30, true, 2, 60, 1, true, 1, "0:10"},
        {"a stamp with no call shows no wait", 20, true, 2, 70, 0, true, 0, ""},
        {"calls without a stamp show no wait", 20, true, 2, -1, 2, true, 2, ""},
        {"and no wait as time goes on", 600, false, 0, 0, 0, false, 2, ""},
        {"the stamp arrives: the wait starts at 0:00", 0, true, 2, 30, 2, true, 2, "0:00"},
    };
    // After an idle spell, new calls show from 0:00 on the PC clock whatever their stamp. A later
    // stamp then shifts the wait: 30 s on, a stamp 20 s later leaves 0:10. A count of 0 or a
    // missing stamp gives an empty text.
    for (const WaitStep& step : steps) {
        SCOPED_TRACE(step.what);
        now_ += step.advance;
        if (step.record) {
            // A negative distance stands for the stamp 0.
            const std::int64_t stamp = step.state == 2 && step.stampBehind >= 0 ? ServerNow() - step.stampBehind : 0;
            EXPECT_EQ(queue_.UpdateBLF(Waiting(stamp, step.count, step.state)), step.changed);
        }
        EXPECT_EQ(queue_.GetWaitingCount(), step.waitingCount);
        EXPECT_EQ(queue_.GetLongestWaitText(), step.waitText);
    }
}

TEST_F(CallQTest, ARecordOutsideStateTwoCarriesNoCallsWhateverItsValues)
{
    // The state-1 record still carries 3 calls and a stamp, yet it empties the queue, so the drop
    // from 3 to 0 is reported as a change.
    EXPECT_TRUE(queue_.UpdateBLF(Waiting(ServerNow(), 3)));
    EXPECT_TRUE(queue_.UpdateBLF(Waiting(ServerNow(), 3, 1)));
    EXPECT_EQ(queue_.GetWaitingCount(), 0);
    EXPECT_EQ(queue_.GetWaitStamp(), 0);
    EXPECT_FALSE(queue_.CanAnswer());
}

TEST_F(CallQTest, DistributionTextsAndRingAll)
{
    const struct {
        int type;  // -1: never set
        const char* text;
        bool ringAll;
    } cases[] = {
        {-1, "Unknown", false},     {0, "Ring all", true}, {1, "Linear priority", false}, {2, "Round robin", false},
        {3, "Longest idle", false}, {4, "Unknown", false}, {255, "Unknown", false},
    };
    // Types 0 to 3 have their own texts, and only type 0 rings all. Any other value, or no value
    // set, reads Unknown. A fresh queue for each case keeps one type from carrying over.
    for (const auto& c : cases) {
        CallQ queue("Q", "*1", "1");
        if (c.type >= 0)
            queue.SetDistributionType(static_cast<std::uint8_t>(c.type));
        EXPECT_EQ(queue.GetDistributionTypeText(), c.text) << c.type;
        EXPECT_EQ(queue.IsRingAll(), c.ringAll) << c.type;
    }
    EXPECT_EQ(queue_.GetACDQueueID(), CallQ::kUnknownAcdQueueId);
}

// The names of the queues in the order the comparator sorts them.
std::string Sorted(std::vector<CallQ*> queues, bool (*less)(const CallQ*, const CallQ*))
{
    std::stable_sort(queues.begin(), queues.end(), less);
    std::string names;
    for (const CallQ* queue : queues)
        names += queue->GetName() + " ";
    return names;
}

TEST_F(CallQTest, ComparatorsKeepQueuesWithoutWaitingCallsLast)
{
    CallQ idle("idle", "", "1");
    CallQ longest("Longest", "", "2");
    CallQ recent("recent", "", "3");
    longest.UpdateBLF(Waiting(ServerNow() - 600, 4));
    recent.UpdateBLF(Waiting(ServerNow() - 10, 1));
    idle.SetDistributionType(1);
    longest.SetDistributionType(3);
    recent.SetDistributionType(0);
    const std::vector<CallQ*> queues = {&idle, &recent, &longest};

    // Longest waits 600 s and recent waits 10 s, while idle has no calls. The wait comparators put
    // idle last in both directions, but the count comparators sort its 0 as the smallest count.
    // The distribution types are recent 0, idle 1 and Longest 3.
    EXPECT_EQ(Sorted(queues, CallQ::LessByWait), "Longest recent idle ");
    EXPECT_EQ(Sorted(queues, CallQ::GreaterByWait), "recent Longest idle ");
    EXPECT_EQ(Sorted(queues, CallQ::LessByName), "idle Longest recent ");
    EXPECT_EQ(Sorted(queues, CallQ::GreaterByName), "recent Longest idle ");
    EXPECT_EQ(Sorted(queues, CallQ::LessByWaitingCount), "idle recent Longest ");
    EXPECT_EQ(Sorted(queues, CallQ::GreaterByWaitingCount), "Longest recent idle ");
    EXPECT_EQ(Sorted(queues, CallQ::LessByDistribution), "recent idle Longest ");
    EXPECT_EQ(Sorted(queues, CallQ::GreaterByDistribution), "Longest idle recent ");
}

}  // namespace
