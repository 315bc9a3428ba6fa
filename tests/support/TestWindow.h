#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/WindowMessages.h"

// A window for tests: registered with the window-message layer for its lifetime, it queues every
// posted or sent message, and the test thread takes them out with WaitForMessage. A sent message
// is answered at once with the reply set by SetSendResult. Post and Send may come from any thread.
class TestWindow : public platform::MessageSink {
public:
    struct Msg {
        std::uint32_t msg = 0;
        platform::WPARAM wParam = 0;
        platform::LPARAM lParam = 0;
        bool sent = false;  // true for SendMessage, false for PostMessage
    };

    TestWindow();
    ~TestWindow() override;
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    platform::WindowHandle Handle() const { return handle_; }
    void SetSendResult(platform::LRESULT result);

    // Takes the oldest queued message, waiting up to timeoutMs for one; false when none came.
    bool WaitForMessage(Msg& out, int timeoutMs);
    // The test thread playing the GUI thread: hands each message that comes to dispatch until
    // done() holds; false when it does not within the patience.
    bool DispatchUntil(const std::function<bool()>& done, const std::function<void(const Msg&)>& dispatch,
                       std::chrono::milliseconds patience);

    void Post(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    platform::LRESULT Send(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

private:
    void Queue(const Msg& message);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Msg> queue_;
    platform::LRESULT sendResult_ = 0;
    platform::WindowHandle handle_;
};
