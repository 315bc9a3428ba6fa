#pragma once
// Waiting in a test for what another thread brings about: a deadline loop that checks a condition
// and, between checks, sleeps briefly or does the test's own step (taking a window message, say).
// A condition that needs the Qt event loop turning waits with WaitUntilProcessingEvents
// (tests/support_qt/QtWaitUntil.h). Test thread only.
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

// How long the plain wait sleeps between two checks unless told: short next to any patience, long
// enough not to keep a core busy.
inline constexpr std::chrono::milliseconds kWaitStep{5};

// Checks done() until it holds or the patience has run out; step(left) runs between checks and
// may block for up to left, the time that remains. True when done() held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience,
                      const std::function<void(std::chrono::milliseconds left)>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        step(left);
    }
    return true;
}

// The same, sleeping pollStep between checks (longer for a check that costs, such as starting a
// program).
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience,
                      std::chrono::milliseconds pollStep = kWaitStep)
{
    const auto sleepAStep = [pollStep](std::chrono::milliseconds left) {
        std::this_thread::sleep_for(std::min(left, pollStep));
    };
    return WaitUntil(done, patience, sleepAStep);
}
