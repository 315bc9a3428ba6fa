#pragma once
#include <cstdint>

#include "platform/BootClock.h"

namespace blf {

// The client's own times (when a record came, how old it is, when a query went out) are read on
// the boot clock: a step of the PC's calendar must neither age every record at once nor keep a
// record the server stopped refreshing alive. The times the server puts in its records are its
// own and stay as sent. BootSeconds is the default "now" of the record decoders and staleness
// checks, which take it as a parameter so that tests can move time on. Any thread.
inline std::int64_t BootSeconds() { return platform::BootClockSeconds(); }

// The boot clock in milliseconds, for what timers are armed by.
inline std::int64_t BootMilliseconds() { return platform::BootClockMilliseconds(); }

}  // namespace blf
