#pragma once
#include <functional>
#include <memory>

class TimerAction;

// The one-shot time limit of an authentication: on expiry it calls the action's Run on a thread
// of its own. Destroying it cancels it and waits for an expiry that is running.
// Made, started and cancelled under the authenticator's lock, destroyed outside it; Run must not
// take that lock.
class AuthTimer {
public:
    virtual ~AuthTimer() = default;
    virtual void Start(long ms) = 0;
    // No expiry from now on, except one already taken; returns without waiting for it.
    virtual void Cancel() = 0;
};

// Makes the timer of each authentication. The real one runs on "authentication timer"; tests
// hand in a clock they drive themselves.
using AuthTimerFactory = std::function<std::unique_ptr<AuthTimer>(TimerAction& action)>;

AuthTimerFactory realAuthTimers();
