#include "platform/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

Event::Event(bool manualReset, bool initiallySignalled)
    : fd_(eventfd(initiallySignalled ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC)), manualReset_(manualReset)
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

Event::~Event() { close(fd_); }

void Event::Set()
{
    // The counter only tells signalled from not; a consuming read takes all of it at once, so
    // setting twice before a wait is the same as setting once.
    const std::uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Event::Reset()
{
    std::uint64_t count = 0;
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

bool Event::Wait(int timeoutMs)
{
    Waitable* self = this;
    return WaitForAny(std::span<Waitable* const>(&self, 1), timeoutMs) == 0;
}

bool Event::IsSet() const
{
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return (p.revents & POLLIN) != 0;
}

short Event::PollEvents() const { return POLLIN; }

bool Event::TakeSignal()
{
    if (manualReset_)
        return true;
    std::uint64_t count = 0;
    for (;;) {
        if (read(fd_, &count, sizeof count) == sizeof count)
            return true;
        if (errno != EINTR)
            return false;  // EAGAIN: another waiter took it first
    }
}

}  // namespace platform
