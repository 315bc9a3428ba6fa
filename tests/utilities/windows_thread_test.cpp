/*
 * Checks WindowsThread, which runs a ThreadExecuter's Process on a new thread under a given name.
 * On destruction it joins the thread, either without limit or for a number of milliseconds.
 * BlockingBody records the thread name it sees, signals once running and stays in Process until
 * released. It reports completion through a promise, so the test thread can tell whether the body
 * has ended.
 */
#include "pc_clients/common/utilities/WindowsThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "platform/Event.h"
#include "platform/ThreadName.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

namespace {

constexpr int kGenerousMs = 10000;

// A body that runs until released and tells when it has finished.
class BlockingBody : public ThreadExecuter {
public:
    void Process() override
    {
        name = platform::CurrentThreadName();
        running.Set();
        release.Wait(platform::kInfinite);
        finishedPromise.set_value();
    }
    bool Finished(int timeoutMs)
    {
        return finished.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    }

    std::string name;
    platform::Event running{true, false};
    platform::Event release{true, false};
    std::promise<void> finishedPromise;
    // The future is taken from the promise at construction. Finished can then poll it from the
    // test thread while Process fulfils it on the worker.
    std::future<void> finished = finishedPromise.get_future();
};

}  // namespace

TEST(WindowsThreadTest, RunsTheBodyUnderItsFullNameAndJoinsWithoutLimit)
{
    BlockingBody body;
    auto thread = std::make_unique<WindowsThread>(&body, "BLFNCListener Timer", WindowsThread::kJoinWithoutLimit);
    EXPECT_EQ(thread->Name(), "BLFNCListener Timer");
    ASSERT_TRUE(body.running.Wait(kGenerousMs));
    EXPECT_FALSE(thread->HasEnded());
    body.release.Set();
    thread.reset();
    // A zero wait is enough here because the reset above joined without limit, so Process has
    // already returned.
    EXPECT_TRUE(body.Finished(0));
    EXPECT_EQ(body.name, "BLFNCListener Timer");
}

TEST(WindowsThreadTest, NullOrEmptyNameStartsAnUnnamedThread)
{
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        BlockingBody body;
        body.release.Set();
        {
            WindowsThread thread(&body, name, WindowsThread::kJoinWithoutLimit);
            EXPECT_EQ(thread.Name(), "");
        }
        EXPECT_TRUE(body.Finished(0));
        EXPECT_EQ(body.name, "");
    }
}

TEST(WindowsThreadTest, TimedOutJoinLeavesTheThreadRunningAndLogsIt)
{
    ScopedDataHome dataHome;
    // The body lives on the heap and is held by the test until the end. The thread keeps using it
    // after the 50 ms join times out and the WindowsThread is gone.
    auto body = std::make_shared<BlockingBody>();
    {
        WindowsThread thread(body.get(), "AudioCaptureListener", 50);
        ASSERT_TRUE(body->running.Wait(kGenerousMs));
    }
    EXPECT_FALSE(body->Finished(0));
    EXPECT_NE(LogFileText(dataHome.DataDir()).find("\"AudioCaptureListener\" still running after 50 ms"),
              std::string::npos);
    // The thread runs on after its WindowsThread is gone and ends cleanly (ASan watches).
    body->release.Set();
    EXPECT_TRUE(body->Finished(kGenerousMs));
}
