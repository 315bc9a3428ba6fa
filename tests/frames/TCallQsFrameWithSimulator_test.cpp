// The call-queues pane and the ACD agents pane it carries, against the simulator: after a login
// the queues come from the server configuration and the ACD status fetched over RPC, the waiting
// calls from the busy-lamp field over loopback; the queue rows and the selected queue's agents
// follow the server's changes over time.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "tests/blf/BlfClientWorld.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tests/frames/QueuePanesTestEnv.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/SimBusyLampPair.h"
#include "tests/support_qt/Artefacts.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/SiteActivity.h"
#include "tools/sim/SiteGenerator.h"

using namespace std::chrono_literals;

namespace {

// The busy-lamp pair's own loopback address, used by no other test.
constexpr const char* kBlfServer = "127.0.30.2";
constexpr dvsim::Key8 kKey = {0x30, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 8;
    shape.callQueues = 3;
    shape.agentsPerQueue = 3;
    shape.seed = 30;
    return dvsim::GenerateSite(shape);
}

class TCallQsFrameWithSimulatorTest : public QueuePanesTest {
protected:
    TCallQsFrameWithSimulatorTest() : site_(MakeSite()), sim_(site_)
    {
        InitWebClient();
        InitRpcLayer();
    }

    ~TCallQsFrameWithSimulatorTest() override
    {
        if (frame_ != nullptr) {
            callQs_.RemoveViewer(frame_.get());
            agents_.RemoveViewer(agentsFrame_.get());
            frame_->Stop();
        }
        busyLamp_.Stop();
    }

    // Logs user1 (who supervises every queue) in, makes and starts both panes, fills both models
    // from the configuration and the ACD status, and starts the busy-lamp pair.
    void LogInAndShow()
    {
        std::array<std::uint8_t, 8> key{};
        UserHandsetVec handsets;
        std::string displayName;
        LoginInfo info(home_.DataDir());
        ASSERT_EQ(info.GetServerInfo("user1", "pass1", sim_.Address(), false, "", key.data(), key.size(), handsets,
                                     displayName),
                  0);
        agentsFrame_ = std::make_unique<TACDAgentsFrame>(nullptr);
        frame_ = std::make_unique<TCallQsFrame>(nullptr, agentsFrame_.get());
        frame_->resize(520, 420);
        frame_->Start();
        callQs_.AddViewer(frame_.get());
        agents_.AddViewer(agentsFrame_.get());
        std::vector<const CfgCallQueue*> queues;
        ASSERT_TRUE(config_->GetCallQueues(queues));
        callQs_.Populate(queues);
        FetchAcdStatus();

        std::vector<dvsim::NodeId> nodes;
        for (const dvsim::CallQueue& queue : site_.callQueues)
            nodes.push_back(queue.nodeId);
        busyLamp_.Start(kBlfServer, kKey, *sim_->CurrentSite(), nodes);
    }

    void FetchAcdStatus()
    {
        ASSERT_TRUE(acdStatus_->GetFromServer());
        std::vector<const AqsQueueStatus*> status;
        ASSERT_TRUE(acdStatus_->GetQueueStatus(status));
        agents_.Populate(status);
        callQs_.UpdateQueueStatus(status);
    }

    // Runs the edit at the server, sends the queue's node and hands the client's report to the
    // model, as the main window does.
    void EditQueue(const std::function<void(dvsim::Site&)>& edit, dvsim::NodeId node)
    {
        sim_->EditSite(edit);
        ASSERT_TRUE(busyLamp_.SendNode(*sim_->CurrentSite(), node));
        CallQBLFVec records;
        for (const BLFNodeInfo& info : busyLamp_.NextBatch())
            if (info.GetNodeId() == node)
                records.push_back(MakeCallQBLF(info));
        ASSERT_EQ(records.size(), 1u);
        callQs_.UpdateBLFNodes(records);
    }

    // The row of the queue, selected by a click as the user would.
    CallQsDispElem& SelectRow(const std::string& name)
    {
        for (int i = 0; i < frame_->GetRowCount(); ++i) {
            if (frame_->Row(i).GetNameCell().GetText().toStdString() == name) {
                QTest::mouseClick(frame_->GetCanvas(), Qt::LeftButton, {}, frame_->Row(i).GetRect().center());
                return frame_->Row(i);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return frame_->Row(0);
    }
    CallQsDispElem* RowOf(dvsim::NodeId node)
    {
        return dynamic_cast<CallQsDispElem*>(frame_->RowOf(callQs_.Find(node)));
    }

    // The agents pane's rows: agent extension to state text.
    std::map<std::string, std::string> ShownStates()
    {
        std::map<std::string, std::string> states;
        ACDAgentsList& list = agentsFrame_->GetList();
        for (int i = 0; i < list.GetRowCount(); ++i)
            states[list.Row(i).GetAgent().GetAgentKey()] = list.Row(i).GetStateCell().GetText().toStdString();
        return states;
    }
    // The server's agents of the queue: extension to the state text the pane shows for its status.
    std::map<std::string, std::string> ServerStates(std::size_t acdQueue)
    {
        static const std::map<dvsim::AcdAgentStatus, std::string> kTexts = {
            {dvsim::AcdAgentStatus::LoggedOut, "Logged out"},
            {dvsim::AcdAgentStatus::Idle, "Idle"},
            {dvsim::AcdAgentStatus::WrapUp, "Wrap-up"},
        };
        std::map<std::string, std::string> states;
        const auto site = sim_->CurrentSite();
        for (const dvsim::AcdMembership& member : site->acdQueues[acdQueue].members) {
            const auto text = kTexts.find(member.status);
            // A busy agent is active while it services a queue.
            const std::string busy = member.servicingQueue >= 0 ? "Active" : "Busy";
            states[site->acdAgents[member.agentIndex].extension] = text != kTexts.end() ? text->second : busy;
        }
        return states;
    }

    dvsim::Site site_;
    SimulatedServer sim_;
    ACDQueueStatus acdStatus_;
    CallQsMaster callQs_;
    ACDAgentsMaster agents_;
    std::unique_ptr<TACDAgentsFrame> agentsFrame_;
    std::unique_ptr<TCallQsFrame> frame_;
    SimBusyLampPair busyLamp_;
};

TEST_F(TCallQsFrameWithSimulatorTest, QueueRowsAndTheSelectedQueuesAgentsFollowTheServer)
{
    LogInAndShow();
    ASSERT_EQ(frame_->GetRowCount(), 3);
    ASSERT_EQ(frame_->GetMaxCallsInQueue(), site_.maxCallsInQueue);

    // A queue that does not ring all: its agents, with the states of the status fetched over RPC.
    std::size_t acdIndex = 0;
    while (site_.acdQueues[acdIndex].algorithmId == 0)
        ++acdIndex;
    const dvsim::AcdQueue& acdQueue = site_.acdQueues[acdIndex];
    const CallQ* queue = callQs_.Find(acdQueue.callQueueNodeId);
    ASSERT_NE(queue, nullptr);
    SelectRow(queue->GetName());
    EXPECT_EQ(agentsFrame_->GetSelectedQueue(), acdQueue.id);
    EXPECT_EQ(ShownStates(), ServerStates(acdIndex));

    // The agents change their states at the server; the next fetch shows it in the pane.
    sim_->EditSite([&](dvsim::Site& site) {
        for (const dvsim::AcdMembership& member : site.acdQueues[acdIndex].members) {
            const bool out = member.status == dvsim::AcdAgentStatus::LoggedOut;
            dvsim::SetAgentStatus(site, site.acdAgents[member.agentIndex].extension, acdQueue.id,
                                  out ? dvsim::AcdAgentStatus::Idle : dvsim::AcdAgentStatus::LoggedOut,
                                  static_cast<std::uint32_t>(ServerNow()));
        }
    });
    const auto before = ShownStates();
    FetchAcdStatus();
    EXPECT_EQ(ShownStates(), ServerStates(acdIndex));
    EXPECT_NE(ShownStates(), before);
    SaveArtefact(*frame_, "callqs_with_simulator_agents");

    // Calls arrive in and leave the queue at the server; the row's count and bar follow.
    const dvsim::NodeId node = acdQueue.callQueueNodeId;
    const struct {
        const char* what;
        int change;
        int count;
    } steps[] = {{"two calls arrive", 2, 2}, {"a third", 1, 3}, {"one is taken", -1, 2}, {"all are taken", -2, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        now_ += 5;
        EditQueue(
            [&](dvsim::Site& site) {
                for (int i = 0; i < step.change; ++i)
                    dvsim::QueueCallArrives(site, node, static_cast<std::uint32_t>(ServerNow()));
                for (int i = 0; i > step.change; --i)
                    dvsim::QueueCallLeaves(site, node);
            },
            node);
        CallQsDispElem* row = RowOf(node);
        ASSERT_NE(row, nullptr);
        const CallQsDispElem::WaitingBar bar = row->GetWaitingBar();
        const int cell = row->GetBarRect().width() / site_.maxCallsInQueue;
        EXPECT_EQ(bar.block.isEmpty() ? 0 : bar.block.width(), step.count * cell);
        EXPECT_TRUE(row->GetHint().endsWith(QString::number(step.count)));
        EXPECT_EQ(frame_->IsTimerActive(), step.count != 0);
        if (step.count == 3)
            SaveArtefact(*frame_, "callqs_with_simulator_three_waiting");
    }
}

}  // namespace
