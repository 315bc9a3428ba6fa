#include "pc_clients/dorvane/dataAndCtrl/directory/QueueWait.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

namespace {

// The node state in which a queue node carries waiting calls.
constexpr int kCallsWaitingState = 2;

}  // namespace

bool QueueWait::CallsWait(const CallQBLF& record) { return record.state == kCallsWaitingState; }

bool QueueWait::Follow(const CallQBLF& record)
{
    const std::int64_t stamp = CallsWait(record) ? record.waitStart : 0;
    if (stamp == stamp_)
        return false;
    if (stamp_ == 0) {
        // The wait counts from 0:00 when the calls are first seen waiting.
        sinceMark_ = ServerTimeDiff::Instance().Mark();
    } else if (stamp != 0) {
        // Another call waits longest now: the wait moves as far as its stamp lies from the last.
        sinceMark_ += stamp - stamp_;
    }
    stamp_ = stamp;
    return true;
}

std::int64_t QueueWait::Seconds() const { return ServerTimeDiff::Instance().SecondsSinceMark(sinceMark_); }
