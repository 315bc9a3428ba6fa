#pragma once
// The simulated phone system's clock: the server time, in seconds since 1970, that its busy-lamp
// records carry (call starts, park times, queue arrivals), that its demo's life goes by and that
// its desk phones report to the PC. Like a real system's clock it may run off the PC's
// (OffsetClock), which the PC learns from the phones' time reports.
//
// Threads: the clocks made here may be read from any thread.
#include <cstdint>
#include <functional>

namespace dvsim {

using SimClock = std::function<std::uint32_t()>;

// The machine's clock.
std::uint32_t SystemSeconds();
// The machine's clock, offsetSeconds ahead (behind when negative).
SimClock OffsetClock(std::int32_t offsetSeconds);

}  // namespace dvsim
