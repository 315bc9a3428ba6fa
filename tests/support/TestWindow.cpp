/*
 * Queues each message posted or sent to the window under one mutex and wakes waiters through a
 * condition variable. The test thread drains the queue with WaitForMessage, or with DispatchUntil,
 * which repeats that wait inside WaitUntil using the time left as the timeout.
 */
#include "tests/support/TestWindow.h"

#include "tests/support/WaitUntil.h"

// handle_ is declared last, so the mutex, condition variable and queue are already built when
// registration hands *this to the message layer.
TestWindow::TestWindow() : handle_(platform::RegisterWindow(*this)) {}

TestWindow::~TestWindow() { platform::UnregisterWindow(handle_); }

void TestWindow::SetSendResult(platform::LRESULT result)
{
    std::lock_guard lock(mutex_);
    sendResult_ = result;
}

bool TestWindow::WaitForMessage(Msg& out, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // The predicate also sees a message queued before the wait began, and it ignores spurious
    // wakeups.
    if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !queue_.empty(); })) {
        return false;
    }
    out = queue_.front();
    queue_.pop_front();
    return true;
}

bool TestWindow::DispatchUntil(const std::function<bool()>& done, const std::function<void(const Msg&)>& dispatch,
                               std::chrono::milliseconds patience)
{
    return WaitUntil(done, patience, [&](std::chrono::milliseconds left) {
        Msg message;
        if (WaitForMessage(message, static_cast<int>(left.count())))
            dispatch(message);
    });
}

void TestWindow::Post(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    Queue(Msg{msg, wParam, lParam, false});
}

platform::LRESULT TestWindow::Send(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    // Send does not wait for the message to be dispatched; it returns whatever reply is set when
    // it is called.
    Queue(Msg{msg, wParam, lParam, true});
    std::lock_guard lock(mutex_);
    return sendResult_;
}

void TestWindow::Queue(const Msg& message)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(message);
    }
    arrived_.notify_all();
}
