// Server work on a job's own thread: the window learns of its end by a message carrying the job's
// ticket, and a job dropped while its work waits (on a server that never answers, or on anything
// the work bounds by its abandon signal) lets go at once, without a message.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "pc_clients/dorvane/server/ServerJob.h"
#include "tests/server/ServerSimTest.h"
#include "tests/support/TestWindow.h"

namespace {

class ServerJobTest : public ServerSimTest {
protected:
    TestWindow window_;
};

TEST_F(ServerJobTest, TheWorkRunsOnTheJobsThreadAndItsEndComesWithTheTicket)
{
    const std::thread::id gui = std::this_thread::get_id();
    auto result = std::make_shared<std::uint8_t>(0xFF);
    auto ranElsewhere = std::make_shared<bool>(false);
    auto job = std::make_unique<ServerJob>("login test", window_.Handle(), kMsgServerJobEnded, 7,
                                           [&, result, ranElsewhere](platform::Waitable&) {
                                               *ranElsewhere = std::this_thread::get_id() != gui;
                                               Login login = LogInUser1();
                                               *result = login.status;
                                           });
    TestWindow::Msg got;
    ASSERT_TRUE(window_.WaitForMessage(got, 20000));
    EXPECT_EQ(got.msg, kMsgServerJobEnded);
    EXPECT_EQ(got.lParam, 7);
    job.reset();
    EXPECT_TRUE(*ranElsewhere);
    EXPECT_EQ(*result, 0) << "a login that succeeded";
}

TEST_F(ServerJobTest, ADroppedJobAbandonsItsStalledRequestAtOnceAndTellsNothing)
{
    sim_.SetFault("download-stall");
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto status = std::make_shared<std::atomic<int>>(-1);
    auto job = std::make_unique<ServerJob>("stalled login", window_.Handle(), kMsgServerJobEnded, 1,
                                           [this, started, status](platform::Waitable&) {
                                               *started = true;
                                               *status = LogInUser1().status;
                                           });
    ASSERT_TRUE(sim_->WaitForRequests(1, std::chrono::seconds(20)));
    job.reset();
    ServerJob::JoinAbandoned();
    EXPECT_TRUE(*started);
    EXPECT_NE(*status, 0) << "the stalled login failed";
    EXPECT_TRUE(LogHolds("WEB Client: request abandoned")) << LogText();
    TestWindow::Msg got;
    EXPECT_FALSE(window_.WaitForMessage(got, 0)) << "no end is told for a dropped job";
}

// Work that waits on something else than a web request bounds that wait by the signal it is
// given, which the drop of its job sets: the wait ends, and the thread can be joined at once.
TEST_F(ServerJobTest, ADroppedJobSetsTheAbandonSignalItsWorkWaitsOn)
{
    auto abandonSeen = std::make_shared<std::atomic<bool>>(false);
    auto job = std::make_unique<ServerJob>("waiting work", window_.Handle(), kMsgServerJobEnded, 1,
                                           [abandonSeen](platform::Waitable& abandoned) {
                                               platform::Waitable* objects[] = {&abandoned};
                                               *abandonSeen = platform::WaitForAny(objects, 60000) == 0;
                                           });
    job.reset();
    ServerJob::JoinAbandoned();
    EXPECT_TRUE(*abandonSeen);
    TestWindow::Msg got;
    EXPECT_FALSE(window_.WaitForMessage(got, 0)) << "no end is told for a dropped job";
}

}  // namespace
