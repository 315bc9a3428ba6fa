#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>

#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/phonectl/AuthTimer.h"

// The authentication's time limit under the test's control: nothing expires until the test says
// so, and no test waits for the real two minutes. Like the real timer, a cancel returns at once
// while destroying a timer waits for an expiry of it that is running. Any thread.
class FakeAuthClock {
public:
    AuthTimerFactory Factory()
    {
        return [this](TimerAction& action) -> std::unique_ptr<AuthTimer> {
            return std::make_unique<Timer>(*this, action);
        };
    }

    // Runs the armed timer's action on the calling thread, as the timer's thread would on expiry;
    // false when none is armed.
    bool Expire()
    {
        TimerAction* action = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (armed_ == nullptr) {
                return false;
            }
            action = armed_;
            ++running_;
            ran_.notify_all();
            ran_.wait(lock, [&] { return !held_; });
        }
        action->Run();
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        ran_.notify_all();
        return true;
    }

    bool Armed()
    {
        std::lock_guard lock(mutex_);
        return armed_ != nullptr;
    }

    long ArmedMs()
    {
        std::lock_guard lock(mutex_);
        return armedMs_;
    }

    // Waits until an expiry runs (up to the given time); false when none began.
    template <typename Duration>
    bool WaitForRunningExpiry(Duration patience)
    {
        std::unique_lock lock(mutex_);
        return ran_.wait_for(lock, patience, [&] { return running_ > 0; });
    }

    // While held, an expiry stops once it is taken, before its action runs: the moment at which
    // the timer's thread has committed to the action.
    void HoldExpiries()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void ReleaseExpiries()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        ran_.notify_all();
    }

    // The action of the last timer made, even after that timer is gone: for an expiry that was
    // already taken when the timer was cancelled.
    TimerAction& LastAction()
    {
        std::lock_guard lock(mutex_);
        return *last_;
    }

private:
    class Timer : public AuthTimer {
    public:
        Timer(FakeAuthClock& clock, TimerAction& action) : clock_(clock), action_(action)
        {
            std::lock_guard lock(clock_.mutex_);
            clock_.last_ = &action_;
        }
        ~Timer() override
        {
            std::unique_lock lock(clock_.mutex_);
            Disarm();
            clock_.ran_.wait(lock, [&] { return clock_.running_ == 0; });
        }
        void Start(long ms) override
        {
            std::lock_guard lock(clock_.mutex_);
            clock_.armed_ = &action_;
            clock_.armedMs_ = ms;
        }
        void Cancel() override
        {
            std::lock_guard lock(clock_.mutex_);
            Disarm();
        }

    private:
        void Disarm()
        {
            if (clock_.armed_ == &action_) {
                clock_.armed_ = nullptr;
            }
        }

        FakeAuthClock& clock_;
        TimerAction& action_;
    };

    std::mutex mutex_;
    std::condition_variable ran_;
    TimerAction* armed_ = nullptr;
    TimerAction* last_ = nullptr;
    long armedMs_ = 0;
    int running_ = 0;
    bool held_ = false;
};
