/*
 * Lets tests drive dialog timers by hand: Factory hands out timers that join this clock's list and
 * leave it when destroyed, and Advance steps the clock forward. Each step jumps to the earliest
 * active timer due by the end, moves its due time on by one interval and only then runs its
 * action. Start counts from the clock's current time, so a timer restarted inside an action counts
 * from the moment it fired.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"

// Dialog timers on a test clock: Advance moves the clock and fires every started timer as often as
// its interval fits, in time order. Test thread only.
class ManualDialogTimers {
public:
    DialogTimerFactory Factory()
    {
        // The QObject owner is ignored; the returned unique_ptr alone decides how long the timer
        // stays in the list.
        return [this](QObject*, std::function<void()> action) -> std::unique_ptr<DialogTimer> {
            auto timer = std::make_unique<Timer>(*this, std::move(action));
            timers_.push_back(timer.get());
            return timer;
        };
    }

    void Advance(int ms)
    {
        const long end = now_ + ms;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : timers_) {
                // Strict < keeps the earlier-listed timer when two are due at once. Example:
                // interval 100 started at 0, then Advance(250), fires at 100 and 200 and leaves
                // the next due at 300.
                if (timer->active && timer->due <= end && (next == nullptr || timer->due < next->due))
                    next = timer;
            }
            if (next == nullptr)
                break;
            now_ = next->due;
            next->due += next->interval;
            next->action();
        }
        // Ends exactly at the requested time even when the last firing came earlier.
        now_ = end;
    }

private:
    struct Timer : DialogTimer {
        Timer(ManualDialogTimers& owner, std::function<void()> onTimer) : clock(owner), action(std::move(onTimer)) {}
        ~Timer() override { std::erase(clock.timers_, this); }
        void Start(int intervalMs) override
        {
            interval = intervalMs;
            due = clock.now_ + intervalMs;
            active = true;
        }
        void Stop() override { active = false; }
        bool IsActive() const override { return active; }
        int Interval() const override { return static_cast<int>(interval); }

        ManualDialogTimers& clock;
        std::function<void()> action;
        long interval = 0;
        long due = 0;
        bool active = false;
    };

    long now_ = 0;
    std::vector<Timer*> timers_;
};
