// The ACD queue status: fetched through RPC from the simulator after a login, refused when the
// server's arrays do not fit, and converted field by field.
#include <gtest/gtest.h>

#include "clientlib/web/webRpc.h"
#include "pc_clients/dorvane/server/AcdStatusDov.h"
#include "tests/server/ServerSimTest.h"

namespace {

// Fixture on the simulator harness. Queues() is where the tests read the converted status, and it
// fails the test when GetQueueStatus reports that no status is held.
class AcdQueueStatusTest : public ServerSimTest {
protected:
    std::vector<const AqsQueueStatus*> Queues()
    {
        std::vector<const AqsQueueStatus*> queues;
        EXPECT_TRUE(acdStatus_->GetQueueStatus(queues));
        return queues;
    }
};

TEST_F(AcdQueueStatusTest, FetchAfterLoginGivesTheSitesQueuesAndAgents)
{
    // Seeded with one null entry, so the emptiness check below shows that a failed GetQueueStatus
    // clears its output instead of leaving it as it was. Before any fetch there is no status to
    // hand out.
    std::vector<const AqsQueueStatus*> none(1, nullptr);
    EXPECT_FALSE(acdStatus_->GetQueueStatus(none));
    EXPECT_TRUE(none.empty());

    ASSERT_EQ(LogInUser1().status, 0) << LogText();
    // GetFromServer runs after the login, and GetQueueStatus gives queues only after it has
    // returned true.
    ASSERT_TRUE(acdStatus_->GetFromServer()) << LogText();
    const auto site = sim_->CurrentSite();
    const std::vector<const AqsQueueStatus*> queues = Queues();
    // Queues come back in the site's order, so index q on both sides names the same queue.
    ASSERT_EQ(queues.size(), site->acdQueues.size());
    for (std::size_t q = 0; q < queues.size(); ++q) {
        const dvsim::AcdQueue& expected = site->acdQueues[q];
        const AqsQueueStatus& queue = *queues[q];
        EXPECT_EQ(queue.id, expected.id);
        EXPECT_EQ(queue.description, expected.description);
        EXPECT_EQ(queue.algorithmDescription, expected.algorithmDescription);
        EXPECT_EQ(queue.algorithmId, expected.algorithmId);
        EXPECT_EQ(queue.blfId, expected.callQueueNodeId);
        ASSERT_EQ(queue.agents.size(), expected.members.size());
        for (std::size_t a = 0; a < queue.agents.size(); ++a) {
            const dvsim::AcdMembership& member = expected.members[a];
            // A membership holds an index into the site's agent table, and the agent's own fields
            // are looked up there. Status, change time and servicing queue belong to the
            // membership.
            const dvsim::AcdAgent& agent = site->acdAgents[member.agentIndex];
            EXPECT_EQ(queue.agents[a].agent, agent.agent);
            EXPECT_EQ(queue.agents[a].displayName, agent.displayName);
            EXPECT_EQ(queue.agents[a].extension, agent.extension);
            // The busy-lamp port travels as text: the decimal form of the agent's node id, so node
            // 31 gives "31".
            EXPECT_EQ(queue.agents[a].blfPort, std::to_string(agent.nodeId));
            // Only the low byte of the member status survives the conversion, hence the cast on
            // the expected side.
            EXPECT_EQ(queue.agents[a].status, static_cast<std::uint8_t>(member.status));
            EXPECT_EQ(queue.agents[a].lastStatusChangeTime, member.lastStatusChange);
            EXPECT_EQ(queue.agents[a].servicingQueue, member.servicingQueue);
        }
    }
    // The call used the user's own credentials on the ACD endpoint.
    const auto requests = sim_->Requests();
    EXPECT_EQ(requests.back().target, "/rpc/acd/acdStatus.rpc?method=GetAcdStatus");
}

TEST_F(AcdQueueStatusTest, NoQueuesIsAValidStatus)
{
    // An empty queue list still counts as a success: GetFromServer returns true and GetQueueStatus
    // gives an empty vector.
    sim_->EditSite([](dvsim::Site& site) { site.acdQueues.clear(); });
    ASSERT_EQ(LogInUser1().status, 0);
    ASSERT_TRUE(acdStatus_->GetFromServer()) << LogText();
    EXPECT_TRUE(Queues().empty());
}

TEST_F(AcdQueueStatusTest, FailedFetchesLeaveNoStatus)
{
    ASSERT_EQ(LogInUser1().status, 0);
    // A first good fetch leaves a status in place, so each fault below must also discard a status
    // fetched earlier.
    ASSERT_TRUE(acdStatus_->GetFromServer());
    const char* faults[] = {"short-agent-arrays", "malformed-rpc", "rpc-401=3", "rpc-404=1", "rpc-drop"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        // Faults are cleared before each one is set, so every pass runs with that single fault
        // active.
        sim_->SetFaults({});
        sim_.SetFault(fault);
        EXPECT_FALSE(acdStatus_->GetFromServer());
        std::vector<const AqsQueueStatus*> queues(1, nullptr);
        EXPECT_FALSE(acdStatus_->GetQueueStatus(queues));
        EXPECT_TRUE(queues.empty());
    }
    // Logged by the short-agent-arrays pass. Queue 0's display-name array holds 2 entries for 3
    // agents, and GetFromServer returns false for the whole fetch.
    EXPECT_TRUE(LogHolds("ACDQueueStatus_impl::GetFromServer(): queue 0 refused: agentDisplayName holds 2 of 3 agents"))
        << LogText();
    // Logged by the malformed-rpc pass.
    EXPECT_TRUE(LogHolds("Object ending specifier missing.")) << LogText();
}

TEST_F(AcdQueueStatusTest, ChallengesAreAnsweredUpToThreeTimes)
{
    ASSERT_EQ(LogInUser1().status, 0);
    // Two challenges are refused in a row; the third answer goes through, so the fetch still
    // succeeds.
    sim_.SetFault("rpc-401=2");
    sim_->ClearRequests();
    EXPECT_TRUE(acdStatus_->GetFromServer()) << LogText();
    // The seed, two refused calls and the one that went through.
    EXPECT_EQ(sim_->Requests().size(), 4u);
}

TEST_F(AcdQueueStatusTest, AWrongPasswordGetsNoStatus)
{
    ASSERT_EQ(LogInUser1().status, 0);
    // Initializing again with the same user and a wrong password replaces the credentials that the
    // fetch uses.
    acdStatus_->Initialize(sim_.Address(), "user1", "not the password");
    EXPECT_FALSE(acdStatus_->GetFromServer());
}

TEST_F(AcdQueueStatusTest, ASecondLoginFindsTheRegistrationStandingAndLogsNoError)
{
    ASSERT_EQ(LogInUser1().status, 0);
    // The second login finds the method already registered by the first, and that must not be
    // logged as a failed registration.
    ASSERT_EQ(LogInUser1().status, 0);
    EXPECT_EQ(LogText().find("failed to register"), std::string::npos) << LogText();
    EXPECT_TRUE(acdStatus_->GetFromServer()) << LogText();
}

TEST_F(AcdQueueStatusTest, AMethodNameTakenByAnotherIsStillAnError)
{
    // The same method name is registered first, here with no parameters, so Initialize's own
    // registration fails. It must log exactly one error.
    ASSERT_EQ(WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, kAcdStatusResults, 1), 0);
    acdStatus_->Initialize(sim_.Address(), "user1", "pass1");
    EXPECT_EQ(CountLogged("AcdQStatus", "Error",
                          "ACDQueueStatus_impl::Initialize(): Initialize() failed to register ACDGetACDStatus method"),
              1);
    // Unregistered here so the name is free for later tests in the same process.
    WEB_rpcUnregisterMethod(kAcdStatusMethod);
}

TEST(AcdQueueStatusHandle, TheLastHandleTakesTheMethodOutOfTheRegistry)
{
    ScopedDataHome home;
    WEB_rpcInit();
    {
        // Both handles share one implementation, which is why both operator-> calls return the
        // same pointer.
        ACDQueueStatus first;
        {
            ACDQueueStatus second;
            EXPECT_EQ(first.operator->(), second.operator->());
            second->Initialize("127.0.7.1", "u", "p");
        }
        // A result of -1 means the name is still registered, so the status outlives the inner
        // handle.
        EXPECT_EQ(WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, kAcdStatusResults, 1), -1)
            << "a handle still holds the status";
    }
    // A result of 0 here shows that destroying the last handle unregistered the method. The
    // structure descriptor can then be registered again as well.
    EXPECT_EQ(WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, kAcdStatusResults, 1), 0);
    EXPECT_EQ(WEB_rpcRegisterDov(&kAcdStatusDovDescriptor), 0);
    WEB_rpcInit();
}

// Conversion of one wire structure, apart from the transport.
class AcdConversion : public ::testing::Test {
protected:
    AcdConversion()
    {
        // Assigned in the body, after every array member above has its value. Each
        // pointer-and-count pair points into this fixture's own arrays with a count of 2.
        wire_ =
            AcdStatusDov{4,          desc_,       algo_,        1,           blf_,           {agents_, 2}, {names_, 2},
                         {exts_, 2}, {ports_, 2}, {status_, 2}, {times_, 2}, {servicing_, 2}};
    }

    char desc_[6] = "Sales";
    char algo_[9] = "Ring all";
    char blf_[4] = "x12";
    char a0_[3] = "a0", a1_[3] = "a1", n0_[3] = "n0", n1_[3] = "n1", e0_[4] = "200", e1_[4] = "201";
    char p0_[3] = "31", p1_[1] = "";
    char* agents_[2] = {a0_, a1_};
    char* names_[2] = {n0_, n1_};
    char* exts_[2] = {e0_, e1_};
    char* ports_[2] = {p0_, p1_};
    // 0x102 is 258, and its low 8 bits give status 2.
    std::int32_t status_[2] = {0x102, 4};
    // 4000000000 lies above the signed 32-bit range, which checks that the time is kept unsigned.
    std::uint32_t times_[2] = {1700000000u, 4000000000u};
    // A value of -1 checks that a negative servicing queue passes through unchanged.
    std::int32_t servicing_[2] = {4, -1};
    AcdStatusDov wire_{};
};

TEST_F(AcdConversion, EveryAgentTakesTheSameIndexOfEachArray)
{
    AqsQueueStatus queue;
    std::string error;
    ASSERT_TRUE(convertAcdStatus(wire_, queue, error)) << error;
    EXPECT_EQ(queue.id, 4);
    EXPECT_EQ(queue.description, "Sales");
    EXPECT_EQ(queue.algorithmDescription, "Ring all");
    EXPECT_EQ(queue.algorithmId, 1);
    EXPECT_EQ(queue.blfId, 0u) << "a busy-lamp id that is not a number reads as 0";
    ASSERT_EQ(queue.agents.size(), 2u);
    EXPECT_EQ(queue.agents[0].agent, "a0");
    EXPECT_EQ(queue.agents[0].displayName, "n0");
    EXPECT_EQ(queue.agents[0].extension, "200");
    EXPECT_EQ(queue.agents[0].blfPort, "31");
    EXPECT_EQ(queue.agents[0].status, 2) << "the low 8 bits of the status";
    EXPECT_EQ(queue.agents[0].lastStatusChangeTime, 1700000000u);
    EXPECT_EQ(queue.agents[0].servicingQueue, 4);
    EXPECT_EQ(queue.agents[1].blfPort, "");
    EXPECT_EQ(queue.agents[1].lastStatusChangeTime, 4000000000u);
    EXPECT_EQ(queue.agents[1].servicingQueue, -1);
}

TEST_F(AcdConversion, EmptyAgentsIgnoreTheOtherArraysAndShortArraysAreRefused)
{
    AqsQueueStatus queue;
    std::string error;
    // With no agents the other arrays are not looked at, so a servicing array of a different
    // length is no error.
    wire_.agents.count = 0;
    wire_.servicingQueue.count = 0;
    ASSERT_TRUE(convertAcdStatus(wire_, queue, error));
    EXPECT_TRUE(queue.agents.empty());

    wire_.agents.count = 2;
    // Two agents with one servicing entry are refused, and the error names the short array and its
    // count against the agent count.
    wire_.servicingQueue.count = 1;
    EXPECT_FALSE(convertAcdStatus(wire_, queue, error));
    EXPECT_EQ(error, "servicingQueue holds 1 of 2 agents");
}

}  // namespace
