#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/WindowMessages.h"

class QObject;

// Binds one window to the window-message layer for the window's life: from the constructor on it
// has a WindowHandle that workers post to (platform::PostMessage, or the callback managers' stores),
// and every message reaches the dispatch function on the GUI thread, in the order it was posted.
// A posted message travels as a custom QEvent (QCoreApplication::postEvent) to a private receiver
// that lives on the thread which made the binding.
//
// A window holds one as a member and calls Unregister first thing in its destructor (the binding's
// own destructor does it too, but by then the window's other members may be gone):
//
//     class TLoginForm : public QDialog {
//         ...
//         WindowMessageBinding messages_{[this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) {
//             return dispatchMessage(msg, w, l);
//         }};
//     };
//
// Threads: made, unregistered and destroyed on the GUI thread; the handle may be used from any
// thread. A message still queued when the binding unregisters is never dispatched: it goes to the
// discard function, if the window gave one, so that a record the message carries is freed.
class WindowMessageBinding {
public:
    using Dispatch =
        std::function<platform::LRESULT(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)>;

    // discard: for each message still queued at Unregister, in order; its result is ignored.
    explicit WindowMessageBinding(Dispatch dispatch, Dispatch discard = {});
    ~WindowMessageBinding();
    WindowMessageBinding(const WindowMessageBinding&) = delete;
    WindowMessageBinding& operator=(const WindowMessageBinding&) = delete;

    // The handle the workers post to, never 0 while registered; 0 after Unregister. Any thread.
    platform::WindowHandle Handle() const { return handle_; }

    // Ends the registration: later posts to the handle fail, queued messages go to the discard
    // function and the dispatch function is never called again. A second call does nothing. GUI thread.
    void Unregister();

private:
    class Sink;
    class Receiver;

    Dispatch dispatch_;
    Dispatch discard_;
    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<Sink> sink_;
    platform::WindowHandle handle_ = 0;
};
