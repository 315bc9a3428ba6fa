#pragma once
#include <memory>

#include "pc_clients/common/utilities/ThreadExecuter.h"

// Callback of a Timer; Run is called on the timer's own thread, one call at a time.
class TimerAction {
public:
    virtual ~TimerAction() = default;
    virtual void Run() = 0;
};

class WindowsThread;
namespace platform {
class WaitableTimer;
class Event;
}  // namespace platform

// A one-shot waitable timer on a thread of its own. Periodic users re-arm it from Run.
// Start(0) expires at once. Start, Cancel and the destructor are called from other threads,
// Start also from inside Run. Must not be destroyed from its own Run (the destructor joins the
// timer thread without limit). When the thread cannot be made, the timer never runs its action
// and Start returns false.
class Timer : public ThreadExecuter {
public:
    Timer(TimerAction* action, const char* threadName);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Arms the timer to expire ms milliseconds from now, replacing any earlier arming.
    bool Start(long ms);
    bool StartPeriodic(long ms, long periodMs);
    // After Cancel (and after destruction) the action runs no more, except for an expiry that the
    // timer thread had already taken.
    void Cancel();

    void Process() override;

private:
    std::unique_ptr<platform::WaitableTimer> timer_;
    std::unique_ptr<platform::Event> stop_;
    TimerAction* action_;
    std::unique_ptr<WindowsThread> thread_;
};
