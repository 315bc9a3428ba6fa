#include "platform/WaitableTimer.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

namespace {

timespec ToTimespec(long ms)
{
    return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
}

}  // namespace

WaitableTimer::WaitableTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "timerfd_create");
}

WaitableTimer::~WaitableTimer() { close(fd_); }

bool WaitableTimer::Arm(long dueMs, long periodMs)
{
    if (dueMs < 0 || periodMs < 0)
        return false;
    itimerspec spec{};
    spec.it_value = ToTimespec(dueMs);
    spec.it_interval = ToTimespec(periodMs);
    // An all-zero value disarms a timerfd; a due time of 0 must still expire.
    if (dueMs == 0)
        spec.it_value.tv_nsec = 1;
    return timerfd_settime(fd_, 0, &spec, nullptr) == 0;
}

void WaitableTimer::Cancel()
{
    // Disarming also drops an expiry that no waiter has taken yet.
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
}

short WaitableTimer::PollEvents() const { return POLLIN; }

bool WaitableTimer::TakeSignal()
{
    std::uint64_t expiries = 0;
    for (;;) {
        if (read(fd_, &expiries, sizeof expiries) == sizeof expiries)
            return true;
        if (errno != EINTR)
            return false;  // EAGAIN: cancelled or re-armed since poll woke
    }
}

}  // namespace platform
