#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsViewer.h"

struct AqsQueueStatus;
struct CfgCallQueue;

// The model of the call-queues tab: one CallQ per configured call queue, keyed by its busy-lamp
// node id, kept current from the ACD queue status (its id there and its distribution) and from the
// busy-lamp field (waiting calls).
//
// GUI thread only; no lock.
class CallQsMaster {
public:
    CallQsMaster() = default;
    ~CallQsMaster();
    CallQsMaster(const CallQsMaster&) = delete;
    CallQsMaster& operator=(const CallQsMaster&) = delete;

    // Rebuilds the queues in the records' order, each knowing its position in the records; a second
    // record with the same id is dropped.
    void Populate(const std::vector<const CfgCallQueue*>& records);
    // Gives each queue named by a status record its ACD id and distribution type, then hands the
    // whole list to the viewers again. The records stay the status's.
    void UpdateQueueStatus(const std::vector<const AqsQueueStatus*>& records);
    void UpdateBLFNodes(const CallQBLFVec& records);
    // Deletes every queue, telling nobody.
    void Clear();

    void AddViewer(CallQsViewer* viewer);
    void RemoveViewer(CallQsViewer* viewer);

    // The queue of the node, or null.
    CallQ* Find(std::uint32_t nodeId) const;

private:
    void NotifyCallQsChanged();
    void NotifyCallQChanged(CallQ* queue);

    std::map<std::uint32_t, std::unique_ptr<CallQ>> queues_;
    std::vector<CallQsViewer*> viewers_;
    // Whether the viewers were last told a non-empty list.
    bool viewersHoldQueues_ = false;
};
