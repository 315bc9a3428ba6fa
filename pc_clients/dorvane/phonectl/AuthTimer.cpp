/*
 * Supplies the real authentication timer, a Timer named "authentication timer" that runs the
 * action on expiry; Start and Cancel pass straight through to it.
 */
#include "pc_clients/dorvane/phonectl/AuthTimer.h"

#include "pc_clients/common/utilities/Timer.h"

namespace {

class ThreadAuthTimer : public AuthTimer {
public:
    explicit ThreadAuthTimer(TimerAction& action) : timer_(&action, "authentication timer") {}
    void Start(long ms) override { timer_.Start(ms); }
    void Cancel() override { timer_.Cancel(); }

private:
    Timer timer_;
};

}  // namespace

AuthTimerFactory realAuthTimers()
{
    // Each call makes a fresh timer.
    return [](TimerAction& action) -> std::unique_ptr<AuthTimer> { return std::make_unique<ThreadAuthTimer>(action); };
}
