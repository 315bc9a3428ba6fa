#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "tests/directory/CallQsTestEnv.h"
#include "tests/directory/DecodedBLFRecords.h"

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
    ACDAgentsMasterTest()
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

// The status lists Jon in Support, idle for 30 s, and after it in Billing, which he is not logged in
// to and whose entry changed 500 s ago: he is idle since the Support entry's time, and a busy-lamp
// record with the same state leaves that time.
TEST_F(ACDAgentsMasterTest, AQueueTheAgentIsNotLoggedInToSetsNeitherStateNorTime)
{
    const auto changedAgo = [this](std::int64_t seconds) { return static_cast<std::uint32_t>(ServerNow() - seconds); };
    AqsAgent inSupport = Entry("310", "Jon", "710", 2);
    inSupport.lastStatusChangeTime = changedAgo(30);
    AqsAgent outOfBilling = Entry("310", "Jon", "710", 3);
    outOfBilling.lastStatusChangeTime = changedAgo(500);
    status_ = {AcdQueue(0, 610, {inSupport}), AcdQueue(1, 611, {outOfBilling})};
    master_.Populate(Status());

    const ACDAgent* jon = master_.Find("310");
    ASSERT_NE(jon, nullptr);
    EXPECT_EQ(jon->GetStateText(0), "Idle");
    EXPECT_EQ(jon->GetDurationText(0), "0:30");
    EXPECT_EQ(jon->GetStateText(1), "Logged out");

    master_.UpdateBLFNodes({{.nodeId = 710, .agentExt = "310", .agentState = 2, .loggedInMask = 1}});
    EXPECT_EQ(jon->GetDurationText(0), "0:30");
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

// The busy-lamp node's masks are 16 bits wide on the wire, so a queue of id 16 to 31 never has its
// bit in them: the agents of such a queue must stay as the ACD status and the node's state say.
// Ann is idle in the queue and goes busy by her node; Bob is servicing the queue and the node
// says so for the queues it can carry.
TEST_F(ACDAgentsMasterTest, AgentsOfEveryQueueWithABitFollowTheirBusyLamp)
{
    const struct {
        std::int32_t queue;
        const char* annState;
        const char* annDuration;
        const char* bobState;
        const char* bobDuration;
        std::uint32_t bobActive;
        Events events;
    } cases[] = {
        {0, "Busy", "0:00", "Active", "1:30", 1u << 0, {"changed:301"}},
        {15, "Busy", "0:00", "Active", "1:30", 1u << 15, {"changed:301"}},
        {16, "Busy", "0:00", "Active", "1:30", 1u << 16, {"changed:301"}},
        {19, "Busy", "0:00", "Active", "1:30", 1u << 19, {"changed:301"}},
        {31, "Busy", "0:00", "Active", "1:30", 1u << 31, {"changed:301"}},
        // No bit at all: the agents pane says that it cannot show this queue's agents.
        {32, "Logged out", "", "Logged out", "", 0, {"changed:301", "changed:302"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const auto since = static_cast<std::uint32_t>(ServerNow() - 90);
        status_ = {AcdQueue(c.queue, 610,
                            {{.extension = "301", .blfPort = "701", .status = 2, .lastStatusChangeTime = since},
                             {.extension = "302",
                              .blfPort = "702",
                              .status = 1,
                              .lastStatusChangeTime = since,
                              .servicingQueue = c.queue}})};
        master_.Populate(Status());
        viewer_.Take();

        // What the node can carry of the queue's bit.
        const auto lamp = static_cast<std::uint16_t>(AcdQueueBit(c.queue));
        const auto record = [lamp](std::uint16_t node, const char* key, std::uint8_t state, std::uint16_t active) {
            return MakeACDBLF(Decoded({{node,
                                        0,
                                        0,
                                        {dvsim::U16Tlv(11, lamp), dvsim::TextTlv(12, key), dvsim::U8Tlv(13, state),
                                         dvsim::U16Tlv(17, active)}}}));
        };
        master_.UpdateBLFNodes({record(701, "301", 1, 0), record(702, "302", 1, lamp)});
        EXPECT_EQ(viewer_.Take(), c.events);

        const ACDAgent& ann = *master_.Find("301");
        EXPECT_EQ(ann.GetStateText(c.queue), c.annState);
        EXPECT_EQ(ann.GetDurationText(c.queue), c.annDuration);
        const ACDAgent& bob = *master_.Find("302");
        EXPECT_EQ(bob.GetStateText(c.queue), c.bobState);
        EXPECT_EQ(bob.GetDurationText(c.queue), c.bobDuration) << "no change: the status's time goes on";
        EXPECT_EQ(bob.GetActiveQueueMask(), c.bobActive);
    }
}

}  // namespace
