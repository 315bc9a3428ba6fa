// The call-queue and ACD-agent models against the simulator: the queues' waiting calls and the
// agents' nodes through the busy-lamp client over loopback, the queues' ACD ids and the agents
// through the ACD status fetched over RPC after a login.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/blf/BlfClientWorld.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tests/directory/CallQsTestEnv.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/SimBusyLampPair.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/SiteActivity.h"
#include "tools/sim/SiteGenerator.h"

using namespace std::chrono_literals;

namespace {

// The busy-lamp pair's own loopback address, used by no other test.
constexpr const char* kBlfServer = "127.0.24.2";
// Passed to both ends of the busy-lamp pair when it starts.
constexpr dvsim::Key8 kKey = {0x24, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

// Three call queues with three agents each. AQueuesAgentsFollowTheAcdStatusFetchedThroughRpc
// asserts that the site has three ACD queues.
dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 8;
    shape.callQueues = 3;
    shape.agentsPerQueue = 3;
    shape.seed = 24;
    return dvsim::GenerateSite(shape);
}

class CallQsWithSimulatorTest : public CallQsTest {
protected:
    // site_ is built before sim_ because it is declared first. sim_ is given it, and after that
    // site_ is the test's own copy, which falls behind the simulator's site after EditSite.
    CallQsWithSimulatorTest() : site_(MakeSite()), sim_(site_), callQs_()
    {
        InitWebClient();
        InitRpcLayer();
    }

    // The busy-lamp pair is stopped before the members are destroyed in reverse order. The
    // configuration loaded by the login is cleared here.
    ~CallQsWithSimulatorTest() override
    {
        busyLamp_.Stop();
        config_->Clear();
    }

    // The busy-lamp server sending the simulator's current site, and the client registered for
    // every queue and agent node.
    void StartBusyLamp()
    {
        // Queue nodes come first, then agent nodes, both taken from site_. A test that edits the
        // site before starting must copy it into site_ first, as
        // AnAgentsNodeTellsItsStateBetweenFetches does.
        std::vector<dvsim::NodeId> nodes;
        for (const dvsim::CallQueue& queue : site_.callQueues)
            nodes.push_back(queue.nodeId);
        for (const dvsim::AcdAgent& agent : site_.acdAgents)
            nodes.push_back(agent.nodeId);
        busyLamp_.Start(kBlfServer, kKey, *sim_->CurrentSite(), nodes);
    }

    // Runs the edit on the simulator's site, sends the node and hands what the client reports to
    // the models, as the main window sorts a busy-lamp message by node kind.
    void Edit(const std::function<void(dvsim::Site&)>& edit, dvsim::NodeId node)
    {
        // The edit runs on the simulator's copy, not on site_, and only the named node is sent.
        sim_->EditSite(edit);
        ASSERT_TRUE(busyLamp_.SendNode(*sim_->CurrentSite(), node));
        CallQBLFVec queues;
        ACDBLFVec agents;
        // Only records of the edited node are kept. IsQueueNode sorts them by whether the node
        // belongs to a call queue of site_; any other node is taken as an agent.
        for (const BLFNodeInfo& info : busyLamp_.NextBatch()) {
            if (info.GetNodeId() == node && IsQueueNode(node))
                queues.push_back(MakeCallQBLF(info));
            if (info.GetNodeId() == node && !IsQueueNode(node))
                agents.push_back(MakeACDBLF(info));
        }
        // Exactly one record of the node must come back. With none, the models would be updated
        // with nothing, and the expectations after the edit would test stale state.
        ASSERT_EQ(queues.size() + agents.size(), 1u) << "node " << node;
        // Both models are updated each time, one of them with an empty vector.
        callQs_.UpdateBLFNodes(queues);
        agents_.UpdateBLFNodes(agents);
    }

    bool IsQueueNode(dvsim::NodeId node) const
    {
        return std::any_of(site_.callQueues.begin(), site_.callQueues.end(),
                           [node](const dvsim::CallQueue& q) { return q.nodeId == node; });
    }

    // Logs user1 in, fetches the ACD status and fills both models as the main window does.
    void LogInAndPopulate()
    {
        std::array<std::uint8_t, 8> key{};
        UserHandsetVec handsets;
        std::string displayName;
        LoginInfo info(home_.DataDir());
        // Logs in at the simulator's address and must return 0. config_ then reads the call queues
        // that this login loaded.
        ASSERT_EQ(info.GetServerInfo("user1", "pass1", sim_.Address(), false, "", key.data(), key.size(), handsets,
                                     displayName),
                  0);
        std::vector<const CfgCallQueue*> queues;
        ASSERT_TRUE(config_->GetCallQueues(queues));
        // Queues are populated before the status fetch, so that UpdateQueueStatus finds the queues
        // it names.
        callQs_.Populate(queues);
        FetchAcdStatus();
    }

    // One status vector feeds both models: agents_ is populated from it, and callQs_ takes the
    // queues' ACD ids and distributions from it.
    void FetchAcdStatus()
    {
        ASSERT_TRUE(acdStatus_->GetFromServer());
        std::vector<const AqsQueueStatus*> status;
        ASSERT_TRUE(acdStatus_->GetQueueStatus(status));
        agents_.Populate(status);
        callQs_.UpdateQueueStatus(status);
    }

    // The agents of the ACD queue as the agents pane shows them: every agent the queue lists, and
    // of those the ones logged in to it.
    struct QueueAgents {
        std::set<std::string> members;
        std::set<std::string> loggedIn;
        bool operator==(const QueueAgents&) const = default;
    };
    QueueAgents ShownAgents(std::int32_t acdQueueId) const
    {
        QueueAgents shown;
        for (const dvsim::AcdAgent& siteAgent : site_.acdAgents) {
            const ACDAgent* agent = agents_.Find(siteAgent.extension);
            // An agent is shown for a queue only if its queue mask has that queue's bit.
            // Extensions the model does not know are skipped.
            if (agent == nullptr || (agent->GetQueueMask() & AcdQueueBit(acdQueueId)) == 0)
                continue;
            shown.members.insert(agent->GetAgentKey());
            // Any state text other than "Logged out" counts as logged in, so Idle, Active and
            // Wrap-up all count.
            if (agent->GetStateText(acdQueueId) != "Logged out")
                shown.loggedIn.insert(agent->GetAgentKey());
        }
        return shown;
    }
    QueueAgents ServerAgents(const dvsim::AcdQueue& queue) const
    {
        QueueAgents server;
        // Reads the simulator's current site, since the test's site_ still holds the memberships
        // from before any EditSite.
        const auto site = sim_->CurrentSite();
        for (const dvsim::AcdMembership& member : queue.members) {
            // A membership holds an index into acdAgents. The agent's extension is the key that
            // both sides are compared by.
            const std::string& extension = site->acdAgents[member.agentIndex].extension;
            server.members.insert(extension);
            if (member.status != dvsim::AcdAgentStatus::LoggedOut)
                server.loggedIn.insert(extension);
        }
        return server;
    }

    dvsim::Site site_;
    SimulatedServer sim_;
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
    CallQsMaster callQs_;
    ACDAgentsMaster agents_;
    SimBusyLampPair busyLamp_;
};

TEST_F(CallQsWithSimulatorTest, AQueuesCountAndLongestWaitFollowTheServers)
{
    LogInAndPopulate();
    StartBusyLamp();
    const dvsim::NodeId sales = site_.callQueues[0].nodeId;
    const CallQ* queue = callQs_.Find(sales);
    ASSERT_NE(queue, nullptr);
    // Wait times are server times, which run kServerBehind seconds behind now_.
    const auto serverNow = [this] { return static_cast<std::uint32_t>(ServerNow()); };

    const struct {
        const char* what;
        int arrivals;  // negative: calls leave
        std::int64_t wait;
        int count;
        const char* text;
    } steps[] = {
        {"two calls arrive 10 s apart, the first 90 s ago", 2, 0, 2, "1:30"},
        {"a third call", 1, 30, 3, "2:00"},
        {"the longest-waiting call is taken: the next came 10 s later", -1, 15, 2, "2:05"},
        {"every call is taken", -2, 10, 0, ""},
        {"a new call counts afresh", 1, 5, 1, "0:00"},
    };
    // Trace of the waits: the first call arrives 90 s back, shown as "1:30". After 30 s more it is
    // 120 s, "2:00". After another 15 s it would be 135 s, but it leaves, and the next call is 10
    // s younger: 125 s, "2:05".
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        now_ += step.wait;
        // Only the first step's two calls are backdated: one arrives 90 s before server now and
        // the next 10 s after it. Later arrivals happen at the present moment.
        const std::uint32_t arrival = serverNow() - (step.arrivals == 2 ? 90 : 0);
        Edit(
            [&](dvsim::Site& site) {
                for (int i = 0; i < step.arrivals; ++i)
                    dvsim::QueueCallArrives(site, sales, arrival + 10 * static_cast<std::uint32_t>(i));
                // A negative count runs this loop that many times, one call leaving each time; a
                // positive count skips it.
                for (int i = 0; i > step.arrivals; --i)
                    dvsim::QueueCallLeaves(site, sales);
            },
            sales);
        EXPECT_EQ(queue->GetWaitingCount(), step.count);
        EXPECT_EQ(queue->GetLongestWaitText(), step.text);
        // Answering is offered exactly when calls are waiting.
        EXPECT_EQ(queue->CanAnswer(), step.count != 0);
    }
}

TEST_F(CallQsWithSimulatorTest, AQueuesAgentsFollowTheAcdStatusFetchedThroughRpc)
{
    LogInAndPopulate();
    ASSERT_EQ(site_.acdQueues.size(), 3u);
    for (const dvsim::AcdQueue& acdQueue : site_.acdQueues) {
        SCOPED_TRACE(acdQueue.id);
        const CallQ* queue = callQs_.Find(acdQueue.callQueueNodeId);
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queue->GetACDQueueID(), acdQueue.id);
        // Algorithm 0 is ring all, as the low-byte case in the model's own tests shows.
        EXPECT_EQ(queue->IsRingAll(), acdQueue.algorithmId == 0);
        EXPECT_EQ(ShownAgents(queue->GetACDQueueID()), ServerAgents(acdQueue));
    }

    // Agents log in to and out of the first queue at the server; the next fetch shows it.
    const dvsim::AcdQueue& first = site_.acdQueues[0];
    // Every member of the first queue flips: logged-out members become Idle and the others log
    // out, stamped with the server's present time.
    sim_->EditSite([&](dvsim::Site& site) {
        for (const dvsim::AcdMembership& member : first.members) {
            const bool wasOut = member.status == dvsim::AcdAgentStatus::LoggedOut;
            dvsim::SetAgentStatus(site, site.acdAgents[member.agentIndex].extension, first.id,
                                  wasOut ? dvsim::AcdAgentStatus::Idle : dvsim::AcdAgentStatus::LoggedOut,
                                  static_cast<std::uint32_t>(ServerNow()));
        }
    });
    // Taken before the fetch, so it still shows the earlier state; the server's edit reaches the
    // model only through FetchAcdStatus.
    const QueueAgents before = ShownAgents(first.id);
    FetchAcdStatus();
    const QueueAgents after = ShownAgents(first.id);
    EXPECT_EQ(after, ServerAgents(sim_->CurrentSite()->acdQueues[0]));
    // Membership is unchanged. Each agent's logged-in standing must differ from before, which
    // holds only because every member was flipped.
    EXPECT_EQ(after.members, before.members);
    for (const std::string& agent : after.members) {
        EXPECT_NE(after.loggedIn.count(agent), before.loggedIn.count(agent)) << agent;
    }
}

TEST_F(CallQsWithSimulatorTest, AnAgentsNodeTellsItsStateBetweenFetches)
{
    // One agent, a member of queue 0 only, logged out there at the start.
    sim_->EditSite([](dvsim::Site& site) {
        // Cuts the site down to one ACD queue with a single member, logged out. site_ is refreshed
        // next so that StartBusyLamp and the lookups below see the edited site.
        site.acdQueues.resize(1);
        site.acdQueues[0].members.resize(1);
        site.acdQueues[0].members[0].status = dvsim::AcdAgentStatus::LoggedOut;
    });
    site_ = *sim_->CurrentSite();
    LogInAndPopulate();
    StartBusyLamp();
    const dvsim::AcdAgent& siteAgent = site_.acdAgents[site_.acdQueues[0].members[0].agentIndex];
    const ACDAgent* agent = agents_.Find(siteAgent.extension);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->GetStateText(0), "Logged out");

    const struct {
        const char* what;
        dvsim::AcdAgentStatus status;
        std::int32_t servicing;
        const char* state;
        std::uint32_t active;
    } steps[] = {
        {"logs in", dvsim::AcdAgentStatus::Idle, -1, "Idle", 0},
        {"takes a call of the queue", dvsim::AcdAgentStatus::Busy, 0, "Active", 1},
        {"wraps up, still showing the queue", dvsim::AcdAgentStatus::WrapUp, -1, "Wrap-up", 1},
        {"logs out", dvsim::AcdAgentStatus::LoggedOut, -1, "Logged out", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The clock moves 10 s before each change, and the change is stamped with the server's
        // time at that moment. So each state begins at the edit, and its duration reads "0:00".
        now_ += 10;
        Edit(
            [&](dvsim::Site& site) {
                dvsim::SetAgentStatus(site, siteAgent.extension, 0, step.status,
                                      static_cast<std::uint32_t>(ServerNow()), step.servicing);
            },
            siteAgent.nodeId);
        EXPECT_EQ(agent->GetStateText(0), step.state);
        // Bit 0 of the active mask is set while the agent services queue 0, and it stays set
        // through wrap-up; Idle and Logged out clear it.
        EXPECT_EQ(agent->GetActiveQueueMask(), step.active);
        // A logged-out agent shows no duration; every other state shows "0:00".
        EXPECT_EQ(agent->GetDurationText(0), std::string(step.state) == "Logged out" ? "" : "0:00");
    }
}

}  // namespace
