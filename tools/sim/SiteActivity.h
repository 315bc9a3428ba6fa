#pragma once
// What goes on at the simulated site over time, as edits of the Site and as the busy-lamp states
// they show: calls arriving in and leaving call queues, ACD agents logging in and out of their
// queues and taking calls (which the ACD status over RPC reports too), and calls in progress
// between extensions and outside callers. A test or the demo runs the edits through
// SimServer::EditSite and hands the resulting states to the BlfServer.
//
// Threads: pure functions over Site values; no lock.
#include "tools/sim/BlfWire.h"
#include "tools/sim/SiteModel.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace dvsim {

// One side of a call: what the call record's number and name texts carry.
struct CallParty {
    std::string number;
    std::string name;
};

// A call arrives in the queue at the server time, from the caller when one is given; false when
// no queue has the node.
bool QueueCallArrives(Site& site, NodeId queueNode, std::uint32_t serverTime, const CallParty& caller = {});
// The caller of the queue's longest-waiting call, when that call has one.
std::optional<CallParty> OldestQueuedCaller(const Site& site, NodeId queueNode);
// The longest-waiting call leaves the queue (an agent took it, or the caller hung up); false
// when no queue has the node or none waits.
bool QueueCallLeaves(Site& site, NodeId queueNode);

// The agent's status changes at the server time. LoggedOut logs it out of the one ACD queue. Idle,
// Busy (taking a call, servicing the queue id given, or -1) and WrapUp are what the agent does:
// it logs in to the queue (if it was out) and every queue it is logged in to shows the new status.
// False when no agent has the extension or it is no member of the queue.
bool SetAgentStatus(Site& site, const std::string& agentExtension, std::int32_t acdQueueId, AcdAgentStatus status,
                    std::uint32_t serverTime, std::int32_t servicingQueue = -1);

// An extension of the site: its number and name (empty name for one the site lacks).
CallParty ExtensionParty(const Site& site, const std::string& extension);
// An outside caller on a line: the caller's number and the line's name.
CallParty LineParty(const Site& site, NodeId lineNode, const std::string& callerNumber);

// A call between the two parties starts at the server time, talking or ringing at the called
// party; its call id (never 0).
std::uint32_t StartActiveCall(Site& site, const CallParty& from, const CallParty& to, std::uint32_t serverTime,
                              std::uint8_t state = callstate::kTalking);
// The site's call with the id, or the end of its call list; the call is read-only on a read-only
// site (the demo's view of the site) and editable on one being edited.
template <typename SiteT>
requires std::same_as<std::remove_const_t<SiteT>, Site>
auto FindCall(SiteT& site, std::uint32_t callId)
{
    return std::find_if(site.activeCalls.begin(), site.activeCalls.end(),
                        [callId](const ActiveCall& call) { return call.callId == callId; });
}
// The called party answers a ringing call; its record now, or nothing when the site lacks it.
std::optional<BlfCallState> AnswerActiveCall(Site& site, std::uint32_t callId);
// The call ends: it leaves the site, and its final state (0) is what the server reports last.
std::optional<BlfCallState> EndActiveCall(Site& site, std::uint32_t callId);

// A queue node: state 2 and the oldest arrival with the count while calls wait, else idle.
BlfNodeState CallQueueNodeState(const Site& site, NodeId queueNode);
// Every node of the site as it stands now: IdleNodeStates with the queues as above and the
// handsets of the site's calls, ringing while a call rings there and in use while one is on.
std::vector<BlfNodeState> CurrentNodeStates(const Site& site);
// The calls in progress, as the call packets carry them.
std::vector<BlfCallState> ActiveCallStates(const Site& site);

}  // namespace dvsim
