#pragma once
#include <cstdint>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

// Since when the longest-waiting call of a queue waits, as this client counts it: a mark on the
// boot clock of the moment it first saw calls waiting there, moved on by as much as the server's
// stamp of the longest-waiting call moves. So neither a step of the PC's calendar nor a time report
// of the phone moves it. Copied, it lets a queue made later (a new favourite) count from that same
// moment.
//
// GUI thread only. Following a record and the wait read ServerTimeDiff, which must exist.
class QueueWait {
public:
    // Follows the queue node's record; true when the stamp changed.
    bool Follow(const CallQBLF& record);
    // The server's stamp of the longest-waiting call; 0 when none waits.
    std::int64_t Stamp() const { return stamp_; }
    bool CallsWait() const { return stamp_ != 0; }
    // The boot-clock mark the longest wait counts from; meaningless while no call waits.
    std::int64_t SinceMark() const { return sinceMark_; }
    // Seconds the longest-waiting call has waited; meaningless while no call waits.
    std::int64_t Seconds() const;

    // Whether the record carries waiting calls at all.
    static bool CallsWait(const CallQBLF& record);

private:
    std::int64_t stamp_ = 0;
    std::int64_t sinceMark_ = 0;
};
