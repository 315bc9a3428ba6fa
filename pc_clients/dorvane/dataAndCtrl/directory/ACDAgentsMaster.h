#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

struct AqsQueueStatus;

// The model of the ACD agents pane: one ACDAgent per agent extension found in the ACD queue
// status fetched at start, kept current from the busy-lamp field's ACD nodes. Agents that join a
// queue later are not added.
//
// GUI thread only; no lock.
class ACDAgentsMaster {
public:
    ACDAgentsMaster() = default;
    ~ACDAgentsMaster();
    ACDAgentsMaster(const ACDAgentsMaster&) = delete;
    ACDAgentsMaster& operator=(const ACDAgentsMaster&) = delete;

    // Rebuilds the agents from every queue's entries, in order. The records stay the status's.
    void Populate(const std::vector<const AqsQueueStatus*>& queues);
    void UpdateBLFNodes(const ACDBLFVec& records);
    // Deletes every agent, telling nobody.
    void Clear();

    void AddViewer(ACDAgentsViewer* viewer);
    void RemoveViewer(ACDAgentsViewer* viewer);

    // The agent of the extension, or null.
    ACDAgent* Find(const std::string& agentKey) const;

private:
    void SortAndNotify();
    void NotifyACDAgentChanged(ACDAgent* agent);

    // Byte by byte, a key before a longer one that begins with it.
    std::map<std::string, std::unique_ptr<ACDAgent>> agents_;
    std::vector<ACDAgentsViewer*> viewers_;
    // Whether the viewers were last told a non-empty list.
    bool viewersHoldAgents_ = false;
};
