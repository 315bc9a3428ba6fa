/*
 * Tests Event and WaitForAny. The two Event arguments choose manual reset and the starting state,
 * as the first three tests show: a manual-reset event stays set until Reset, while an auto-reset
 * one is taken by a single wait. WaitForAny returns the index of the first object in list order
 * that is ready, or kWaitTimeout. It accepts both events and socket readiness in the same list.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "platform/Waitable.h"

using platform::Event;
using platform::kWaitTimeout;
using platform::Waitable;
using platform::WaitForAny;

namespace {
// The limit for waits that should succeed, long enough that a slow machine never fails them; waits
// that should time out use 0 or 20 ms instead.
constexpr int kGenerousMs = 10000;
}

TEST(EventTest, ManualResetStaysSignalledUntilReset)
{
    Event event(true, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoResetIsConsumedByOneWait)
{
    // The event starts set and is auto-reset, so the first wait takes the signal and the second
    // finds none.
    Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoResetSignalSaturatesAtOne)
{
    // Two Sets before any wait leave one signal, not two, so the second wait finds nothing.
    Event event(false, false);
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, SetFromAnotherThreadWakesTheWaiter)
{
    Event event(false, false);
    // The thread may set the event before the wait starts or during it; either way the wait
    // returns true well within the limit.
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(kGenerousMs));
    setter.join();
}

TEST(EventTest, WaitTimesOutWhenNothingArrives)
{
    Event event(false, false);
    EXPECT_FALSE(event.Wait(20));
}

TEST(WaitForAnyTest, FirstSignalledObjectInListOrderWinsAndOnlyItIsConsumed)
{
    Event first(false, false);
    Event second(false, false);
    first.Set();
    second.Set();
    const std::array<Waitable*, 2> objects{&first, &second};
    // Both events are set. The first call returns 0 and takes only the first event's signal, so
    // the next call returns 1 and the third finds nothing.
    EXPECT_EQ(WaitForAny(objects, 0), 0);
    EXPECT_EQ(WaitForAny(objects, 0), 1);
    EXPECT_EQ(WaitForAny(objects, 0), kWaitTimeout);
}

TEST(WaitForAnyTest, ReadableSocketEndsTheWait)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Event stop(false, false);
    platform::SocketWaitable readable(fds[0]);
    const std::array<Waitable*, 2> objects{&stop, &readable};
    // No byte is waiting yet, so a zero-ms wait times out; after the write, the socket end at
    // index 1 ends the wait.
    EXPECT_EQ(WaitForAny(objects, 0), kWaitTimeout);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(WaitForAny(objects, kGenerousMs), 1);
    close(fds[0]);
    close(fds[1]);
}
