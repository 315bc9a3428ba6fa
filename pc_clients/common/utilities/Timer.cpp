#include "pc_clients/common/utilities/Timer.h"

#include <array>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "platform/Event.h"
#include "platform/WaitableTimer.h"

Timer::Timer(TimerAction* action, const char* threadName) : action_(action)
{
    try {
        stop_ = std::make_unique<platform::Event>(false, false);
        timer_ = std::make_unique<platform::WaitableTimer>();
        thread_ = std::make_unique<WindowsThread>(this, threadName, WindowsThread::kJoinWithoutLimit);
    } catch (...) {
        // A timer without its thread never calls its action; Start then reports failure.
        thread_.reset();
        timer_.reset();
        stop_.reset();
        try {
            AppLogger log;
            log.Error("Main", "Timer::Timer() unable to create timer \"%s\"\n",
                      threadName != nullptr ? threadName : "");
        } catch (...) {
        }
    }
}

Timer::~Timer()
{
    if (!thread_)
        return;
    stop_->Set();
    timer_->Cancel();
    thread_.reset();
}

bool Timer::Start(long ms) { return StartPeriodic(ms, 0); }

// The timer thread also calls Start, so these test timer_, which is final before the thread
// starts (thread_ is only set after it runs).
bool Timer::StartPeriodic(long ms, long periodMs) { return timer_ && timer_->Arm(ms, periodMs); }

void Timer::Cancel()
{
    if (timer_)
        timer_->Cancel();
}

void Timer::Process()
{
    // The timer comes first, so an expiry that arrives together with the stop still runs.
    const std::array<platform::Waitable*, 2> objects{timer_.get(), stop_.get()};
    while (platform::WaitForAny(objects, platform::kInfinite) == 0) {
        action_->Run();
    }
}
