#pragma once
#include <cstdint>

namespace platform {

// Whole seconds since the system started, on a clock that no one sets: neither the user nor time
// synchronisation steps it, and it goes on counting while the PC sleeps (the standard library's
// steady clock stops then). Running times are measured on it. Any thread.
std::int64_t BootClockSeconds();

}  // namespace platform
