/*
 * Follow reduces each record to one stamp and keeps a FirstSight start only while that stamp is
 * not zero; LongerWait orders queues by that start.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/QueueWait.h"

#include <utility>

namespace {

// The node state in which a queue node carries waiting calls.
constexpr int kCallsWaitingState = 2;

}  // namespace

bool QueueWait::CallsWait(const CallQBLF& record) { return record.state == kCallsWaitingState; }

bool QueueWait::Follow(const CallQBLF& record)
{
    // A record that is not in the waiting state gives 0, whatever its wait start says.
    const std::int64_t stamp = CallsWait(record) ? record.waitStart : 0;
    const bool seenBefore = std::exchange(seen_, true);
    if (stamp == stamp_)
        return false;
    if (stamp == 0) {
        since_.reset();
    } else if (since_) {
        since_->MoveTo(stamp);
    } else {
        since_ = seenBefore ? FirstSight::Begun(stamp) : FirstSight::Now(stamp);
    }
    stamp_ = stamp;
    return true;
}

bool QueueWait::LongerWait(const QueueWait& a, const QueueWait& b)
{
    // A queue with a wait comes before one without; two queues without a wait compare equal.
    if (!a.since_ || !b.since_)
        return a.since_ && !b.since_;
    if (FirstSight::Older(*a.since_, *b.since_))
        return true;
    return !FirstSight::Older(*b.since_, *a.since_) && a.stamp_ < b.stamp_;
}
