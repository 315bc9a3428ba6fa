#pragma once
#include <cstdint>
#include <string>

// Runs the current test case again in a Linux time namespace whose boot clock is
// kTimeNamespaceBootAhead seconds ahead of its monotonic clock (unshare --time --boottime), so a
// clock read there tells the boot clock from the monotonic one, which the standard library's
// steady clock reads. Needs root (or CAP_SYS_ADMIN) and a kernel with time namespaces; where they
// cannot be made the caller fails, never passes. Test thread only.

constexpr std::int64_t kTimeNamespaceBootAhead = 315'360'000;  // ten years

// True in the run inside the namespace.
bool InTimeNamespace();

struct TimeNamespaceRun {
    std::string failure;  // empty when the namespace was made and the case ran there
    int exitCode = -1;    // the case's test program's, inside the namespace
    std::string output;
};

// Runs the current test case of this test program inside the namespace and waits for it.
TimeNamespaceRun RunThisCaseInTimeNamespace();

// Whole seconds of CLOCK_BOOTTIME and CLOCK_MONOTONIC now.
std::int64_t BootTimeSeconds();
std::int64_t MonotonicSeconds();
