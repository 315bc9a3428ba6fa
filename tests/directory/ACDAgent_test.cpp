/*
 * Tests for ACDAgent. An agent's state, its queue masks and its state time come first from ACD
 * status entries, given through the constructor and UpdateACDQueueStatus. Busy-lamp records given
 * to UpdateBLF then change them, and UpdateBLF returns whether anything changed. Queue ids map to
 * bits of a 32-bit mask through AcdQueueBit, while the node's masks cover only queues 0 to 15.
 * Duration texts count from the state time on the fixture's clock: now_ is advanced to move time.
 * The static comparators are checked by sorting one shared vector in place.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "tests/directory/CallQsTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
// The node is passed to the agent as the string "700" and put into records as a number.
constexpr std::uint32_t kNode = 700;

class ACDAgentTest : public CallQsTest {
protected:
    // An agent whose one queue entry (queue 0) carries a port, as the ACD status lists it.
    std::unique_ptr<ACDAgent> Agent(std::uint8_t status, std::int32_t servicing = -1, std::int32_t queueId = 0)
    {
        // The status time is ServerNow() - 90, so a fresh agent shows a 90-second duration.
        // Example: an idle agent shows "1:30".
        return std::make_unique<ACDAgent>("301", "Ann", std::to_string(kNode), status,
                                          static_cast<std::uint32_t>(ServerNow() - 90), queueId, servicing);
    }

    // The node defaults to the agent's own node. Passing another node id models a record from a
    // different phone.
    static ACDBLF Record(std::uint8_t state, std::uint32_t loggedIn, std::uint32_t active, std::uint32_t node = kNode)
    {
        return {.nodeId = static_cast<int>(node),
                .agentExt = "301",
                .agentState = state,
                .loggedInMask = loggedIn,
                .activeMask = active};
    }
};

// State 2 is idle and state 4 is wrap-up whatever the masks say. State 1 depends on the masks: no
// logged-in bit means logged out, logged-in bits with no active bit mean busy, and any active bit
// means active. Example: {1, 3, 2} is active. Every other state value, 0, 3 or 9, means logged
// out.
TEST(ACDAgentStates, BusyLampRecordMapsToAnAgentState)
{
    const struct {
        std::uint8_t state;
        std::uint32_t loggedIn;
        std::uint32_t active;
        ACDAgent::State expected;
    } cases[] = {
        {2, 0, 0, ACDAgent::kIdle},
        {2, 1, 4, ACDAgent::kIdle},  // idle whatever the masks
        {4, 0, 0, ACDAgent::kWrapUp},
        {4, 3, 1, ACDAgent::kWrapUp},
        {1, 0, 1, ACDAgent::kLoggedOut},
        {3, 1, 1, ACDAgent::kLoggedOut},  // 3: the node's state changed
        {0, 1, 0, ACDAgent::kLoggedOut},
        {9, 1, 1, ACDAgent::kLoggedOut},
        {1, 3, 0, ACDAgent::kBusy},
        {1, 3, 2, ACDAgent::kActive},
        {1, 0xFFFF, 0x8000, ACDAgent::kActive},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ACDAgent::MapBLFState(c.state, c.loggedIn, c.active), c.expected)
            << int(c.state) << " " << c.loggedIn << " " << c.active;
    }
}

// The derivation from both inputs: the ACD status entry the agent was made from, then one
// busy-lamp record, and what the agent shows afterwards.
TEST_F(ACDAgentTest, StateFollowsTheAcdStatusAndThenTheBusyLamp)
{
    // changed is UpdateBLF's return value. A change of active mask alone, with the state
    // unchanged, returns false and keeps the old mask. A new logged-in mask returns true but does
    // not restamp the time. A record from another node counts only when the agent is logged in
    // there.
    const struct {
        const char* what;
        std::uint8_t status;
        std::int32_t servicing;
        ACDAgent::State fromStatus;
        std::uint32_t loggedInFromStatus;
        std::uint32_t activeFromStatus;
        ACDBLF record;
        bool changed;
        ACDAgent::State state;
        std::uint32_t loggedIn;
        std::uint32_t active;
        bool markedHere;  // the state time is this client's mark of the change, not the status's server time
    } cases[] = {
        {"idle, then busy on its node", 2, -1, ACDAgent::kIdle, 1, 0, Record(1, 3, 0), true, ACDAgent::kBusy, 3, 0,
         true},
        {"idle, then logged out on its node", 2, -1, ACDAgent::kIdle, 1, 0, Record(1, 0, 0), true, ACDAgent::kLoggedOut,
         0, 0, true},
        {"servicing queue 3 is active", 1, 3, ACDAgent::kActive, 1, 8, Record(1, 1, 8), false, ACDAgent::kActive, 1, 8,
         false},
        {"busy without a queue", 1, -1, ACDAgent::kBusy, 1, 0, Record(1, 1, 0), false, ACDAgent::kBusy, 1, 0, false},
        {"active, then only a new active mask: no change", 1, 3, ACDAgent::kActive, 1, 8, Record(1, 1, 2), false,
         ACDAgent::kActive, 1, 8, false},
        {"same state, new logged-in mask", 2, -1, ACDAgent::kIdle, 1, 0, Record(2, 5, 0), true, ACDAgent::kIdle, 5, 0,
         false},
        {"active, then wrap-up keeps the served queue", 1, 3, ACDAgent::kActive, 1, 8, Record(4, 1, 0), true,
         ACDAgent::kWrapUp, 1, 8, true},
        {"active, then idle clears it", 1, 3, ACDAgent::kActive, 1, 8, Record(2, 1, 8), true, ACDAgent::kIdle, 1, 0,
         true},
        {"idle, then active takes the record's queues", 2, -1, ACDAgent::kIdle, 1, 0, Record(1, 1, 4), true,
         ACDAgent::kActive, 1, 4, true},
        {"not logged in to the queue", 3, -1, ACDAgent::kLoggedOut, 0, 0, Record(2, 1, 0), true, ACDAgent::kIdle, 1, 0,
         true},
        {"another node, logged out there: ignored", 2, -1, ACDAgent::kIdle, 1, 0, Record(1, 0, 0, 701), false,
         ACDAgent::kIdle, 1, 0, false},
        {"another node, logged in there: taken over", 2, -1, ACDAgent::kIdle, 1, 0, Record(2, 2, 0, 701), true,
         ACDAgent::kIdle, 2, 0, true},
        {"wrap-up from the status", 4, -1, ACDAgent::kWrapUp, 1, 0, Record(4, 1, 0), false, ACDAgent::kWrapUp, 1, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto agent = Agent(c.status, c.servicing);
        // An entry of a queue the agent is not logged in to gives no state time.
        const std::optional<RunningSince> fromStatus =
            c.status == 3 ? std::nullopt : std::optional(RunningSince::ServerTime(ServerNow() - 90));
        EXPECT_EQ(agent->GetState(), c.fromStatus);
        EXPECT_EQ(agent->GetLoggedInMask(), c.loggedInFromStatus);
        EXPECT_EQ(agent->GetActiveQueueMask(), c.activeFromStatus);
        EXPECT_EQ(agent->GetNodeId(), kNode);
        EXPECT_EQ(agent->GetStateSince(), fromStatus);

        // Moving 7 seconds ahead makes a time stamped by the busy lamp, BootMark(now_), differ
        // from the status's server time.
        now_ += 7;
        EXPECT_EQ(agent->UpdateBLF(c.record), c.changed);
        EXPECT_EQ(agent->GetState(), c.state);
        EXPECT_EQ(agent->GetLoggedInMask(), c.loggedIn);
        EXPECT_EQ(agent->GetActiveQueueMask(), c.active);
        // The node id follows the record when the record comes from the agent's own node or when
        // the update changed the agent. Otherwise the agent stays on kNode.
        EXPECT_EQ(agent->GetNodeId(), static_cast<std::uint32_t>(c.record.nodeId) == kNode || c.changed
                                          ? static_cast<std::uint32_t>(c.record.nodeId)
                                          : kNode);
        EXPECT_EQ(agent->GetStateSince(), c.markedHere ? RunningSince::BootMark(now_) : fromStatus);
        // The queue mask holds bit 0 from construction, and no busy-lamp record alters it.
        EXPECT_EQ(agent->GetQueueMask(), 1u) << "the queues seen never change";
    }
}

// Queue 19 has a bit in the agent's masks but none in the node's 16-bit ones: what the agent shows
// for it comes from the ACD status and the node's state, never from the node's masks.
TEST_F(ACDAgentTest, AQueueAbove15KeepsWhatTheAcdStatusSaidThroughTheBusyLamp)
{
    constexpr std::uint32_t kQueue5 = 1u << 5;
    constexpr std::uint32_t kQueue19 = 1u << 19;
    // Idle in queue 5, then servicing queue 19 as the status's last entry says.
    const auto agent = Agent(2, -1, 5);
    // Status 1 servicing queue 19 makes the agent active there. Its logged-in mask becomes the
    // bits for 5 and 19, and its active mask bit 19.
    agent->UpdateACDQueueStatus(std::to_string(kNode), 1, static_cast<std::uint32_t>(ServerNow() - 90), 19, 19);
    ASSERT_EQ(agent->GetState(), ACDAgent::kActive);

    const struct {
        const char* what;
        ACDBLF record;
        bool changed;
        const char* in5;
        const char* in19;
        const char* duration19;
        std::uint32_t loggedIn;
        std::uint32_t active;
    } steps[] = {
        {"the node's masks lack queue 19", Record(1, kQueue5, 0), false, "Active", "Active", "1:37", kQueue5 | kQueue19,
         kQueue19},
        {"wrap-up keeps the queue just served", Record(4, kQueue5, 0), true, "Wrap-up", "Wrap-up", "0:00",
         kQueue5 | kQueue19, kQueue19},
        // Busy, or active in queue 19 again: only a queue the node carries can say which.
        {"on a call after wrap-up", Record(1, kQueue5, 0), true, "Busy", "Busy", "0:00", kQueue5 | kQueue19, 0},
        {"idle", Record(2, kQueue5, 0), true, "Idle", "Idle", "0:00", kQueue5 | kQueue19, 0},
        {"logged out of queue 5, still in 19", Record(1, 0, 0), true, "Logged out", "Busy", "0:00", kQueue19, 0},
        {"logged out of every queue", Record(0, 0, 0), true, "Logged out", "Logged out", "", 0, 0},
        {"logged in again: queue 19 is its queue again", Record(2, kQueue5, 0), true, "Idle", "Idle", "0:00",
         kQueue5 | kQueue19, 0},
    };
    // Each step adds 7 seconds. A restamped state therefore always reads "0:00", because it is
    // measured at the same now_.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        now_ += 7;
        EXPECT_EQ(agent->UpdateBLF(step.record), step.changed);
        EXPECT_EQ(agent->GetStateText(5), step.in5);
        EXPECT_EQ(agent->GetStateText(19), step.in19);
        EXPECT_EQ(agent->GetDurationText(19), step.duration19);
        EXPECT_EQ(agent->GetLoggedInMask(), step.loggedIn);
        EXPECT_EQ(agent->GetActiveQueueMask(), step.active);
    }
}

// An agent logs in at another phone: the new node says it is idle there, and the old node says it
// logged out. The node's 16-bit masks carry no bit for queue 19, so for that queue the agent's own
// queues say where it is logged in.
TEST_F(ACDAgentTest, AnAgentOfQueuesAbove15FollowsItsMoveToAnotherNode)
{
    constexpr std::uint32_t kQueue5 = 1u << 5;
    constexpr std::uint32_t kQueue19 = 1u << 19;
    // 701: the agent's new phone is on the node right after its old one.
    constexpr std::uint32_t kNewNode = kNode + 1;
    const struct {
        const char* what;
        std::vector<std::int32_t> queues;
        std::uint32_t newNodeMask;  // the new node's logged-in mask
    } cases[] = {
        {"queue 19 only", {19}, 0},
        {"queues 5 and 19", {5, 19}, kQueue5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The agent is built on its first queue. Then each queue gets an idle status entry on the
        // old node, so bit 19 is set in its own masks.
        const auto agent = Agent(2, -1, c.queues.front());
        for (const std::int32_t queue : c.queues) {
            agent->UpdateACDQueueStatus(std::to_string(kNode), 2, static_cast<std::uint32_t>(ServerNow() - 90), queue,
                                        -1);
        }
        now_ += 7;
        // Idle at the new node counts as a change and moves the agent there. The later logged-out
        // record from kNode, the default node, is then ignored and returns false.
        EXPECT_TRUE(agent->UpdateBLF(Record(2, c.newNodeMask, 0, kNewNode))) << "idle at the new node";
        EXPECT_EQ(agent->GetNodeId(), kNewNode);
        EXPECT_FALSE(agent->UpdateBLF(Record(0, 0, 0))) << "logged out at the old node";
        EXPECT_EQ(agent->GetNodeId(), kNewNode);
        EXPECT_EQ(agent->GetState(), ACDAgent::kIdle);
        // The logged-in mask is the new node's mask plus bit 19, which comes from the agent's own
        // queues. Example: kQueue5 | kQueue19.
        EXPECT_EQ(agent->GetLoggedInMask(), (c.newNodeMask | kQueue19));
        EXPECT_EQ(agent->GetStateText(19), "Idle");
        EXPECT_EQ(agent->GetDurationText(19), "0:00");
    }
}

TEST_F(ACDAgentTest, QueueEntriesCollectTheMasksOfAllTheAgentsQueues)
{
    // Queues 0 and 2 of the status: idle in 0, not logged in to 2.
    ACDAgent agent("301", "Ann", "700", 2, 1000, 0, -1);
    agent.UpdateACDQueueStatus("700", 3, 2000, 2, -1);
    // 5 = bit 0 (queue 0) | bit 2 (queue 2). Only bit 0 is logged in, because status 3 for queue 2
    // means not logged in.
    EXPECT_EQ(agent.GetQueueMask(), 5u);
    EXPECT_EQ(agent.GetLoggedInMask(), 1u);
    EXPECT_EQ(agent.GetState(), ACDAgent::kIdle);
    EXPECT_EQ(agent.GetStateSince(), RunningSince::ServerTime(1000)) << "a queue it is not in sets no time";
    EXPECT_EQ(agent.GetStateText(0), "Idle");
    EXPECT_EQ(agent.GetStateText(2), "Logged out");
    EXPECT_EQ(agent.GetDurationText(2), "");

    // An entry without a port only says the agent belongs to the queue.
    agent.UpdateACDQueueStatus("", 1, 3000, 4, 4);
    // 21 = 1 | 4 | 16, so queue 4 joins the queue mask. Because the entry's node is empty, status
    // 1 servicing 4 sets neither a logged-in bit nor an active bit.
    EXPECT_EQ(agent.GetQueueMask(), 21u);
    EXPECT_EQ(agent.GetLoggedInMask(), 1u);
    EXPECT_EQ(agent.GetActiveQueueMask(), 0u);
    EXPECT_EQ(agent.GetStateSince(), RunningSince::ServerTime(1000));

    // The three-argument constructor leaves node 0 and no state time. Its queue id 3 gives the
    // mask 8.
    ACDAgent byName("302", "Bob", 3);
    EXPECT_EQ(byName.GetNodeId(), 0u);
    EXPECT_EQ(byName.GetQueueMask(), 8u);
    EXPECT_FALSE(byName.GetStateSince());
}

TEST_F(ACDAgentTest, AnAgentKnownByNameGetsItsNodeFromItsFirstLoggedInRecord)
{
    // The first record has no logged-in bit, so it changes nothing. The second has one, so it sets
    // the node to 700 and makes the agent active.
    ACDAgent agent("301", "Ann", 0);
    EXPECT_FALSE(agent.UpdateBLF(Record(2, 0, 0)));
    EXPECT_EQ(agent.GetNodeId(), 0u);
    EXPECT_TRUE(agent.UpdateBLF(Record(1, 1, 1)));
    EXPECT_EQ(agent.GetNodeId(), kNode);
    EXPECT_EQ(agent.GetState(), ACDAgent::kActive);
    EXPECT_EQ(agent.GetStateText(0), "Active");
}

TEST_F(ACDAgentTest, QueueIdsOutsideTheMaskNeverSetABit)
{
    // Negative ids and ids of 32 or more give bit 0. The agent built with such an id has empty
    // masks and reads "Logged out".
    for (const std::int32_t id : {-1, -32, 32, 33, 64, 1000}) {
        EXPECT_EQ(AcdQueueBit(id), 0u) << id;
        ACDAgent agent("301", "Ann", "700", 1, 1000, id, id);
        EXPECT_EQ(agent.GetQueueMask(), 0u) << id;
        EXPECT_EQ(agent.GetLoggedInMask(), 0u) << id;
        EXPECT_EQ(agent.GetActiveQueueMask(), 0u) << id;
        EXPECT_EQ(agent.GetStateText(id), "Logged out") << id;
    }
    EXPECT_EQ(AcdQueueBit(0), 1u);
    EXPECT_EQ(AcdQueueBit(31), 0x80000000u);
}

// Status 200 appears in the log as -56, that is 200 - 256, so the value is printed as a signed
// 8-bit number. Status 0 is reported as invalid as well.
TEST_F(ACDAgentTest, AnInvalidStatusIsLoggedAndLogsTheAgentOut)
{
    for (const std::uint8_t status : {7, 200, 0}) {
        const auto agent = Agent(status);
        EXPECT_EQ(agent->GetState(), ACDAgent::kLoggedOut) << int(status);
    }
    EXPECT_EQ(NewErrors("ACDAgent"), (Lines{"ACDAgent::UpdateACDQueueStatus(): Invalid agentBlfState=7",
                                            "ACDAgent::UpdateACDQueueStatus(): Invalid agentBlfState=-56",
                                            "ACDAgent::UpdateACDQueueStatus(): Invalid agentBlfState=0"}));
}

TEST_F(ACDAgentTest, DurationCountsOnTheServersClockUntilTheBusyLampTakesOver)
{
    const auto agent = Agent(2);
    // Durations read minutes:seconds, and hours:minutes:seconds past an hour. Example: 90 + 3600
    // seconds reads "1:01:30".
    EXPECT_EQ(agent->GetDurationText(0), "1:30") << "90 s since the status's last change, by the server's clock";
    now_ += 3600;
    EXPECT_EQ(agent->GetDurationText(0), "1:01:30");

    // Busy on its node restamps the state. From then on the duration counts from now_: 65 seconds
    // later it reads "1:05".
    ASSERT_TRUE(agent->UpdateBLF(Record(1, 1, 0)));
    EXPECT_EQ(agent->GetDurationText(0), "0:00") << "the change is stamped with the server's time now";
    now_ += 65;
    EXPECT_EQ(agent->GetDurationText(0), "1:05");
    EXPECT_EQ(agent->GetDurationText(1), "") << "not logged in to queue 1";
}

// A state time equal to or later than the server's now reads "0:00" rather than a negative time.
// Five seconds in the past reads "0:05".
TEST_F(ACDAgentTest, AStateChangeStampedAheadOfTheServersTimeShowsNoTimeYet)
{
    const struct {
        std::int64_t ahead;
        const char* text;
    } cases[] = {{1, "0:00"}, {5, "0:00"}, {3600, "0:00"}, {0, "0:00"}, {-5, "0:05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        const ACDAgent agent("301", "Ann", std::to_string(kNode), 2, static_cast<std::uint32_t>(ServerNow() + c.ahead),
                             0, -1);
        EXPECT_EQ(agent.GetDurationText(0), c.text);
    }
}

// The comment fields show each agent's status and servicing queue. The time values are 500, 100,
// 300 and 200.
TEST_F(ACDAgentTest, ComparatorsOrderByNameStateTimeAndActiveQueues)
{
    ACDAgent ann("301", "Ann", "701", 1, 500, 0, 2);       // active in queue 2, mask 4
    ACDAgent bob("302", "Bob", "702", 2, 100, 0, -1);      // idle
    ACDAgent annie("303", "Annie", "703", 1, 300, 0, 31);  // active in queue 31: negative as signed
    ACDAgent lower("304", "ann", "704", 4, 200, 0, -1);
    std::vector<const ACDAgent*> agents = {&bob, &annie, &lower, &ann};
    // Every call sorts the same vector in place with stable_sort. Ties therefore keep the order
    // left by the previous sort. Example: ann and Bob both have active mask 0, so
    // LessByActiveQueues keeps ann ahead of Bob as GreaterByStateTime left them.
    const auto sorted = [&](bool (*less)(const ACDAgent*, const ACDAgent*)) {
        std::stable_sort(agents.begin(), agents.end(), less);
        std::string names;
        for (const ACDAgent* agent : agents)
            names += agent->GetName() + " ";
        return names;
    };
    // Names compare case-sensitively, with uppercase letters before lowercase, so "ann" comes
    // after "Bob".
    EXPECT_EQ(sorted(ACDAgent::LessByName), "Ann Annie Bob ann ");
    EXPECT_EQ(sorted(ACDAgent::GreaterByName), "ann Bob Annie Ann ");
    // Ascending by the status time: 100, 200, 300 and 500.
    EXPECT_EQ(sorted(ACDAgent::LessByStateTime), "Bob ann Annie Ann ");
    EXPECT_EQ(sorted(ACDAgent::GreaterByStateTime), "Ann Annie ann Bob ");
    // Annie's active mask has bit 31 set, which is negative as signed, so she sorts first. Ann's
    // mask is 4, so she sorts last.
    EXPECT_EQ(sorted(ACDAgent::LessByActiveQueues), "Annie ann Bob Ann ");
    // The two status-1 agents come first, then idle Bob, then ann in wrap-up. Annie and Ann keep
    // the order left by the previous sort.
    EXPECT_EQ(sorted(ACDAgent::LessByState), "Annie Ann Bob ann ");
    EXPECT_EQ(sorted(ACDAgent::GreaterByState), "ann Bob Annie Ann ");
}

}  // namespace
