/*
 * Add appends under the lock and then wakes every waiter. WaitForCount sleeps until the count is
 * reached or the time runs out. All returns a copy, so callers never hold the lock.
 */
#include "tools/sim/RequestLog.h"

namespace dvsim {

void RequestLog::Add(RecordedRequest request)
{
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    added_.notify_all();
}

std::vector<RecordedRequest> RequestLog::All() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool RequestLog::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void RequestLog::Clear()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace dvsim
