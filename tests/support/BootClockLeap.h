#pragma once
#include <cstdint>
#include <string>

// Moves this process's boot clock on by the given seconds for as long as the object lives, while
// its monotonic clock and the calendar stay where they are: what the boot clock alone sees of a
// sleep of the PC. The process enters a new time namespace whose boot offset is that much larger
// and goes back to its own at the end. The kernel lets only a process of one thread change its
// time namespace, so a test leaps inside CheckInTimeNamespace, whose fresh process runs the one
// case, and before it starts a thread. Needs root (or CAP_SYS_ADMIN). Test thread only.
class BootClockLeap {
public:
    explicit BootClockLeap(std::int64_t seconds);
    ~BootClockLeap();
    BootClockLeap(const BootClockLeap&) = delete;
    BootClockLeap& operator=(const BootClockLeap&) = delete;

    bool Made() const { return problem_.empty(); }
    // Why the leap could not be made; empty when it was.
    const std::string& Problem() const { return problem_; }

private:
    int ownNamespace_ = -1;
    bool moved_ = false;
    std::string problem_;
};
