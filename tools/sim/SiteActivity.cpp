/*
 * Applies edits to a Site for queued calls, ACD agent status and active calls, and derives
 * busy-lamp node and call states from it. Edits change the Site's vectors in place. Queued calls
 * stay in arrival order, so the first match for a queue is its oldest. Active calls are found by
 * id through FindCall. The state builders read the same vectors, so an edit followed by
 * CurrentNodeStates or ActiveCallStates gives states that agree with the edited site.
 */
#include "tools/sim/SiteActivity.h"

#include <algorithm>
#include <map>

#include "tools/sim/HandsetLamps.h"

namespace dvsim {
namespace {

bool HasQueue(const Site& site, NodeId node)
{
    return std::any_of(site.callQueues.begin(), site.callQueues.end(),
                       [node](const CallQueue& q) { return q.nodeId == node; });
}

// The value is the oldest arrival as a U32 TLV with tag 5, followed by three bytes: the count
// capped at 255, then two zeros. For example, 300 waiting calls report 255.
BlfTlv QueueTlv(std::uint32_t oldest, std::size_t count)
{
    BlfTlv tlv = U32Tlv(5, oldest);
    tlv.value.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)));
    tlv.value.push_back(0);
    tlv.value.push_back(0);
    return tlv;
}

// A handset's lamp for the site's calls: in use while a call is on it, ringing while one rings
// there.
std::uint8_t HandsetLamp(const Site& site, const Handset& handset)
{
    // An empty extension matches no call, so the handset stays idle. A call from the handset, or a
    // call to it that is past ringing, ends the scan as in use. A ringing call to it only sets
    // ringing, so a later call in the list can still make it in use.
    std::uint8_t lamp = kHandsetIdle;
    if (handset.extension.empty())
        return lamp;
    for (const ActiveCall& call : site.activeCalls) {
        if (call.fromNumber == handset.extension ||
            (call.toNumber == handset.extension && call.state != callstate::kRinging))
            return kHandsetInUse;
        if (call.toNumber == handset.extension)
            lamp = kHandsetRinging;
    }
    return lamp;
}

// Text TLVs 1 to 4 carry the two parties, tag 5 the start time, and tag 6 always 0.
BlfCallState CallState(const ActiveCall& call)
{
    return {call.callId,
            call.flag,
            call.state,
            {TextTlv(1, call.fromNumber), TextTlv(2, call.fromName), TextTlv(3, call.toNumber), TextTlv(4, call.toName),
             U32Tlv(5, call.startTime), U32Tlv(6, 0)}};
}

}  // namespace

// Appending keeps queuedCalls in arrival order, which OldestQueuedCaller, QueueCallLeaves and
// CallQueueNodeState rely on when they take the first match as the oldest.
bool QueueCallArrives(Site& site, NodeId queueNode, std::uint32_t serverTime, const CallParty& caller)
{
    if (!HasQueue(site, queueNode))
        return false;
    site.queuedCalls.push_back({queueNode, serverTime, caller.number, caller.name});
    return true;
}

std::optional<CallParty> OldestQueuedCaller(const Site& site, NodeId queueNode)
{
    const auto oldest = std::find_if(site.queuedCalls.begin(), site.queuedCalls.end(),
                                     [queueNode](const QueuedCall& c) { return c.queueNodeId == queueNode; });
    // A waiting call with an empty caller number yields nothing, just like an empty queue.
    if (oldest == site.queuedCalls.end() || oldest->callerNumber.empty())
        return std::nullopt;
    return CallParty{oldest->callerNumber, oldest->callerName};
}

// Removes only the first, longest-waiting entry for the node. It returns false whenever nothing
// waits there, whether or not a queue has the node.
bool QueueCallLeaves(Site& site, NodeId queueNode)
{
    const auto oldest = std::find_if(site.queuedCalls.begin(), site.queuedCalls.end(),
                                     [queueNode](const QueuedCall& c) { return c.queueNodeId == queueNode; });
    if (oldest == site.queuedCalls.end())
        return false;
    site.queuedCalls.erase(oldest);
    return true;
}

bool SetAgentStatus(Site& site, const std::string& agentExtension, std::int32_t acdQueueId, AcdAgentStatus status,
                    std::uint32_t serverTime, std::int32_t servicingQueue)
{
    const auto agent = std::find_if(site.acdAgents.begin(), site.acdAgents.end(),
                                    [&](const AcdAgent& a) { return a.extension == agentExtension; });
    if (agent == site.acdAgents.end())
        return false;
    // Memberships refer to agents by their position in acdAgents, so this index is what every
    // queue's members are matched against.
    const auto agentIndex = static_cast<std::size_t>(agent - site.acdAgents.begin());
    const auto isAgent = [agentIndex](const AcdMembership& m) { return m.agentIndex == agentIndex; };
    const auto queue = std::find_if(site.acdQueues.begin(), site.acdQueues.end(), [&](const AcdQueue& q) {
        return q.id == acdQueueId && std::any_of(q.members.begin(), q.members.end(), isAgent);
    });
    if (queue == site.acdQueues.end())
        return false;
    // servicingQueue is kept only for Busy; every other status stores -1.
    const AcdMembership now{agentIndex, status, serverTime, status == AcdAgentStatus::Busy ? servicingQueue : -1};
    // The named queue always takes the new state. Other queues take it only where the agent is
    // logged in and the new status is not LoggedOut. Example: an agent logged in to queues 0 and 1
    // and out of queue 2 goes Busy through queue 2, and all three update. Going LoggedOut through
    // queue 0 would leave queue 1 unchanged.
    for (AcdQueue& each : site.acdQueues) {
        for (AcdMembership& member : each.members) {
            if (!isAgent(member))
                continue;
            const bool named = each.id == acdQueueId;
            const bool loggedIn = member.status != AcdAgentStatus::LoggedOut;
            if (named || (loggedIn && status != AcdAgentStatus::LoggedOut))
                member = now;
        }
    }
    return true;
}

CallParty ExtensionParty(const Site& site, const std::string& extension)
{
    const auto found = std::find_if(site.extensions.begin(), site.extensions.end(),
                                    [&](const Extension& e) { return e.extension == extension; });
    return {extension, found == site.extensions.end() ? std::string() : found->name};
}

CallParty LineParty(const Site& site, NodeId lineNode, const std::string& callerNumber)
{
    const auto found = std::find_if(site.outsideLines.begin(), site.outsideLines.end(),
                                    [lineNode](const OutsideLine& l) { return l.nodeId == lineNode; });
    return {callerNumber, found == site.outsideLines.end() ? std::string() : found->name};
}

std::uint32_t StartActiveCall(Site& site, const CallParty& from, const CallParty& to, std::uint32_t serverTime,
                              std::uint8_t state)
{
    // Each new id is one above the highest present, starting from this constant, so ids stay
    // unique among live calls. For example, with ids 0x40000001 and 0x40000003 present, the next
    // id is 0x40000004.
    std::uint32_t callId = 0x40000001;
    for (const ActiveCall& call : site.activeCalls)
        callId = std::max(callId, call.callId + 1);
    site.activeCalls.push_back({callId, from.number, from.name, to.number, to.name, serverTime, state, false});
    return callId;
}

std::optional<BlfCallState> AnswerActiveCall(Site& site, std::uint32_t callId)
{
    const auto found = FindCall(site, callId);
    if (found == site.activeCalls.end())
        return std::nullopt;
    found->state = callstate::kTalking;
    return CallState(*found);
}

std::optional<BlfCallState> EndActiveCall(Site& site, std::uint32_t callId)
{
    const auto found = FindCall(site, callId);
    if (found == site.activeCalls.end())
        return std::nullopt;
    // The copy is taken before erase, which invalidates the iterator; the returned record carries
    // kEnded.
    ActiveCall ended = *found;
    ended.state = callstate::kEnded;
    site.activeCalls.erase(found);
    return CallState(ended);
}

BlfNodeState CallQueueNodeState(const Site& site, NodeId queueNode)
{
    std::size_t count = 0;
    std::uint32_t oldest = 0;
    // The first match is the oldest because entries are appended on arrival; count ends as the
    // number waiting.
    for (const QueuedCall& call : site.queuedCalls) {
        if (call.queueNodeId != queueNode)
            continue;
        if (count++ == 0)
            oldest = call.arrived;
    }
    // An empty queue still carries the TLV, with zero time and count, so the node's TLV layout is
    // the same in both states.
    if (count == 0)
        return {queueNode, 0, 0, {QueueTlv(0, 0)}};
    return {queueNode, 2, 0, {QueueTlv(oldest, count)}};
}

std::vector<BlfNodeState> CurrentNodeStates(const Site& site)
{
    // The map holds pointers into states, which stays valid because the vector is not resized
    // afterwards. map::at throws std::out_of_range if a queue or handset node is missing from the
    // idle states.
    std::vector<BlfNodeState> states = IdleNodeStates(site);
    std::map<NodeId, BlfNodeState*> byNode;
    for (BlfNodeState& state : states)
        byNode[state.nodeId] = &state;
    for (const CallQueue& queue : site.callQueues)
        *byNode.at(queue.nodeId) = CallQueueNodeState(site, queue.nodeId);
    for (const Handset& handset : site.handsets)
        byNode.at(handset.nodeId)->state = HandsetLamp(site, handset);
    return states;
}

std::vector<BlfCallState> ActiveCallStates(const Site& site)
{
    std::vector<BlfCallState> calls;
    for (const ActiveCall& call : site.activeCalls)
        calls.push_back(CallState(call));
    return calls;
}

}  // namespace dvsim
