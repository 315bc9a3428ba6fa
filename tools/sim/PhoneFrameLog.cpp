/*
 * Guards the frames with one mutex and wakes every waiter on each add.
 */
#include "tools/sim/PhoneFrameLog.h"

#include <algorithm>

namespace dvsim {

void PhoneFrameLog::Add(ReceivedPhoneFrame received)
{
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(received));
    }
    // Notified after the lock is released, so a woken waiter does not block on it at once.
    added_.notify_all();
}

std::vector<ReceivedPhoneFrame> PhoneFrameLog::All() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::optional<ReceivedPhoneFrame> PhoneFrameLog::WaitFor(const Match& match, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    std::optional<ReceivedPhoneFrame> found;
    // The predicate rescans all frames on each wake, so a frame recorded before the call also
    // matches. The earliest match wins, and a timeout returns nothing.
    added_.wait_for(lock, timeout, [&] {
        const auto at = std::find_if(frames_.begin(), frames_.end(), match);
        if (at != frames_.end())
            found = *at;
        return found.has_value();
    });
    return found;
}

std::optional<ReceivedPhoneFrame> PhoneFrameLog::WaitForCode(std::uint8_t code, std::chrono::milliseconds timeout) const
{
    return WaitFor(
        [code](const ReceivedPhoneFrame& received) { return received.frame && received.frame->code == code; }, timeout);
}

void PhoneFrameLog::Clear()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
}

}  // namespace dvsim
