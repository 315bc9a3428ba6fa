/*
 * Builds one agent per extension from the ACD queue status and keeps each current from busy-lamp
 * records. Populate deletes every agent, rebuilds the agents queue by queue and sends the viewers
 * the whole list. UpdateBLFNodes then changes agents in place and tells the viewers of each one
 * that changed. An extension first seen in a busy-lamp record is ignored, because only Populate
 * adds agents.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"

ACDAgentsMaster::~ACDAgentsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void ACDAgentsMaster::Populate(const std::vector<const AqsQueueStatus*>& queues)
{
    // The old agents are deleted without a word to the viewers, and the full list sent at the end
    // replaces what they held.
    Clear();
    for (const AqsQueueStatus* queue : queues) {
        if (queue == nullptr)
            continue;
        for (const AqsAgent& entry : queue->agents) {
            // An extension that appears in several queues keeps the display name of its first
            // entry. Later entries only add their queue's bits and status.
            if (ACDAgent* agent = Find(entry.extension)) {
                agent->UpdateACDQueueStatus(entry.blfPort, entry.status, entry.lastStatusChangeTime, queue->id,
                                            entry.servicingQueue);
            } else if (entry.blfPort.empty()) {
                agents_.emplace(entry.extension,
                                std::make_unique<ACDAgent>(entry.extension, entry.displayName, queue->id));
            } else {
                agents_.emplace(entry.extension, std::make_unique<ACDAgent>(
                                                     entry.extension, entry.displayName, entry.blfPort, entry.status,
                                                     entry.lastStatusChangeTime, queue->id, entry.servicingQueue));
            }
        }
    }
    SortAndNotify();
}

void ACDAgentsMaster::UpdateBLFNodes(const ACDBLFVec& records)
{
    for (const ACDBLF& record : records) {
        ACDAgent* agent = Find(record.agentExt);
        // Records for unknown extensions are skipped. The viewers hear only of agents whose
        // UpdateBLF reports a change that is shown.
        if (agent != nullptr && agent->UpdateBLF(record)) {
            NotifyACDAgentChanged(agent);
        }
    }
}

void ACDAgentsMaster::Clear() { agents_.clear(); }

void ACDAgentsMaster::AddViewer(ACDAgentsViewer* viewer) { AddUniqueViewer(viewers_, viewer); }

void ACDAgentsMaster::RemoveViewer(ACDAgentsViewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

ACDAgent* ACDAgentsMaster::Find(const std::string& agentKey) const
{
    const auto found = agents_.find(agentKey);
    return found == agents_.end() ? nullptr : found->second.get();
}

void ACDAgentsMaster::SortAndNotify()
{
    const std::vector<ACDAgent*> agents = RawPointers(agents_);
    // An empty list is sent only to take back the agents the viewers were shown before.
    if (agents.empty() && !viewersHoldAgents_)
        return;
    // Example: a Populate that finds no agents after one that found some sends the empty list once
    // and clears the flag. A second empty Populate then sends nothing.
    viewersHoldAgents_ = !agents.empty();
    NotifyViewers(viewers_, &ACDAgentsViewer::ACDAgentsChanged, agents);
}

void ACDAgentsMaster::NotifyACDAgentChanged(ACDAgent* agent)
{
    NotifyViewers(viewers_, &ACDAgentsViewer::ACDAgentChanged, agent);
}
