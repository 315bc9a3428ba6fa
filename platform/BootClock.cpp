#include "platform/BootClock.h"

#include <time.h>

namespace platform {

std::int64_t BootClockSeconds()
{
    timespec now{};
    // Never fails for a clock the kernel has had since 2.6.39 and a valid pointer.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace platform
