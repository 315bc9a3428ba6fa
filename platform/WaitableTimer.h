#pragma once
#include "platform/Waitable.h"

namespace platform {

// Stand-in for an auto-reset waitable timer, backed by a timerfd.
// Arm(0) still expires (a zero timerfd value would disarm, so it is armed for 1 ns).
// Arm and Cancel may come from any thread, also while another thread waits on the timer.
class WaitableTimer : public Waitable {
public:
    WaitableTimer();
    ~WaitableTimer() override;
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Relative due time in ms and period in ms (0: once). Replaces any earlier arming.
    bool Arm(long dueMs, long periodMs);
    // Disarms the timer and drops an expiry that no waiter has taken yet.
    void Cancel();

    int PollFd() const override { return fd_; }
    short PollEvents() const override;
    bool TakeSignal() override;

private:
    int fd_;
};

}  // namespace platform
