#include "pc_clients/dorvane/blf/BLFClock.h"

#include <time.h>

namespace blf {

std::int64_t BootMilliseconds()
{
    timespec now{};
    // Never fails for a clock the kernel has had since 2.6.39 and a valid pointer.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace blf
