#pragma once
#include <cstdint>
#include <functional>

// Runs the current test case again in a Linux time namespace whose boot clock is
// kTimeNamespaceBootAhead seconds ahead of its monotonic clock (unshare --time --boottime), so a
// clock read there tells the boot clock from the monotonic one, which the standard library's
// steady clock reads. Needs root (or CAP_SYS_ADMIN) and a kernel with time namespaces; where they
// cannot be made the caller fails, never passes. Test thread only.

constexpr std::int64_t kTimeNamespaceBootAhead = 315'360'000;  // ten years

// Inside the namespace, runs the check; outside, runs the current test case again inside it and
// fails the case when the namespace cannot be made or the check failed there.
void CheckInTimeNamespace(const std::function<void()>& check);

// Whole seconds of CLOCK_BOOTTIME and CLOCK_MONOTONIC now.
std::int64_t BootTimeSeconds();
std::int64_t MonotonicSeconds();
