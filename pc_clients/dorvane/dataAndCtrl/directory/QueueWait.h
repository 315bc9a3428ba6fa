#pragma once
#include <cstdint>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

// Since when the longest-waiting call of a queue waits, as this client counts it: from the moment
// it first saw calls waiting there, moved on as the server's stamp of the longest-waiting call
// moves. Copied, it lets a queue made later (a new favourite) count from that same moment.
//
// GUI thread only. Following a record reads ServerTimeDiff, which must exist.
class QueueWait {
public:
    // Follows the queue node's record; true when the stamp changed.
    bool Follow(const CallQBLF& record);
    // The server's stamp of the longest-waiting call; 0 when none waits.
    std::int32_t Stamp() const { return stamp_; }
    // The server time the longest wait counts from; meaningless without a stamp.
    std::int64_t Since() const { return static_cast<std::int64_t>(stamp_) + correction_; }

    // Whether the record carries waiting calls at all.
    static bool CallsWait(const CallQBLF& record);

private:
    std::int32_t stamp_ = 0;
    std::int32_t correction_ = 0;  // seconds the stamp lay behind the server's clock when first seen
};
