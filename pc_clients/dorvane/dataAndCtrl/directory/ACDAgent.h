#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

// One ACD agent, known by its extension across all the queues it belongs to: its state and since
// when, and per queue (one bit each, AcdQueueBit) whether it belongs to the queue, is logged in to
// it and is servicing it. Filled from the ACD queue status at start and kept current from the
// busy-lamp field's ACD node of the agent, whose masks carry queues 0 to 15 only: the agent keeps
// its higher queues as the ACD status gave them. A logged-out agent is logged in to no queue.
// For display only: no command parameter.
//
// GUI thread only. The duration texts, and with the default clock the busy-lamp update, read
// ServerTimeDiff, which must exist.
class ACDAgent {
public:
    // The server's time now, which the agent stamps its own state changes with; tests drive their
    // own.
    using Clock = std::function<std::int64_t()>;

    enum State : std::uint8_t { kLoggedOut = 0, kActive = 1, kIdle = 2, kWrapUp = 3, kBusy = 4 };
    static constexpr std::int64_t kUnknownTime = -1;

    // An agent known only by name in the queue: it has no ACD node yet.
    ACDAgent(std::string agentKey, std::string name, std::int32_t queueId, Clock clock = ServerClock);
    // An agent with its node and its status in the queue.
    ACDAgent(std::string agentKey, std::string name, const std::string& blfPort, std::uint8_t status,
             std::uint32_t lastChangeTime, std::int32_t queueId, std::int32_t servicingQueue,
             Clock clock = ServerClock);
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
    // record from another node takes the agent over only when its own mask says the agent is
    // logged in there.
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
    std::int64_t GetStateTime() const { return stateTime_; }
    bool IsStateTimeServerTime() const { return stateTimeIsServerTime_; }
    // 0 while the state is logged out.
    std::uint32_t GetLoggedInMask() const;
    std::uint32_t GetActiveQueueMask() const { return activeMask_; }
    std::uint32_t GetQueueMask() const { return queuesSeenMask_; }

    static bool LessByName(const ACDAgent* a, const ACDAgent* b) { return a->name_ < b->name_; }
    static bool GreaterByName(const ACDAgent* a, const ACDAgent* b) { return a->name_ > b->name_; }
    static bool LessByState(const ACDAgent* a, const ACDAgent* b) { return a->state_ < b->state_; }
    static bool GreaterByState(const ACDAgent* a, const ACDAgent* b) { return a->state_ > b->state_; }
    // The agent longest in its state first, whichever clock each time came from.
    static bool LessByStateTime(const ACDAgent* a, const ACDAgent* b) { return a->stateTime_ < b->stateTime_; }
    static bool GreaterByStateTime(const ACDAgent* a, const ACDAgent* b) { return a->stateTime_ > b->stateTime_; }
    static bool LessByActiveQueues(const ACDAgent* a, const ACDAgent* b);
    static bool GreaterByActiveQueues(const ACDAgent* a, const ACDAgent* b);

    // ServerTimeDiff's time now, which a step of the PC's calendar does not move.
    static std::int64_t ServerClock();

private:
    bool IsLoggedInTo(std::int32_t queueId) const;
    // The state changed now, by this client's clock.
    void StampNow();

    std::string name_;
    std::string agentKey_;
    std::uint32_t nodeId_ = 0;
    State state_ = kLoggedOut;
    std::int64_t stateTime_ = kUnknownTime;
    bool stateTimeIsServerTime_ = true;
    // Kept while the agent is logged out: the higher queues are its queues when it logs in again.
    std::uint32_t loggedInMask_ = 0;
    std::uint32_t activeMask_ = 0;
    std::uint32_t queuesSeenMask_ = 0;
    Clock clock_;
};
