#include "platform/Waitable.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, for poll (never negative).
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

int WaitForAny(std::span<Waitable* const> objects, int timeoutMs)
{
    std::vector<pollfd> fds(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        fds[i] = pollfd{objects[i]->PollFd(), objects[i]->PollEvents(), 0};
    }
    const bool infinite = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);

    for (;;) {
        const int wait = infinite ? -1 : RemainingMs(deadline);
        const int ready = poll(fds.data(), fds.size(), wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return kWaitFailed;
        }
        if (ready == 0) {
            if (!infinite && RemainingMs(deadline) == 0)
                return kWaitTimeout;
            continue;
        }
        // List order decides which of several ready objects wins. An object whose readiness
        // another waiter took in the meantime does not end the wait.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents & POLLNVAL)
                return kWaitFailed;
            if (fds[i].revents != 0 && objects[i]->TakeSignal())
                return static_cast<int>(i);
        }
        if (!infinite && RemainingMs(deadline) == 0)
            return kWaitTimeout;
    }
}

short SocketWaitable::PollEvents() const { return forWrite_ ? POLLOUT : POLLIN; }

}  // namespace platform
