#include "tools/sim/SiteActivity.h"

#include <algorithm>

namespace dvsim {
namespace {

bool HasQueue(const Site& site, NodeId node)
{
    return std::any_of(site.callQueues.begin(), site.callQueues.end(),
                       [node](const CallQueue& q) { return q.nodeId == node; });
}

// The bit of an ACD queue in the 16-bit masks of the agent node; none for an id that does not fit.
std::uint16_t QueueBit16(std::int32_t queueId)
{
    return queueId >= 0 && queueId < 16 ? static_cast<std::uint16_t>(1u << queueId) : 0;
}

BlfTlv QueueTlv(std::uint32_t oldest, std::size_t count)
{
    BlfTlv tlv = U32Tlv(5, oldest);
    tlv.value.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)));
    tlv.value.push_back(0);
    tlv.value.push_back(0);
    return tlv;
}

BlfCallState CallState(const ActiveCall& call)
{
    return {call.callId,
            call.flag,
            call.state,
            {TextTlv(1, call.fromNumber), TextTlv(2, call.fromName), TextTlv(3, call.toNumber), TextTlv(4, call.toName),
             U32Tlv(5, call.startTime), U32Tlv(6, 0)}};
}

}  // namespace

bool QueueCallArrives(Site& site, NodeId queueNode, std::uint32_t serverTime)
{
    if (!HasQueue(site, queueNode))
        return false;
    site.queuedCalls.push_back({queueNode, serverTime});
    return true;
}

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
    for (AcdQueue& queue : site.acdQueues) {
        if (queue.id != acdQueueId)
            continue;
        for (AcdMembership& member : queue.members) {
            if (member.agentIndex < site.acdAgents.size() &&
                site.acdAgents[member.agentIndex].extension == agentExtension) {
                member.status = status;
                member.lastStatusChange = serverTime;
                member.servicingQueue = status == AcdAgentStatus::Busy ? servicingQueue : -1;
                return true;
            }
        }
    }
    return false;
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

std::uint32_t StartActiveCall(Site& site, const CallParty& from, const CallParty& to, std::uint32_t serverTime)
{
    std::uint32_t callId = 0x40000001;
    for (const ActiveCall& call : site.activeCalls)
        callId = std::max(callId, call.callId + 1);
    site.activeCalls.push_back({callId, from.number, from.name, to.number, to.name, serverTime, 2, false});
    return callId;
}

std::optional<BlfCallState> EndActiveCall(Site& site, std::uint32_t callId)
{
    const auto found = std::find_if(site.activeCalls.begin(), site.activeCalls.end(),
                                    [callId](const ActiveCall& c) { return c.callId == callId; });
    if (found == site.activeCalls.end())
        return std::nullopt;
    ActiveCall ended = *found;
    ended.state = 0;
    site.activeCalls.erase(found);
    return CallState(ended);
}

BlfNodeState CallQueueNodeState(const Site& site, NodeId queueNode)
{
    std::size_t count = 0;
    std::uint32_t oldest = 0;
    for (const QueuedCall& call : site.queuedCalls) {
        if (call.queueNodeId != queueNode)
            continue;
        if (count++ == 0)
            oldest = call.arrived;
    }
    if (count == 0)
        return {queueNode, 0, 0, {QueueTlv(0, 0)}};
    return {queueNode, 2, 0, {QueueTlv(oldest, count)}};
}

BlfNodeState AcdAgentNodeState(const Site& site, const AcdAgent& agent)
{
    std::uint16_t loggedIn = 0;
    std::uint16_t servicing = 0;
    bool busy = false, wrapUp = false, idle = false;
    for (const AcdQueue& queue : site.acdQueues) {
        for (const AcdMembership& member : queue.members) {
            if (member.agentIndex >= site.acdAgents.size() || site.acdAgents[member.agentIndex].nodeId != agent.nodeId)
                continue;
            if (member.status == AcdAgentStatus::LoggedOut)
                continue;
            loggedIn |= QueueBit16(queue.id);
            busy |= member.status == AcdAgentStatus::Busy;
            wrapUp |= member.status == AcdAgentStatus::WrapUp;
            idle |= member.status == AcdAgentStatus::Idle;
            if (member.status == AcdAgentStatus::Busy)
                servicing |= QueueBit16(member.servicingQueue);
        }
    }
    const std::uint8_t state = busy ? 1 : wrapUp ? 4 : idle ? 2 : 0;
    return {agent.nodeId,
            0,
            0,
            {U16Tlv(11, loggedIn), TextTlv(12, agent.extension), U8Tlv(13, state), U16Tlv(17, servicing)}};
}

std::vector<BlfNodeState> CurrentNodeStates(const Site& site)
{
    std::vector<BlfNodeState> states = IdleNodeStates(site);
    for (const CallQueue& queue : site.callQueues) {
        const BlfNodeState now = CallQueueNodeState(site, queue.nodeId);
        for (BlfNodeState& state : states) {
            if (state.nodeId == now.nodeId)
                state = now;
        }
    }
    for (const AcdAgent& agent : site.acdAgents) {
        const BlfNodeState now = AcdAgentNodeState(site, agent);
        for (BlfNodeState& state : states) {
            if (state.nodeId == now.nodeId)
                state = now;
        }
    }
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
