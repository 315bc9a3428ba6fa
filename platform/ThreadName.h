#pragma once
#include <string>

namespace platform {

// The kernel keeps at most this many bytes of a thread's name.
inline constexpr std::size_t kKernelThreadNameMax = 15;

// Names the calling thread: the kernel gets the name cut to 15 bytes, while the full name is kept
// for the log. An empty name leaves the thread unnamed.
void SetCurrentThreadName(const std::string& name);

// The full name the calling thread was given; empty when it was never named.
const std::string& CurrentThreadName();

// The calling thread's system id, as the log shows it.
unsigned CurrentThreadId();

}  // namespace platform
