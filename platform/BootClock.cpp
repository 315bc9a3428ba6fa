#include "platform/BootClock.h"

#include <time.h>

namespace platform {

namespace {

timespec BootClockNow()
{
    timespec now{};
    // Never fails for a clock the kernel has had since 2.6.39 and a valid pointer.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now;
}

}  // namespace

std::int64_t BootClockSeconds() { return static_cast<std::int64_t>(BootClockNow().tv_sec); }

std::int64_t BootClockMilliseconds()
{
    const timespec now = BootClockNow();
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace platform
