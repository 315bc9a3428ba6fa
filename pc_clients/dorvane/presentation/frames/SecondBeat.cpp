/*
 * Computes the delay to the shared refresh beat, kLagMs after each whole second of the boot clock.
 */
#include "pc_clients/dorvane/presentation/frames/SecondBeat.h"

namespace secondbeat {

int MsToNextBeat(std::int64_t bootMs)
{
    constexpr int kSecondMs = 1000;
    const auto intoSecond = static_cast<int>(bootMs % kSecondMs);
    // 12345 gives 665 and 12005 gives 5; a reading of exactly 12010 gives 1000, the next beat.
    return intoSecond < kLagMs ? kLagMs - intoSecond : kSecondMs + kLagMs - intoSecond;
}

}  // namespace secondbeat
