#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "tests/directory/CallQsTestEnv.h"

namespace {

using Events = std::vector<std::string>;

// Writes down every report: "list:" and the keys in order, "changed:" and the key, or the queue
// selected.
class RecordingACDAgentsViewer : public ACDAgentsViewer {
public:
    void ACDAgentsChanged(const std::vector<ACDAgent*>& agents) override
    {
        std::string event = "list:";
        for (const ACDAgent* agent : agents)
            event += agent->GetAgentKey() + ",";
        events.push_back(event);
    }
    void ACDAgentChanged(ACDAgent* agent) override { events.push_back("changed:" + agent->GetAgentKey()); }
    void QueueSelected(std::int32_t queueId, bool ringAll) override
    {
        events.push_back("queue:" + std::to_string(queueId) + (ringAll ? " ring all" : ""));
    }

    Events Take() { return std::exchange(events, {}); }

    Events events;
};

AqsAgent Entry(const char* extension, const char* name, const char* port, std::uint8_t status,
               std::int32_t servicing = -1)
{
    return {.agent = name,
            .displayName = name,
            .extension = extension,
            .blfPort = port,
            .status = status,
            .lastStatusChangeTime = 1000,
            .servicingQueue = servicing};
}

AqsQueueStatus AcdQueue(std::int32_t id, std::uint32_t blfId, std::vector<AqsAgent> agents)
{
    AqsQueueStatus queue;
    queue.id = id;
    queue.blfId = blfId;
    queue.agents = std::move(agents);
    return queue;
}

class ACDAgentsMasterTest : public CallQsTest {
protected:
    ACDAgentsMasterTest() : master_(Clock())
    {
        master_.AddViewer(&viewer_);
        master_.AddViewer(&viewer_);  // a second registration is ignored
    }

    std::vector<const AqsQueueStatus*> Status() const
    {
        std::vector<const AqsQueueStatus*> records;
        for (const AqsQueueStatus& record : status_)
            records.push_back(&record);
        return records;
    }

    // Key order is byte order: "30" before "301" before "4".
    std::vector<AqsQueueStatus> status_ = {
        AcdQueue(0, 610, {Entry("301", "Ann", "701", 2), Entry("4", "Dee", "", 2), Entry("30", "Cy", "703", 1, 2)}),
        AcdQueue(2, 620, {Entry("301", "Ann (second name)", "701", 3), Entry("302", "Bob", "702", 4)}),
    };
    RecordingACDAgentsViewer viewer_;
    ACDAgentsMaster master_;
};

TEST_F(ACDAgentsMasterTest, PopulateMakesOneAgentPerExtensionAcrossTheQueues)
{
    master_.Populate(Status());
    EXPECT_EQ(viewer_.Take(), Events{"list:30,301,302,4,"});

    const ACDAgent* ann = master_.Find("301");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetName(), "Ann") << "the name of the first entry";
    EXPECT_EQ(ann->GetQueueMask(), 5u);
    EXPECT_EQ(ann->GetLoggedInMask(), 1u);
    EXPECT_EQ(ann->GetState(), ACDAgent::kIdle);
    EXPECT_EQ(ann->GetStateText(0), "Idle");
    EXPECT_EQ(ann->GetStateText(2), "Logged out");

    const ACDAgent* cy = master_.Find("30");
    ASSERT_NE(cy, nullptr);
    EXPECT_EQ(cy->GetState(), ACDAgent::kActive);
    EXPECT_EQ(cy->GetActiveQueueMask(), 4u);

    const ACDAgent* dee = master_.Find("4");
    ASSERT_NE(dee, nullptr);
    EXPECT_EQ(dee->GetNodeId(), 0u);
    EXPECT_EQ(dee->GetQueueMask(), 1u);
    EXPECT_EQ(dee->GetLoggedInMask(), 0u);

    EXPECT_EQ(master_.Find("302")->GetState(), ACDAgent::kWrapUp);

    // Populating again rebuilds from the new status. A status without agents takes the deleted
    // agents back from the viewers with an empty list, once.
    status_.pop_back();
    master_.Populate(Status());
    EXPECT_EQ(viewer_.Take(), Events{"list:30,301,4,"});
    status_ = {AcdQueue(0, 610, {})};
    master_.Populate(Status());
    EXPECT_EQ(viewer_.Take(), Events{"list:"});
    EXPECT_EQ(master_.Find("301"), nullptr);
    master_.Populate(Status());
    EXPECT_EQ(viewer_.Take(), Events{});
}

TEST_F(ACDAgentsMasterTest, BusyLampRecordsReachTheViewersOnlyWhenAnAgentChanged)
{
    master_.Populate(Status());
    viewer_.Take();
    master_.UpdateBLFNodes({
        {.nodeId = 701, .agentExt = "301", .agentState = 2, .loggedInMask = 1},  // as it was
        {.nodeId = 702, .agentExt = "302", .agentState = 1, .loggedInMask = 4},  // wrap-up to busy
        {.nodeId = 799, .agentExt = "999", .agentState = 1, .loggedInMask = 1},  // no such agent
        {.nodeId = 704, .agentExt = "4", .agentState = 2, .loggedInMask = 1},    // Dee gets her node
    });
    EXPECT_EQ(viewer_.Take(), (Events{"changed:302", "changed:4"}));
    EXPECT_EQ(master_.Find("302")->GetState(), ACDAgent::kBusy);
    EXPECT_EQ(master_.Find("4")->GetNodeId(), 704u);

    master_.RemoveViewer(&viewer_);
    master_.UpdateBLFNodes({{.nodeId = 702, .agentExt = "302", .agentState = 2, .loggedInMask = 4}});
    EXPECT_EQ(viewer_.Take(), Events{});

    master_.Clear();
    EXPECT_EQ(master_.Find("302"), nullptr);
}

}  // namespace
