#pragma once
#include <cstdint>
#include <functional>

// When the panes refresh their running times. Every running time counts whole seconds of the boot
// clock (a mark's age, or a server time, which moves with the boot clock), so all of them turn over
// together. A pane refreshing at a phase of its own would show a call listed in two panes (a parked
// own call in my calls and in the parking orbits) with times a second apart for part of every
// second. So every pane refreshes at the same beat: just after each whole second of the boot clock,
// aimed anew at every tick, which also keeps a timer's drift from adding up.
namespace secondbeat {

// Milliseconds of the boot clock (platform::BootClockMilliseconds, or a test's).
using MsClock = std::function<std::int64_t()>;

// How long after the whole second the beat comes: a timer's wake-up and the clock's reading,
// truncated to the millisecond, may each be a little off.
constexpr int kLagMs = 10;

// The milliseconds from the boot-clock reading to the next beat, in 1 to 1000.
int MsToNextBeat(std::int64_t bootMs);

}  // namespace secondbeat
