#pragma once
#include <cstdint>

namespace platform {

// Window handles are 32-bit, as the stored winHStore.dat value is.
using WindowHandle = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// What a window binds to the registry: the binding queues posted messages to the window's own
// thread (the Qt binding as a custom event, the test binding in a queue) and runs sent ones.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Called on the posting thread; must only queue.
    virtual void Post(std::uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
    // Called on the sending thread; blocks until the window has handled the message.
    virtual LRESULT Send(std::uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Registers a window; the handle is never 0 and never reused while registered. Any thread.
WindowHandle RegisterWindow(MessageSink& sink);
// After it returns the sink is never called again. It waits for a delivery in progress, so it
// must not be called from inside the same window's Post or Send.
void UnregisterWindow(WindowHandle handle);

// Fails (false) only when the handle is not, or no longer, registered: that failure is permanent.
bool PostMessage(WindowHandle handle, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
// Returns 0 when the handle is not registered.
LRESULT SendMessage(WindowHandle handle, std::uint32_t msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform
