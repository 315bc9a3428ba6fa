/*
 * Tests routing of PostMessage and SendMessage to windows registered under numeric handles.
 * TestWindow records each delivered message with a sent flag: posts arrive in order on the
 * window's side, and a send returns the answer the window was given. The last test runs a send
 * that blocks inside GatedSink. While it is blocked, it removes the window twice and adds 300
 * more. Both removals must end, the handle must stay dead, and every new window must still be
 * reachable.
 */
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestWindow.h"
#include "tests/support/WaitUntil.h"

using platform::PostMessage;
using platform::SendMessage;

namespace {
constexpr int kGenerousMs = 10000;
}

TEST(WindowMessagesTest, PostedMessageReachesTheRegisteredWindowInOrder)
{
    TestWindow window;
    std::thread poster([&] {
        // Posting from another thread while the test thread waits checks that delivery crosses
        // threads and keeps the posting order.
        EXPECT_TRUE(PostMessage(window.Handle(), 0x8032, 0, 7));
        EXPECT_TRUE(PostMessage(window.Handle(), 0x8035, 1, 8));
    });
    TestWindow::Msg first;
    TestWindow::Msg second;
    ASSERT_TRUE(window.WaitForMessage(first, kGenerousMs));
    ASSERT_TRUE(window.WaitForMessage(second, kGenerousMs));
    poster.join();
    EXPECT_EQ(first.msg, 0x8032u);
    EXPECT_EQ(first.lParam, 7);
    EXPECT_FALSE(first.sent);
    EXPECT_EQ(second.msg, 0x8035u);
    EXPECT_EQ(second.wParam, 1u);
}

TEST(WindowMessagesTest, PostToUnknownHandleFails)
{
    platform::WindowHandle gone;
    {
        TestWindow window;
        gone = window.Handle();
    }
    // A handle whose window was destroyed fails like 0 and 0xFFFFFFFF, which no window was given.
    EXPECT_FALSE(PostMessage(gone, 0x8031, 0, 0));
    EXPECT_FALSE(PostMessage(0, 0x8031, 0, 0));
    EXPECT_FALSE(PostMessage(0xFFFFFFFFu, 0x8031, 0, 0));
}

TEST(WindowMessagesTest, SendReturnsTheWindowsAnswerAndZeroForUnknownHandle)
{
    TestWindow window;
    window.SetSendResult(42);
    EXPECT_EQ(SendMessage(window.Handle(), 0x8091, 0, 0), 42);
    TestWindow::Msg message;
    // A sent message is also recorded by the window, with sent set, after SendMessage has returned
    // its answer.
    ASSERT_TRUE(window.WaitForMessage(message, kGenerousMs));
    EXPECT_EQ(message.msg, 0x8091u);
    EXPECT_TRUE(message.sent);
    // An unknown handle makes SendMessage return 0, not fail.
    EXPECT_EQ(SendMessage(0, 0x8091, 0, 0), 0);
}

TEST(WindowMessagesTest, HandlesAreNonZeroAndDistinct)
{
    TestWindow first;
    TestWindow second;
    EXPECT_NE(first.Handle(), 0u);
    EXPECT_NE(second.Handle(), 0u);
    EXPECT_NE(first.Handle(), second.Handle());
}

namespace {

// A window whose sent messages wait until the test opens the gate.
class GatedSink : public platform::MessageSink {
public:
    void Post(std::uint32_t, platform::WPARAM, platform::LPARAM) override {}
    // Marks itself entered and wakes WaitUntilEntered, then blocks the sending thread until Open
    // sets open_.
    platform::LRESULT Send(std::uint32_t, platform::WPARAM, platform::LPARAM) override
    {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        return 0;
    }
    bool WaitUntilEntered()
    {
        std::unique_lock lock(mutex_);
        // Returns false if no Send arrives within kGenerousMs.
        return changed_.wait_for(lock, std::chrono::milliseconds(kGenerousMs), [&] { return entered_; });
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

// Whether the thread sleeps in the kernel (waiting for a lock or a condition).
bool Sleeping(pid_t thread)
{
    // An unreadable wchan leaves where empty, so the thread counts as awake.
    std::ifstream wchan("/proc/self/task/" + std::to_string(thread) + "/wchan");
    std::string where;
    wchan >> where;
    return !where.empty() && where != "0";
}

}  // namespace

TEST(WindowMessagesTest, TwoRemovalsDuringADeliveryWhileWindowsRegisterBothEnd)
{
    GatedSink sink;
    const platform::WindowHandle handle = platform::RegisterWindow(sink);
    std::thread sender([&] { SendMessage(handle, 0x8091, 0, 0); });
    ASSERT_TRUE(sink.WaitUntilEntered());

    // Both removals wait for the delivery; the first refuses new messages at once.
    std::thread first([&] { platform::UnregisterWindow(handle); });
    // Each post still accepted goes to GatedSink::Post, which drops it; the first failure shows
    // that the first removal has begun.
    while (PostMessage(handle, 0x8031, 0, 0))
        std::this_thread::yield();
    std::atomic<pid_t> secondId{0};
    std::thread second([&] {
        // The kernel thread id, not std::thread::id, is what names the thread's folder under
        // /proc/self/task; the atomic lets the test thread read it.
        secondId = static_cast<pid_t>(::syscall(SYS_gettid));
        platform::UnregisterWindow(handle);
    });
    // Registrations meanwhile grow the registry, which rehashes it.
    std::vector<std::unique_ptr<TestWindow>> others;
    for (int k = 0; k < 300; ++k)
        others.push_back(std::make_unique<TestWindow>());
    // The result is ignored: if the second removal never sleeps in time, the test goes on and only
    // the final checks judge it.
    WaitUntil([&] { return secondId != 0 && Sleeping(secondId); }, std::chrono::milliseconds(kGenerousMs),
              std::chrono::milliseconds(1));

    // Only now can the blocked send return, after which both removals must be able to finish and
    // the joins return.
    sink.Open();
    sender.join();
    first.join();
    second.join();
    EXPECT_FALSE(PostMessage(handle, 0x8031, 0, 0));
    // Each window registered while the registry grew must still take a post.
    for (const auto& other : others)
        EXPECT_TRUE(PostMessage(other->Handle(), 0x8031, 0, 0));
}
