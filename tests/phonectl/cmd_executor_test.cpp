/*
 * Tests PCPEventExecutor, which runs posted messages one at a time on a thread of its own through
 * a bounded queue, and the PCQueue beneath it. Each RecordingMsg writes "name@thread" to a shared
 * Journal when it executes and "~name" when it is destroyed. Each test can therefore compare one
 * ordered log showing where every message ran and when it was freed. A Gate holds a message inside
 * Execute, which keeps the executor thread busy so a test can fill the queue or start destruction
 * at a known point. Checks that something stays blocked wait kGlance, and checks that something
 * happens wait up to kPatience.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/phonectl/CmdExecutor.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCQueue.h"
#include "tests/phonectl/PcpLogTest.h"

namespace {

// Upper bound for every wait on something that should happen: a passing run returns as soon as it
// happens, so this can be generous without slowing the tests.
constexpr auto kPatience = std::chrono::seconds(10);
// Only for checks that something has NOT happened: a pass can be late, never false.
constexpr auto kGlance = std::chrono::milliseconds(50);

// A one-way door that messages wait at until the test opens it.
class Gate {
public:
    // Sets the flag under the lock before notifying, so a Pass that checks afterwards cannot miss
    // it; nothing closes the gate again.
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mutex_);
        // The predicate form returns at once if Open already ran and sleeps again after spurious
        // wakeups.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// What the messages of one test did, in order, on which thread.
class Journal {
public:
    // Notifies after every entry so each WaitFor rechecks its count.
    void Add(const std::string& entry)
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
        changed_.notify_all();
    }
    // True once at least count entries exist, false when kPatience runs out; tests wrap it in
    // ASSERT_TRUE so a hang becomes a failure rather than a stuck run.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return entries_.size() >= count; });
    }
    // Returns a copy taken under the lock, so the test can compare it while the executor thread
    // may still be adding.
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// Message that logs its run and its destruction, so the journal shows both that the executor ran
// it and when the executor deleted it; a gate makes Execute block, and throws makes it fail after
// logging.
class RecordingMsg : public PCPEventMsg {
public:
    RecordingMsg(Journal& journal, std::string name, Gate* gate = nullptr, bool throws = false)
        : journal_(journal), name_(std::move(name)), gate_(gate), throws_(throws)
    {
    }
    // This entry is how every test checks that the executor deletes each message, including ones
    // that threw or never ran.
    ~RecordingMsg() override { journal_.Add("~" + name_); }

    void Execute() override
    {
        // glibc needs at least 16 bytes here, 15 characters and a terminator, and every executor
        // name used below fits.
        char thread[16] = {};
        pthread_getname_np(pthread_self(), thread, sizeof thread);
        // Logged before the gate, so WaitFor(1) tells a test that the message has left the queue
        // and is now holding the thread.
        journal_.Add(name_ + "@" + thread);
        if (gate_ != nullptr) {
            gate_->Pass();
        }
        if (throws_) {
            // Throws after logging, so the test sees that the message started; the next test
            // expects the thread to carry on after this.
            throw std::runtime_error("message failed");
        }
    }

private:
    Journal& journal_;
    std::string name_;
    Gate* gate_;
    bool throws_;
};

using CmdExecutorTest = PcpLogTest;

// No wait precedes the check, so the executor's destruction at the closing brace must run both
// messages first; each one is deleted before the next runs, giving a, ~a, b, ~b.
TEST_F(CmdExecutorTest, RunsMessagesInOrderOnItsThreadAndDeletesEach)
{
    Journal journal;
    {
        // Arguments are the thread name, which the expected entries show as the running thread's
        // name, a join limit and the queue capacity.
        PCPEventExecutor executor("pcp events", WindowsThread::kJoinWithoutLimit, 2000);
        executor.Post(std::make_unique<RecordingMsg>(journal, "a"));
        executor.Post(std::make_unique<RecordingMsg>(journal, "b"));
    }
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a@pcp events", "~a", "b@pcp events", "~b"}));
}

TEST_F(CmdExecutorTest, ThrowingMessageIsDeletedAndTheThreadGoesOn)
{
    Journal journal;
    PCPEventExecutor executor("auth channel", WindowsThread::kJoinWithoutLimit, 500);
    executor.Post(std::make_unique<RecordingMsg>(journal, "bad", nullptr, true));
    executor.Post(std::make_unique<RecordingMsg>(journal, "next"));
    // Four entries mean both messages ran and both were deleted, so the throw neither stopped the
    // thread nor leaked "bad".
    ASSERT_TRUE(journal.WaitFor(4));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"bad@auth channel", "~bad", "next@auth channel", "~next"}));
}

TEST_F(CmdExecutorTest, NullPostIsIgnored)
{
    Journal journal;
    // A null message is what ends the executor thread (see the last executor test), so a queued
    // null here would stop the thread before "after" could run.
    PCPEventExecutor executor("pcpCallbacks", WindowsThread::kJoinWithoutLimit, 1);
    executor.Post(nullptr);
    executor.Post(nullptr);
    executor.Post(std::make_unique<RecordingMsg>(journal, "after"));
    ASSERT_TRUE(journal.WaitFor(2));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"after@pcpCallbacks", "~after"}));
}

TEST_F(CmdExecutorTest, DestructorDrainsEverythingPostedBeforeIt)
{
    Journal journal;
    Gate gate;
    // Held in a unique_ptr so that reset can run the destructor on another thread while this one
    // opens the gate.
    auto executor = std::make_unique<PCPEventExecutor>("pcp events", WindowsThread::kJoinWithoutLimit, 100);
    // m0 holds the thread at the gate so that the other 49 are still queued when destruction
    // starts; a capacity of 100 lets all 50 be posted without blocking.
    executor->Post(std::make_unique<RecordingMsg>(journal, "m0", &gate));
    for (int i = 1; i < 50; ++i) {
        executor->Post(std::make_unique<RecordingMsg>(journal, "m" + std::to_string(i)));
    }
    // The destructor blocks until the queue drains, so it runs on an async thread that the test
    // can time.
    auto destroyed = std::async(std::launch::async, [&] { executor.reset(); });
    // Finishing within kGlance while m0 is still held would mean the destructor returned without
    // draining.
    EXPECT_EQ(destroyed.wait_for(kGlance), std::future_status::timeout);
    gate.Open();
    ASSERT_EQ(destroyed.wait_for(kPatience), std::future_status::ready);
    const std::vector<std::string> entries = journal.Entries();
    // 50 messages, each giving one run entry and one delete entry.
    ASSERT_EQ(entries.size(), 100u);
    for (int i = 0; i < 50; ++i) {
        const std::string name = "m" + std::to_string(i);
        // For example, i = 3 checks entries 6 and 7 for "m3@pcp events" and "~m3", so every
        // message ran in post order and was freed before the next ran.
        EXPECT_EQ(entries[2 * i], name + "@pcp events");
        EXPECT_EQ(entries[2 * i + 1], "~" + name);
    }
}

TEST_F(CmdExecutorTest, PostBlocksWhileTheQueueIsFull)
{
    Journal journal;
    Gate gate;
    // A capacity of 1 means a single queued message fills the queue while another is running.
    PCPEventExecutor executor("pcp events", WindowsThread::kJoinWithoutLimit, 1);
    executor.Post(std::make_unique<RecordingMsg>(journal, "running", &gate));
    ASSERT_TRUE(journal.WaitFor(1));                                   // taken off the queue, now held at the gate
    executor.Post(std::make_unique<RecordingMsg>(journal, "queued"));  // fills the one place

    // The third Post is expected to block, so it runs on an async thread that the test can time.
    auto blocked =
        std::async(std::launch::async, [&] { executor.Post(std::make_unique<RecordingMsg>(journal, "third")); });
    // Still pending after kGlance shows that Post waits for room rather than dropping the message
    // or growing the queue.
    EXPECT_EQ(blocked.wait_for(kGlance), std::future_status::timeout);
    gate.Open();
    ASSERT_EQ(blocked.wait_for(kPatience), std::future_status::ready);
    // Six entries: all three messages ran and were deleted, with the blocked one last.
    ASSERT_TRUE(journal.WaitFor(6));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"running@pcp events", "~running", "queued@pcp events",
                                                           "~queued", "third@pcp events", "~third"}));
}

TEST_F(CmdExecutorTest, PostUnlessGivesUpOnlyWhileTheQueueIsFull)
{
    Journal journal;
    Gate gate;
    // PostUnless reads this flag while it waits for room.
    std::atomic<bool> abandon{false};
    PCPEventExecutor executor("pcp events", WindowsThread::kJoinWithoutLimit, 1);
    executor.Post(std::make_unique<RecordingMsg>(journal, "running", &gate));
    ASSERT_TRUE(journal.WaitFor(1));
    executor.Post(std::make_unique<RecordingMsg>(journal, "queued"));

    auto waiting = std::async(std::launch::async, [&] {
        // PostUnless returns whether the message was queued.
        return executor.PostUnless(std::make_unique<RecordingMsg>(journal, "dropped"), abandon);
    });
    EXPECT_EQ(waiting.wait_for(kGlance), std::future_status::timeout);
    abandon = true;
    // The flag is set before the wake-up, so the woken poster sees it when it rechecks; without
    // the wake-up it would go on sleeping until room appeared.
    executor.WakePosters();
    ASSERT_EQ(waiting.wait_for(kPatience), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    ASSERT_TRUE(journal.WaitFor(2));
    // "running" is still held at the gate, so the abandoned message's deletion lands between
    // "running@" and "~running".
    EXPECT_EQ(journal.Entries()[1], "~dropped");  // deleted without running

    // With room, an abandoned poster's message is queued all the same.
    gate.Open();
    // Five entries (running, ~dropped, ~running, queued, ~queued) mean the queue is empty again.
    ASSERT_TRUE(journal.WaitFor(5));
    // abandon is still true, but the flag only matters while the queue is full, so the message is
    // queued and the call returns true.
    EXPECT_TRUE(executor.PostUnless(std::make_unique<RecordingMsg>(journal, "late"), abandon));
    ASSERT_TRUE(journal.WaitFor(7));
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"running@pcp events", "~dropped", "~running", "queued@pcp events", "~queued",
                                        "late@pcp events", "~late"}));
}

TEST_F(CmdExecutorTest, DefaultExecuteLogsTheEventName)
{
    {
        PCPEventExecutor executor("pcp events", WindowsThread::kJoinWithoutLimit, 10);
        // Plain PCPEventMsg objects use the default Execute, which logs the event name; the
        // default-constructed one logs as "no operation".
        executor.Post(std::make_unique<PCPEventMsg>(pcpCode(PCPEventCode::Welcome)));
        executor.Post(std::make_unique<PCPEventMsg>());
    }
    // Logged comes from the PcpLogTest fixture and matches the level and the full line, including
    // the trailing carriage return and newline.
    EXPECT_TRUE(Logged("Debug", "PCP network executing command welcome configuration response\r\n"));
    EXPECT_TRUE(Logged("Debug", "PCP network executing command no operation\r\n"));
}

TEST_F(CmdExecutorTest, ThreadOutlivingItsJoinTimeOutKeepsItsQueue)
{
    // The journal is shared because the message keeps writing to it after the executor's scope has
    // closed.
    auto journal = std::make_shared<Journal>();
    Gate gate;
    {
        // A join limit of 10, unlike kJoinWithoutLimit elsewhere, lets the destructor return while
        // "stuck" is still held.
        PCPEventExecutor executor("slow", 10, 10);
        executor.Post(std::make_unique<RecordingMsg>(*journal, "stuck", &gate));
        ASSERT_TRUE(journal->WaitFor(1));
    }
    // The executor is gone while its thread still runs the message; the thread still reaches
    // the null message in its queue and ends by itself once the message returns.
    gate.Open();
    ASSERT_TRUE(journal->WaitFor(2));
    // The last entry "~stuck" shows that the thread, with no executor left, still deleted the
    // message it was running.
    EXPECT_EQ(journal->Entries().back(), "~stuck");
}

// A capacity of 0 is raised to 1, so the producer can get at most one item ahead of the consumer;
// all 100 values must still come out in push order.
TEST(PcQueue, KeepsOrderAndTakesZeroCapacityAsOne)
{
    PCQueue<int> queue(0);
    EXPECT_EQ(queue.Capacity(), 1u);
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            queue.Push(i);
        }
    });
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(queue.Pop(), i);
    }
    producer.join();
    // Every pushed item was popped, so nothing remains.
    EXPECT_EQ(queue.Size(), 0u);
}

}  // namespace
