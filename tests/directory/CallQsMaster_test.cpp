/*
 * Checks the call-queue model against a recording viewer. Populate builds the queue list from
 * configured records, UpdateQueueStatus adds ACD ids and distributions to the queues it names, and
 * UpdateBLFNodes passes waiting-call records to the queues. The fixture registers one viewer
 * twice. Each test drains what the viewer heard with Take after every step, so an expectation
 * covers only the calls made since the previous Take. Records and Status hand the model pointers
 * into the fixture's own vectors.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/directory/CallQsTestEnv.h"

namespace {

using Events = std::vector<std::string>;

// Writes down every report: "list:" and the names in order, or "changed:" and the name.
class RecordingCallQsViewer : public CallQsViewer {
public:
    // The whole list becomes one event, so the order and the count of queues in one report are
    // compared as a single string. Every name is followed by a comma, and an empty list gives just
    // "list:".
    void CallQsChanged(const std::vector<CallQ*>& queues) override
    {
        std::string event = "list:";
        for (const CallQ* queue : queues)
            event += queue->GetName() + ",";
        events.push_back(event);
    }
    void CallQChanged(CallQ* queue) override { events.push_back("changed:" + queue->GetName()); }

    // Returns the events heard so far and leaves the list empty, so the next comparison sees only
    // later reports.
    Events Take() { return std::exchange(events, {}); }

    Events events;
};

class CallQsMasterTest : public CallQsTest {
protected:
    CallQsMasterTest()
    {
        master_.AddViewer(&viewer_);
        // If the second registration counted, every report would arrive twice and each expected
        // event list below would fail.
        master_.AddViewer(&viewer_);  // a second registration is ignored
    }

    // The pointers point into config_, so they hold only until config_ is next resized or cleared;
    // each test calls this again right before Populate.
    std::vector<const CfgCallQueue*> Records() const
    {
        std::vector<const CfgCallQueue*> records;
        for (const CfgCallQueue& record : config_)
            records.push_back(&record);
        return records;
    }

    std::vector<const AqsQueueStatus*> Status() const
    {
        std::vector<const AqsQueueStatus*> records;
        for (const AqsQueueStatus& record : status_)
            records.push_back(&record);
        return records;
    }

    // A queue of the ACD status.
    static AqsQueueStatus AcdQueue(std::int32_t id, std::int32_t algorithm, std::uint32_t blfId)
    {
        AqsQueueStatus queue;
        queue.id = id;
        queue.algorithmId = algorithm;
        queue.blfId = blfId;
        return queue;
    }

    // A busy-lamp record for the node with count calls waiting, started at the server's present
    // time. The tests use it for a queue with calls and a state-0 record for an empty one.
    CallQBLF Waiting(int nodeId, int count) const
    {
        return {.nodeId = nodeId, .state = 2, .waitStart = ServerNow(), .waitCount = count};
    }

    // Node ids out of order, and one twice.
    std::vector<CfgCallQueue> config_ = {
        {620, "Support", "*620", "620"},
        {610, "Sales", "*610", "610"},
        {620, "Second Support", "*621", "621"},
        {630, "Billing", "*630", "630"},
    };
    std::vector<AqsQueueStatus> status_;
    RecordingCallQsViewer viewer_;
    CallQsMaster master_;
};

TEST_F(CallQsMasterTest, PopulateListsTheQueuesByNodeIdKeepingTheFirstOfAnId)
{
    master_.Populate(Records());
    // Sorted by node id as 610, 620, 630. The second 620 record ("Second Support") is dropped, so
    // three names come back.
    EXPECT_EQ(viewer_.Take(), Events{"list:Sales,Support,Billing,"});
    ASSERT_NE(master_.Find(620), nullptr);
    // "620" is the number of the first 620 record; the duplicate's would be "621".
    EXPECT_EQ(master_.Find(620)->GetNumber(), "620");
    // Each queue knows where it stands in the configured list, which the ids do not tell.
    EXPECT_EQ(master_.Find(620)->GetConfigPosition(), 0);
    EXPECT_EQ(master_.Find(610)->GetConfigPosition(), 1);
    // Billing is at position 3, not 2: positions count the configured records, including the
    // dropped duplicate.
    EXPECT_EQ(master_.Find(630)->GetConfigPosition(), 3);

    // Populating again rebuilds. An empty configuration takes the deleted queues back from the
    // viewers with an empty list, once.
    config_.resize(1);
    master_.Populate(Records());
    EXPECT_EQ(viewer_.Take(), Events{"list:Support,"});
    config_.clear();
    master_.Populate(Records());
    EXPECT_EQ(viewer_.Take(), Events{"list:"});
    EXPECT_EQ(master_.Find(620), nullptr);
    master_.Populate(Records());
    // A second empty configuration sends nothing, since no queues are left to take back.
    EXPECT_EQ(viewer_.Take(), Events{});
}

TEST_F(CallQsMasterTest, QueueStatusSetsIdsAndDistributionOfTheQueuesItNames)
{
    master_.Populate(Records());
    viewer_.Take();
    status_ = {
        AcdQueue(4, 2, 620), AcdQueue(5, 0x100, 610),  // only the low byte counts: ring all
        AcdQueue(6, 1, 999),                           // no such queue
    };
    master_.UpdateQueueStatus(Status());
    // A status update is reported as a whole list, not as single changed queues.
    EXPECT_EQ(viewer_.Take(), Events{"list:Sales,Support,Billing,"});

    const struct {
        std::uint32_t node;
        std::int32_t acdId;
        const char* distribution;
        bool ringAll;
    } expected[] = {
        {610, 5, "Ring all", true},
        {620, 4, "Round robin", false},
        // No ACD record: unknown id and distribution, never queue 0 ringing all.
        {630, CallQ::kUnknownAcdQueueId, "Unknown", false},
    };
    for (const auto& e : expected) {
        const CallQ* queue = master_.Find(e.node);
        ASSERT_NE(queue, nullptr) << e.node;
        EXPECT_EQ(queue->GetACDQueueID(), e.acdId) << e.node;
        EXPECT_EQ(queue->GetDistributionTypeText(), e.distribution) << e.node;
        EXPECT_EQ(queue->IsRingAll(), e.ringAll) << e.node;
    }

    // A status that names no configured queue still sends the list again.
    status_ = {AcdQueue(7, 0, 999)};
    master_.UpdateQueueStatus(Status());
    EXPECT_EQ(viewer_.Take(), Events{"list:Sales,Support,Billing,"});
}

TEST_F(CallQsMasterTest, BusyLampRecordsReachTheViewersOnlyWhenAQueueChanged)
{
    master_.Populate(Records());
    viewer_.Take();
    master_.UpdateBLFNodes({Waiting(620, 2), Waiting(999, 1), {.nodeId = 610, .state = 0}, Waiting(630, 1)});
    // Node 999 is not configured, and Sales's state-0 record leaves it as it was. So only Support
    // and Billing are reported, in the order of the records.
    EXPECT_EQ(viewer_.Take(), (Events{"changed:Support", "changed:Billing"}));
    EXPECT_EQ(master_.Find(620)->GetWaitingCount(), 2);

    master_.UpdateBLFNodes({Waiting(620, 2)});
    // The same record again changes nothing, so no event follows.
    EXPECT_EQ(viewer_.Take(), Events{});
    master_.UpdateBLFNodes({{.nodeId = 620, .state = 0}});
    EXPECT_EQ(viewer_.Take(), Events{"changed:Support"});
}

TEST_F(CallQsMasterTest, RemovedViewersAndClearedQueuesHearNothing)
{
    RecordingCallQsViewer second;
    master_.AddViewer(&second);
    master_.Populate(Records());
    // One list each: the second viewer hears the same report as the first.
    EXPECT_EQ(viewer_.Take().size(), 1u);
    EXPECT_EQ(second.Take().size(), 1u);

    master_.RemoveViewer(&viewer_);
    master_.UpdateBLFNodes({Waiting(610, 1)});
    EXPECT_EQ(viewer_.Take(), Events{});
    EXPECT_EQ(second.Take(), Events{"changed:Sales"});

    master_.Clear();
    EXPECT_EQ(master_.Find(610), nullptr);
    master_.UpdateBLFNodes({Waiting(610, 3)});
    // After Clear the model has no queues, so the record for 610 finds nothing to change and
    // reaches no viewer.
    EXPECT_EQ(second.Take(), Events{});
}

}  // namespace
