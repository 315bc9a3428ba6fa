#include "platform/BootClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/support/TimeNamespace.h"

namespace {

// The kernel's own count of the seconds since the system started, the time slept included.
double Uptime()
{
    std::ifstream file("/proc/uptime");
    double seconds = -1;
    file >> seconds;
    return seconds;
}

}  // namespace

// The monotonic clock would fall behind the uptime by every second the PC slept.
TEST(BootClockTest, CountsTheSecondsSinceTheSystemStartedAsTheUptimeDoes)
{
    const double before = Uptime();
    ASSERT_GE(before, 0) << "no /proc/uptime";
    const std::int64_t seconds = platform::BootClockSeconds();
    const double after = Uptime();
    EXPECT_GE(seconds, static_cast<std::int64_t>(before));
    EXPECT_LE(seconds, static_cast<std::int64_t>(after));
    EXPECT_GE(platform::BootClockSeconds(), seconds) << "never back";
}

// Where the boot clock runs ten years ahead of the monotonic clock, it reads the boot clock.
TEST(BootClockTest, ReadsTheBootClockNotTheMonotonicOne)
{
    CheckInTimeNamespace([] {
        EXPECT_GE(platform::BootClockSeconds(), BootTimeSeconds() - 2) << "monotonic: " << MonotonicSeconds();
        EXPECT_GE(platform::BootClockMilliseconds() / 1000, BootTimeSeconds() - 2)
            << "monotonic: " << MonotonicSeconds();
    });
}
