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
namespace platform { class WaitableTimer; class Event; }

// A one-shot waitable timer on a thread of its own. Periodic users re-arm it from Run.
// Start(0) expires at once. Must not be destroyed from its own Run.
class Timer : public ThreadExecuter {
public:
    Timer(TimerAction* action, const char* threadName);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Arms the timer to expire ms milliseconds from now, replacing any earlier arming.
    bool Start(long ms);
    bool StartPeriodic(long ms, long periodMs);
    // An expiry already signalled and not yet taken by the timer thread still runs the action.
    void Cancel();

    void Process() override;

private:
    std::unique_ptr<platform::WaitableTimer> timer_;
    std::unique_ptr<platform::Event> stop_;
    TimerAction* action_;
    std::unique_ptr<WindowsThread> thread_;
};
