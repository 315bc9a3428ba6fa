/*
 * Tests how the site activity functions change a Site and how those changes show in busy-lamp node
 * states, call states and the ACD status reply. Each test starts from a fresh CallCentre site and
 * applies its steps in order, with each step building on the state the earlier ones left. After
 * each step the test checks a node's state byte and chosen TLVs. Tlv picks one tag's raw bytes out
 * of a node state so that expectations can be written as byte lists.
 */
#include "tools/sim/SiteActivity.h"

#include <gtest/gtest.h>

#include "tools/sim/RpcReplies.h"

namespace dvsim {
namespace {

// Ann is a member of ACD queues 0 and 3 and of queue 20, whose bit does not fit the 16-bit masks.
Site CallCentre()
{
    // Two extensions, one outside line, call queues on nodes 40 and 41, and agents Ann (index 0,
    // node 60) and Bob (index 1, node 61).
    Site site;
    site.extensions = {{.extension = "201", .name = "Ann", .number = "201"},
                       {.extension = "202", .name = "Bob", .number = "202"}};
    site.outsideLines = {{.nodeId = 20, .name = "Main Line", .appearanceName = "L1"}};
    site.callQueues = {{.nodeId = 40, .name = "Sales", .answerDialString = "*40", .number = "400"},
                       {.nodeId = 41, .name = "Support", .answerDialString = "*41", .number = "401"}};
    site.acdAgents = {{.agent = "a1", .displayName = "Ann", .extension = "201", .nodeId = 60},
                      {.agent = "b1", .displayName = "Bob", .extension = "202", .nodeId = 61}};
    // Ann starts logged out in all three queues; Bob is a member of queue 0 alone, with the
    // membership defaults.
    const AcdMembership annOut{.agentIndex = 0, .status = AcdAgentStatus::LoggedOut};
    const auto queue = [](std::int32_t id, NodeId callQueue, std::vector<AcdMembership> members) {
        AcdQueue acd;
        acd.id = id;
        acd.callQueueNodeId = callQueue;
        acd.members = std::move(members);
        return acd;
    };
    // ACD queues 3 and 20 both map to call-queue node 41, so one call-queue node can back several
    // ACD queues.
    site.acdQueues = {queue(0, 40, {annOut, {.agentIndex = 1}}), queue(3, 41, {annOut}), queue(20, 41, {annOut})};
    return site;
}

// Gives the first TLV with the tag, or an empty vector when there is none, so an absent tag
// compares equal to an empty expectation.
std::vector<std::uint8_t> Tlv(const BlfNodeState& state, std::uint8_t tag)
{
    for (const BlfTlv& tlv : state.tlvs) {
        if (tlv.tag == tag)
            return tlv.value;
    }
    return {};
}

TEST(SiteActivity, QueueNodeCarriesTheOldestArrivalAndTheCountWhileCallsWait)
{
    Site site = CallCentre();
    const struct {
        const char* what;
        bool arrive;  // else the longest-waiting call leaves
        std::uint32_t time;
        bool done;
        std::uint8_t state;
        // Traced from the rows, tag 5 holds the oldest waiting call's arrival as four big-endian
        // bytes, then the waiting count in byte 4; bytes 5 and 6 stay 0 in every step here.
        std::vector<std::uint8_t> tag5;
    } steps[] = {
        {"first call", true, 0x65000000, true, 2, {0x65, 0, 0, 0, 1, 0, 0}},
        {"second call", true, 0x65000010, true, 2, {0x65, 0, 0, 0, 2, 0, 0}},
        {"the oldest is taken", false, 0, true, 2, {0x65, 0, 0, 0x10, 1, 0, 0}},
        {"the last is taken", false, 0, true, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"none left to take", false, 0, false, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    // QueueCallLeaves removes the longest-waiting call, so after two arrivals the oldest time
    // moves from 0x65000000 to 0x65000010 and the count drops to 1. With no call waiting, the
    // state returns to 0 and tag 5 is all zeros, and one more leave reports false.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.arrive ? QueueCallArrives(site, 40, step.time) : QueueCallLeaves(site, 40), step.done);
        const BlfNodeState node = CallQueueNodeState(site, 40);
        EXPECT_EQ(node.nodeId, 40);
        EXPECT_EQ(node.state, step.state);
        EXPECT_EQ(Tlv(node, 5), step.tag5);
    }
    // A node id that no call queue has is refused.
    EXPECT_FALSE(QueueCallArrives(site, 99, 1));
}

TEST(SiteActivity, AgentStatusChangesShowInTheAgentNodeAndTheAcdStatus)
{
    Site site = CallCentre();
    const struct {
        const char* what;
        std::int32_t queue;
        AcdAgentStatus status;
        std::int32_t servicing;
        // loggedIn and active are two-byte big-endian masks with one bit per ACD queue id, so
        // queues 0 and 3 give {0, 9}. state is one byte: 1 busy, 2 idle, 4 wrap-up, 0 logged out
        // of every queue.
        std::vector<std::uint8_t> loggedIn, state, active;
    } steps[] = {
        {"logged out everywhere", -1, AcdAgentStatus::LoggedOut, -1, {0, 0}, {0}, {0, 0}},
        {"logs in to queue 0", 0, AcdAgentStatus::Idle, -1, {0, 1}, {2}, {0, 0}},
        {"logs in to queue 3", 3, AcdAgentStatus::Idle, -1, {0, 9}, {2}, {0, 0}},
        {"takes a call of queue 3", 3, AcdAgentStatus::Busy, 3, {0, 9}, {1}, {0, 8}},
        {"wraps up", 3, AcdAgentStatus::WrapUp, -1, {0, 9}, {4}, {0, 0}},
        {"logs in to queue 20, idle in every queue: no bit on the wire",
         20,
         AcdAgentStatus::Idle,
         -1,
         {0, 9},
         {2},
         {0, 0}},
        {"logs out of 0 and 3: idle in queue 20 alone, which no mask bit shows",
         0,
         AcdAgentStatus::LoggedOut,
         -1,
         {0, 0},
         {2},
         {0, 0}},
    };
    // Each change takes the next time from 1001 on, so the times show which step set them: queue
    // 20's idle entry gets 1005 and the two log-outs get 1006.
    std::uint32_t time = 1000;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.queue >= 0) {
            EXPECT_TRUE(SetAgentStatus(site, "201", step.queue, step.status, ++time, step.servicing));
        }
        // The last step also logs out of queue 3 at the same time, leaving Ann only in queue 20,
        // whose bit lies beyond the 16 mask bits, so the masks read zero while the state stays
        // idle.
        if (step.queue == 0 && step.status == AcdAgentStatus::LoggedOut) {
            EXPECT_TRUE(SetAgentStatus(site, "201", 3, AcdAgentStatus::LoggedOut, time));
        }
        const BlfNodeState node = AcdAgentNodeState(site, site.acdAgents[0]);
        EXPECT_EQ(node.nodeId, 60);
        EXPECT_EQ(Tlv(node, 11), step.loggedIn);
        // Tag 12 carries the extension as NUL-terminated text.
        EXPECT_EQ(Tlv(node, 12), (std::vector<std::uint8_t>{'2', '0', '1', 0}));
        EXPECT_EQ(Tlv(node, 13), step.state);
        EXPECT_EQ(Tlv(node, 17), step.active);
    }
    // The ACD status over RPC reports the same memberships.
    const std::string reply = AcdStatusReply(site, {});
    // The reply quotes each list item inside its quoted string, hence the escaped quotes; queue 20
    // still lists Ann as idle since 1005, on node 41.
    EXPECT_NE(reply.find("id:\"20\"\ndesc:\"\"\nalgoDesc:\"\"\nalgoID:\"0\"\nblfID:\"41\"\nagents:\"\\\"a1\\\"\"\n"
                         "agentDisplayName:\"\\\"Ann\\\"\"\nagentExt:\"\\\"201\\\"\"\nblfPort:\"\\\"60\\\"\"\n"
                         "agentStatus:\"2\"\nlastStatusChangeTime:\"1005\""),
              std::string::npos)
        << reply;
    // acdQueues[1] is ACD queue 3, which the extra call in the last step logged out at 1006.
    EXPECT_EQ(site.acdQueues[1].members[0].status, AcdAgentStatus::LoggedOut);
    EXPECT_EQ(site.acdQueues[1].members[0].lastStatusChange, 1006u);
    // A change is refused both for an agent not in the queue and for an extension with no agent.
    EXPECT_FALSE(SetAgentStatus(site, "202", 3, AcdAgentStatus::Idle, 1)) << "Bob is no member of queue 3";
    EXPECT_FALSE(SetAgentStatus(site, "999", 0, AcdAgentStatus::Idle, 1));
}

TEST(SiteActivity, CurrentNodeStatesShowQueuesAndAgentsAsTheyStand)
{
    Site site = CallCentre();
    // Queue 41 keeps one waiting call and queue 40 loses its only call, so 41 reads state 2 and 40
    // reads 0.
    QueueCallArrives(site, 41, 500);
    QueueCallArrives(site, 40, 400);
    QueueCallLeaves(site, 40);
    const std::vector<BlfNodeState> states = CurrentNodeStates(site);
    // CurrentNodeStates lists as many nodes as IdleNodeStates does; only their states differ.
    ASSERT_EQ(states.size(), IdleNodeStates(site).size());
    for (const BlfNodeState& state : states) {
        if (state.nodeId == 41) {
            EXPECT_EQ(state.state, 2);
        } else if (state.nodeId == 40) {
            EXPECT_EQ(state.state, 0);
        } else if (state.nodeId == 61) {
            EXPECT_EQ(Tlv(state, 13), std::vector<std::uint8_t>{2}) << "Bob is idle in queue 0";
        }
    }
}

// A call's handsets show it: the caller's in use at once, the called one ringing until it answers,
// both idle again once it ends; a handset the call is not on stays idle throughout.
TEST(SiteActivity, TheHandsetsOfACallShowItFromRingingToItsEnd)
{
    Site site = CallCentre();
    // Handset 12 has no extension, so no call can reach it.
    site.handsets = {{.nodeId = 10, .extension = "201"}, {.nodeId = 11, .extension = "202"}, {.nodeId = 12}};
    // Collects the states of handsets 10 to 12 in the order CurrentNodeStates lists them.
    const auto lamps = [&site] {
        std::vector<std::uint8_t> shown;
        for (const BlfNodeState& state : CurrentNodeStates(site)) {
            if (state.nodeId >= 10 && state.nodeId <= 12)
                shown.push_back(state.state);
        }
        return shown;
    };
    const std::uint32_t call = StartActiveCall(site, ExtensionParty(site, "201"), ExtensionParty(site, "202"),
                                               1'800'000'000, callstate::kRinging);
    EXPECT_EQ(ActiveCallStates(site).at(0).state, callstate::kRinging);
    // While the call rings, the caller's handset reads 2 and the called one 1; after the answer
    // both read 2, and after the end all read 0.
    EXPECT_EQ(lamps(), (std::vector<std::uint8_t>{2, 1, 0}));
    const auto answered = AnswerActiveCall(site, call);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->state, callstate::kTalking);
    EXPECT_EQ(lamps(), (std::vector<std::uint8_t>{2, 2, 0}));
    ASSERT_TRUE(EndActiveCall(site, call));
    EXPECT_EQ(lamps(), (std::vector<std::uint8_t>{0, 0, 0}));
    // An ended call can no longer be answered.
    EXPECT_FALSE(AnswerActiveCall(site, call));
}

TEST(SiteActivity, CallsBetweenExtensionsAndLinesStartAndEnd)
{
    Site site = CallCentre();
    const std::uint32_t internal =
        StartActiveCall(site, ExtensionParty(site, "201"), ExtensionParty(site, "202"), 1'700'000'000);
    // Extension 203 is not in the site, yet the call still starts.
    const std::uint32_t outside =
        StartActiveCall(site, LineParty(site, 20, "5550100"), ExtensionParty(site, "203"), 1'700'000'100);
    EXPECT_NE(internal, 0u);
    EXPECT_NE(internal, outside);

    const std::vector<BlfCallState> calls = ActiveCallStates(site);
    ASSERT_EQ(calls.size(), 2u);
    // The outside call, started second, is listed second and is in state 2.
    EXPECT_EQ(calls[1].callId, outside);
    EXPECT_EQ(calls[1].state, 2);
    const std::vector<BlfTlv>& tlvs = calls[1].tlvs;
    // Of the six TLVs, the first five are checked: caller number, caller name (the line's name),
    // called number, called name and start time.
    ASSERT_EQ(tlvs.size(), 6u);
    EXPECT_EQ(tlvs[0].value, TextTlv(1, "5550100").value);
    EXPECT_EQ(tlvs[1].value, TextTlv(2, "Main Line").value);
    EXPECT_EQ(tlvs[2].value, TextTlv(3, "203").value);
    EXPECT_EQ(tlvs[3].value, TextTlv(4, "").value) << "an extension the site lacks has no name";
    EXPECT_EQ(tlvs[4].value, U32Tlv(5, 1'700'000'100).value);

    // Ending gives the call's last state with state 0; ending it a second time fails.
    const auto ended = EndActiveCall(site, internal);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->callId, internal);
    EXPECT_EQ(ended->state, 0);
    EXPECT_EQ(ActiveCallStates(site).size(), 1u);
    EXPECT_FALSE(EndActiveCall(site, internal));
}

}  // namespace
}  // namespace dvsim
