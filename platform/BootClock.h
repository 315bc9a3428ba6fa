#pragma once
#include <cstdint>

namespace platform {

// Time since the system started, on a clock that no one sets: neither the user nor time
// synchronisation steps it, and it goes on counting while the PC sleeps (the standard library's
// steady clock stops then). Every moment the client observes itself is marked on it, and every
// running time it measures itself is measured on it. Any thread.
std::int64_t BootClockSeconds();
std::int64_t BootClockMilliseconds();

}  // namespace platform
