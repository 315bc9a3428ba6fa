/*
 * Checks WaitableTimer through platform::WaitForAny, and once through a raw poll on its PollFd:
 * when an expiry becomes pending, how one wait takes it, how Cancel and a second Arm change it,
 * and which arguments Arm refuses.
 */
#include "platform/WaitableTimer.h"

#include <gtest/gtest.h>
#include <poll.h>

using platform::Waitable;
using platform::WaitableTimer;

namespace {
constexpr int kGenerousMs = 10000;

// Wraps the timer in a one-element span, so a result of 0 means this timer signalled; a timeoutMs
// of 0 turns the call into a check that does not block.
bool Expires(WaitableTimer& timer, int timeoutMs)
{
    Waitable* self = &timer;
    return platform::WaitForAny(std::span<Waitable* const>(&self, 1), timeoutMs) == 0;
}
}  // namespace

TEST(WaitableTimerTest, ZeroDueTimeStillExpires)
{
    WaitableTimer timer;
    ASSERT_TRUE(timer.Arm(0, 0));
    EXPECT_TRUE(Expires(timer, kGenerousMs));
}

TEST(WaitableTimerTest, ExpiryIsConsumedByOneWait)
{
    WaitableTimer timer;
    ASSERT_TRUE(timer.Arm(0, 0));
    ASSERT_TRUE(Expires(timer, kGenerousMs));
    // The first wait took the only expiry of a non-periodic timer, so a wait that does not block
    // finds nothing.
    EXPECT_FALSE(Expires(timer, 0));
}

TEST(WaitableTimerTest, CancelDropsAnExpiryNotYetTaken)
{
    WaitableTimer timer;
    ASSERT_TRUE(timer.Arm(0, 0));
    // Let the expiry happen without taking it.
    pollfd ready{timer.PollFd(), POLLIN, 0};
    // poll only reports the descriptor readable and takes nothing, so the expiry is still pending
    // when Cancel runs.
    ASSERT_EQ(poll(&ready, 1, kGenerousMs), 1);
    timer.Cancel();
    EXPECT_FALSE(Expires(timer, 0));
}

TEST(WaitableTimerTest, ArmingAgainReplacesTheEarlierDueTime)
{
    WaitableTimer timer;
    ASSERT_TRUE(timer.Arm(600000, 0));
    ASSERT_TRUE(timer.Arm(0, 0));
    EXPECT_TRUE(Expires(timer, kGenerousMs));
}

TEST(WaitableTimerTest, PeriodicTimerExpiresAgain)
{
    WaitableTimer timer;
    // A nonzero second argument makes the timer fire again after the first expiry, so two waits in
    // a row both succeed.
    ASSERT_TRUE(timer.Arm(0, 1));
    EXPECT_TRUE(Expires(timer, kGenerousMs));
    EXPECT_TRUE(Expires(timer, kGenerousMs));
}

TEST(WaitableTimerTest, NegativeTimesAreRefused)
{
    WaitableTimer timer;
    EXPECT_FALSE(timer.Arm(-1, 0));
    EXPECT_FALSE(timer.Arm(0, -5));
}
