#include "pc_clients/dorvane/dataAndCtrl/directory/QueueWait.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

namespace {

// The node state in which a queue node carries waiting calls.
constexpr int kCallsWaitingState = 2;

}  // namespace

bool QueueWait::CallsWait(const CallQBLF& record) { return record.state == kCallsWaitingState; }

bool QueueWait::Follow(const CallQBLF& record)
{
    const std::int32_t stamp = CallsWait(record) ? record.waitStart : 0;
    if (stamp == 0)
        correction_ = 0;
    if (stamp == stamp_)
        return false;
    if (stamp_ == 0) {
        // From here on stamp + correction is the server's time now, so the wait counts from 0:00.
        correction_ = static_cast<std::int32_t>(ServerTimeDiff::Instance().SecondsSinceUnclipped(stamp));
    }
    stamp_ = stamp;
    return true;
}
