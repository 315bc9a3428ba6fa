#pragma once
#include <cstdint>
#include <optional>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/FirstSight.h"

// Since when the longest-waiting call of a queue waits, as the server's stamp of that call says and
// this client first saw it (FirstSight). Calls that this client saw begin to wait, in a queue it saw
// without calls before, count from that moment. When the longest-waiting caller leaves, the wait
// moves on as far as the next caller's stamp lies from his. Copied, it lets a queue made later (a
// new favourite) count from the same start.
//
// GUI thread only. Following a record and the wait read ServerTimeDiff, which must exist.
class QueueWait {
public:
    // Follows the queue node's record; true when the stamp changed.
    bool Follow(const CallQBLF& record);
    // The server's stamp of the longest-waiting call; 0 when none waits.
    std::int64_t Stamp() const { return stamp_; }
    bool CallsWait() const { return stamp_ != 0; }
    // Seconds the longest-waiting call has waited; 0 while no call waits.
    std::int64_t Seconds() const { return since_ ? since_->Age() : 0; }
    // The longest wait first; queues without waiting calls last.
    static bool LongerWait(const QueueWait& a, const QueueWait& b);

    // Whether the record carries waiting calls at all.
    static bool CallsWait(const CallQBLF& record);

private:
    std::int64_t stamp_ = 0;
    // Whether a record of the node was followed before: only then can calls be seen to begin.
    bool seen_ = false;
    // Empty while no call waits.
    std::optional<FirstSight> since_;
};
