/*
 * Keeps the configured call queues in a map keyed by busy-lamp node id and feeds it three inputs:
 * configuration records (Populate), ACD queue status (UpdateQueueStatus) and busy-lamp records
 * (UpdateBLFNodes). List changes reach every viewer as the whole vector of raw pointers; a single
 * queue's change reaches them as that queue. viewersHoldQueues_ remembers whether the last list
 * sent was non-empty.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

CallQsMaster::~CallQsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void CallQsMaster::Populate(const std::vector<const CfgCallQueue*>& records)
{
    Clear();
    // position counts every record, null and duplicate ones too, so a queue's config position is
    // its index in the configured list.
    for (std::size_t position = 0; position < records.size(); ++position) {
        const CfgCallQueue* record = records[position];
        // Null records are skipped; of two records with one id the first stays.
        if (record != nullptr && queues_.find(record->id) == queues_.end()) {
            auto queue = std::make_unique<CallQ>(record->name, record->answerDialString, record->number);
            queue->SetConfigPosition(static_cast<std::int32_t>(position));
            queues_.emplace(record->id, std::move(queue));
        }
    }
    NotifyCallQsChanged();
}

void CallQsMaster::UpdateQueueStatus(const std::vector<const AqsQueueStatus*>& records)
{
    for (const AqsQueueStatus* record : records) {
        if (record == nullptr)
            continue;
        if (CallQ* queue = Find(record->blfId)) {
            queue->SetACDQueueID(record->id);
            // Only the low 8 bits of the algorithm id are kept: 0x103 becomes 3.
            queue->SetDistributionType(static_cast<std::uint8_t>(record->algorithmId & 0xFF));
        }
    }
    // Viewers hear of the whole list even when no record matched a queue.
    NotifyCallQsChanged();
}

void CallQsMaster::UpdateBLFNodes(const CallQBLFVec& records)
{
    for (const CallQBLF& record : records) {
        // The signed node id becomes the unsigned map key, keeping its bits.
        CallQ* queue = Find(static_cast<std::uint32_t>(record.nodeId));
        if (queue != nullptr && queue->UpdateBLF(record)) {
            NotifyCallQChanged(queue);
        }
    }
}

void CallQsMaster::Clear() { queues_.clear(); }

void CallQsMaster::AddViewer(CallQsViewer* viewer) { AddUniqueViewer(viewers_, viewer); }

void CallQsMaster::RemoveViewer(CallQsViewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

CallQ* CallQsMaster::Find(std::uint32_t nodeId) const
{
    const auto found = queues_.find(nodeId);
    return found == queues_.end() ? nullptr : found->second.get();
}

void CallQsMaster::NotifyCallQsChanged()
{
    const std::vector<CallQ*> queues = RawPointers(queues_);
    // An empty list is sent only to take back the queues the viewers were shown before.
    if (queues.empty() && !viewersHoldQueues_)
        return;
    // Example: clearing to an empty list after queues were shown sends once and resets the flag,
    // so a second empty list sends nothing.
    viewersHoldQueues_ = !queues.empty();
    NotifyViewers(viewers_, &CallQsViewer::CallQsChanged, queues);
}

void CallQsMaster::NotifyCallQChanged(CallQ* queue) { NotifyViewers(viewers_, &CallQsViewer::CallQChanged, queue); }
