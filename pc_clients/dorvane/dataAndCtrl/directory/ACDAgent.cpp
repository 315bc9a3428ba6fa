#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"

#include <charconv>
#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"

namespace {

// Agent statuses of the ACD queue status.
constexpr std::uint8_t kStatusBusy = 1;
constexpr std::uint8_t kStatusIdle = 2;
constexpr std::uint8_t kStatusNotLoggedIn = 3;
constexpr std::uint8_t kStatusWrapUp = 4;
constexpr std::int32_t kNoQueue = -1;

// Agent states of the busy-lamp field's ACD node.
constexpr std::uint8_t kBlfLoggedIn = 1;
constexpr std::uint8_t kBlfIdle = 2;
constexpr std::uint8_t kBlfWrapUp = 4;

// The queues whose bits the busy-lamp field's ACD node carries.
constexpr std::uint32_t kLampQueues = 0xFFFF;

// The agent's mask with the lamp's bits in place of its own for the queues the lamp carries.
std::uint32_t WithLampQueues(std::uint32_t agentMask, std::uint32_t lampMask)
{
    return (agentMask & ~kLampQueues) | (lampMask & kLampQueues);
}

// The leading decimal digits of the port, as the server writes node ids; 0 without any.
std::uint32_t NodeIdOfPort(const std::string& port)
{
    std::uint32_t id = 0;
    std::from_chars(port.data(), port.data() + port.size(), id);
    return id;
}

std::string TextOf(const char* key) { return DisplayText().GetText(key); }

}  // namespace

ACDAgent::ACDAgent(std::string agentKey, std::string name, std::int32_t queueId)
    : name_(std::move(name)), agentKey_(std::move(agentKey))
{
    queuesSeenMask_ |= AcdQueueBit(queueId);
}

ACDAgent::ACDAgent(std::string agentKey, std::string name, const std::string& blfPort, std::uint8_t status,
                   std::uint32_t lastChangeTime, std::int32_t queueId, std::int32_t servicingQueue)
    : ACDAgent(std::move(agentKey), std::move(name), queueId)
{
    UpdateACDQueueStatus(blfPort, status, lastChangeTime, queueId, servicingQueue);
}

void ACDAgent::UpdateACDQueueStatus(const std::string& blfPort, std::uint8_t status, std::uint32_t lastChangeTime,
                                    std::int32_t queueId, std::int32_t servicingQueue)
{
    queuesSeenMask_ |= AcdQueueBit(queueId);
    if (blfPort.empty()) {
        return;
    }
    nodeId_ = NodeIdOfPort(blfPort);
    if (status == kStatusNotLoggedIn) {
        // Not logged in to this queue: the state, and since when, belong to the queues it is in.
        return;
    }
    switch (status) {
    case kStatusBusy:
        state_ = servicingQueue == kNoQueue ? kBusy : kActive;
        break;
    case kStatusIdle:
        state_ = kIdle;
        break;
    case kStatusWrapUp:
        state_ = kWrapUp;
        break;
    default: {
        AppLogger log;
        log.Error("ACDAgent", "ACDAgent::UpdateACDQueueStatus(): Invalid agentBlfState=%d\n",
                  static_cast<int>(static_cast<std::int8_t>(status)));
        state_ = kLoggedOut;
        break;
    }
    }
    stateSince_ = RunningSince::ServerTime(std::int64_t{lastChangeTime});
    loggedInMask_ |= AcdQueueBit(queueId);
    if (status == kStatusBusy && servicingQueue != kNoQueue) {
        activeMask_ |= AcdQueueBit(servicingQueue);
    }
}

ACDAgent::State ACDAgent::MapBLFState(std::uint8_t agentState, std::uint32_t loggedInMask, std::uint32_t activeMask)
{
    if (agentState == kBlfIdle)
        return kIdle;
    if (agentState == kBlfWrapUp)
        return kWrapUp;
    if (loggedInMask == 0 || agentState != kBlfLoggedIn)
        return kLoggedOut;
    return activeMask != 0 ? kActive : kBusy;
}

void ACDAgent::StampNow() { stateSince_ = RunningSince::MarkNow(); }

bool ACDAgent::UpdateBLF(const ACDBLF& record)
{
    // The node's masks are 16 bits wide. Queues above 15 stay as the ACD status gave them, through
    // logging out and in again, and the agent goes on servicing one until it leaves the active state.
    const std::uint32_t loggedIn = WithLampQueues(loggedInMask_, record.loggedInMask);
    const std::uint32_t active = WithLampQueues(state_ == kActive ? activeMask_ : 0, record.activeMask);
    const State mapped = MapBLFState(record.agentState, loggedIn, active);
    const auto node = static_cast<std::uint32_t>(record.nodeId);
    const bool moved = node != nodeId_;
    // Another node names this agent: it moved there only if it logged in there. An agent of queues
    // above 15 alone has no bit in the node's mask, so its queues and the state say so.
    if (moved && (loggedIn == 0 || mapped == kLoggedOut)) {
        return false;
    }
    bool changed = false;
    if (moved) {
        nodeId_ = node;
        activeMask_ = active;
    }
    if (moved || mapped != state_) {
        state_ = mapped;
        StampNow();
        if (mapped == kActive) {
            activeMask_ = active;
        } else if (mapped != kWrapUp) {
            // In wrap-up the agent goes on showing the queue it has just served.
            activeMask_ = 0;
        }
        changed = true;
    }
    if (loggedIn != loggedInMask_) {
        loggedInMask_ = loggedIn;
        changed = true;
    }
    return changed;
}

std::uint32_t ACDAgent::GetLoggedInMask() const { return state_ == kLoggedOut ? 0 : loggedInMask_; }

bool ACDAgent::IsLoggedInTo(std::int32_t queueId) const { return (GetLoggedInMask() & AcdQueueBit(queueId)) != 0; }

std::string ACDAgent::GetStateText(std::int32_t queueId) const
{
    if (!IsLoggedInTo(queueId)) {
        return TextOf("ACDAGENT_State_Loggedout");
    }
    switch (state_) {
    case kLoggedOut:
        return TextOf("ACDAGENT_State_Loggedout");
    case kActive:
        return TextOf("ACDAGENT_State_Active");
    case kIdle:
        return TextOf("ACDAGENT_State_Idle");
    case kWrapUp:
        return TextOf("ACDAGENT_State_Wrapup");
    default:
        return TextOf("ACDAGENT_State_Busy");
    }
}

std::string ACDAgent::GetDurationText(std::int32_t queueId) const
{
    if (!IsLoggedInTo(queueId)) {
        return {};
    }
    if (!stateSince_) {
        return TextOf("ACDAGENT_UnknownDuration");
    }
    // A change stamped a little ahead of this PC's idea of the server's time has only just happened.
    return FormatCallDuration(stateSince_->Age());
}

bool ACDAgent::LessByStateTime(const ACDAgent* a, const ACDAgent* b)
{
    if (!a->stateSince_ || !b->stateSince_) {
        return !a->stateSince_ && b->stateSince_;
    }
    return RunningSince::Older(*a->stateSince_, *b->stateSince_);
}

bool ACDAgent::LessByActiveQueues(const ACDAgent* a, const ACDAgent* b)
{
    return static_cast<std::int32_t>(a->activeMask_) < static_cast<std::int32_t>(b->activeMask_);
}

bool ACDAgent::GreaterByActiveQueues(const ACDAgent* a, const ACDAgent* b)
{
    return static_cast<std::int32_t>(a->activeMask_) > static_cast<std::int32_t>(b->activeMask_);
}
