/*
 * Gives the machine's clock as 32-bit seconds and clocks shifted from it; an offset of 0 returns
 * the plain machine clock.
 */
#include "tools/sim/SimClock.h"

#include <ctime>

namespace dvsim {

std::uint32_t SystemSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

SimClock OffsetClock(std::int32_t offsetSeconds)
{
    if (offsetSeconds == 0)
        return SystemSeconds;
    return [offsetSeconds] {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(SystemSeconds()) + offsetSeconds);
    };
}

}  // namespace dvsim
