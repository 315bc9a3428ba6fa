#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/RunningSince.h"

// One ACD agent, known by its extension across all the queues it belongs to: its state and since
// when, and per queue (one bit each, AcdQueueBit) whether it belongs to the queue, is logged in to
// it and is servicing it. Filled from the ACD queue status at start and kept current from the
// busy-lamp field's ACD node of the agent, whose masks carry queues 0 to 15 only: the agent keeps
// its higher queues as the ACD status gave them. A logged-out agent is logged in to no queue.
// For display only: no command parameter.
//
// GUI thread only. The busy-lamp update, the duration texts and the order by state time read
// ServerTimeDiff, which must exist.
class ACDAgent {
public:
    enum State : std::uint8_t { kLoggedOut = 0, kActive = 1, kIdle = 2, kWrapUp = 3, kBusy = 4 };

    // An agent known only by name in the queue: it has no ACD node yet.
    ACDAgent(std::string agentKey, std::string name, std::int32_t queueId);
    // An agent with its node and its status in the queue.
    ACDAgent(std::string agentKey, std::string name, const std::string& blfPort, std::uint8_t status,
             std::uint32_t lastChangeTime, std::int32_t queueId, std::int32_t servicingQueue);
    virtual ~ACDAgent() = default;
    ACDAgent(const ACDAgent&) = delete;
    ACDAgent& operator=(const ACDAgent&) = delete;

    // One queue entry of the ACD queue status (status 1 busy or servicing, 2 idle, 3 not logged in
    // to this queue, 4 wrap-up). An entry without port only records that the agent belongs to it.
    void UpdateACDQueueStatus(const std::string& blfPort, std::uint8_t status, std::uint32_t lastChangeTime,
                              std::int32_t queueId, std::int32_t servicingQueue);
    // True when anything shown changed. The record's masks replace bits 0 to 15 of the agent's; the
    // state follows the record read with the merged masks, so an agent logged in to a queue above
    // 15 stays logged in, and one servicing it stays active until the record's state changes. A
    // record from another node takes the agent over only when it says, read with the merged masks,
    // that the agent is logged in there.
    bool UpdateBLF(const ACDBLF& record);
    // The agent state a busy-lamp record stands for.
    static State MapBLFState(std::uint8_t agentState, std::uint32_t loggedInMask, std::uint32_t activeMask);

    const std::string& GetName() const { return name_; }
    const std::string& GetAgentKey() const { return agentKey_; }
    // The state's text while the agent is logged in to the queue, else the logged-out text.
    std::string GetStateText(std::int32_t queueId) const;
    // The time in the current state while the agent is logged in to the queue, else empty.
    std::string GetDurationText(std::int32_t queueId) const;

    std::uint32_t GetNodeId() const { return nodeId_; }
    State GetState() const { return state_; }
    // Since when the agent is in its state: the ACD status's server time, or a mark of when this
    // client saw the busy lamp change it. Empty while unknown.
    const std::optional<RunningSince>& GetStateSince() const { return stateSince_; }
    // 0 while the state is logged out.
    std::uint32_t GetLoggedInMask() const;
    std::uint32_t GetActiveQueueMask() const { return activeMask_; }
    std::uint32_t GetQueueMask() const { return queuesSeenMask_; }

    static bool LessByName(const ACDAgent* a, const ACDAgent* b) { return a->name_ < b->name_; }
    static bool GreaterByName(const ACDAgent* a, const ACDAgent* b) { return a->name_ > b->name_; }
    static bool LessByState(const ACDAgent* a, const ACDAgent* b) { return a->state_ < b->state_; }
    static bool GreaterByState(const ACDAgent* a, const ACDAgent* b) { return a->state_ > b->state_; }
    // The agent longest in its state first, whichever clock each time lies on; an unknown time
    // counts as the longest.
    static bool LessByStateTime(const ACDAgent* a, const ACDAgent* b);
    static bool GreaterByStateTime(const ACDAgent* a, const ACDAgent* b) { return LessByStateTime(b, a); }
    static bool LessByActiveQueues(const ACDAgent* a, const ACDAgent* b);
    static bool GreaterByActiveQueues(const ACDAgent* a, const ACDAgent* b);

private:
    bool IsLoggedInTo(std::int32_t queueId) const;
    // The state changed now, as this client saw it.
    void StampNow();

    std::string name_;
    std::string agentKey_;
    std::uint32_t nodeId_ = 0;
    State state_ = kLoggedOut;
    std::optional<RunningSince> stateSince_;
    // Kept while the agent is logged out: the higher queues are its queues when it logs in again.
    std::uint32_t loggedInMask_ = 0;
    std::uint32_t activeMask_ = 0;
    std::uint32_t queuesSeenMask_ = 0;
};
