#pragma once
#include <cstdint>
#include <vector>

class ACDAgent;

// What the ACD agents model (and the call-queues tab) tells the agents' viewers, synchronously on
// the GUI thread. The agents stay owned by the model and valid until it is populated again,
// cleared or destroyed.
class ACDAgentsViewer {
public:
    // Every agent, in ascending key order; the viewer keeps its own copy of the vector.
    virtual void ACDAgentsChanged(const std::vector<ACDAgent*>& agents) = 0;
    virtual void ACDAgentChanged(ACDAgent* agent) = 0;
    // The user selected a call queue: its ACD queue id, and whether it rings all agents at once.
    virtual void QueueSelected(std::int32_t queueId, bool ringAll) = 0;

protected:
    ~ACDAgentsViewer() = default;
};
