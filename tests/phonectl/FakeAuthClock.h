#pragma once
#include <memory>
#include <mutex>

#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/phonectl/AuthTimer.h"

// The authentication's time limit under the test's control: nothing expires until the test says
// so, and no test waits for the real two minutes. Any thread.
class FakeAuthClock {
public:
    AuthTimerFactory Factory()
    {
        return [this](TimerAction& action) -> std::unique_ptr<AuthTimer> {
            return std::make_unique<Timer>(*this, action);
        };
    }

    // Runs the armed timer's action, as its thread would on expiry; false when none is armed.
    bool Expire()
    {
        std::lock_guard lock(mutex_);
        if (armed_ == nullptr) {
            return false;
        }
        armed_->Run();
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
            std::lock_guard lock(clock_.mutex_);
            if (clock_.armed_ == &action_) {
                clock_.armed_ = nullptr;
            }
        }
        void Start(long ms) override
        {
            std::lock_guard lock(clock_.mutex_);
            clock_.armed_ = &action_;
            clock_.armedMs_ = ms;
        }

    private:
        FakeAuthClock& clock_;
        TimerAction& action_;
    };

    std::mutex mutex_;
    TimerAction* armed_ = nullptr;
    TimerAction* last_ = nullptr;
    long armedMs_ = 0;
};
