/*
 * Runs a background thread that keeps a simulated site busy, step by step. Each step first ends or
 * answers the calls it started, then draws at random between ringing the user's phone, an
 * extension-to-extension call, an agent change or nothing, and then may move a call queue. Every
 * change goes through the server's EditSite, and Publish then pushes the touched nodes' states and
 * any call records to the BLF server. Call deadlines are counted in steps, kept in userCalls_ and
 * extensionCallsEnding_ against the running steps_ counter.
 */
#include "tools/sim/DemoLife.h"

#include <algorithm>
#include <array>
#include <string>

#include "tools/sim/BlfServer.h"
#include "tools/sim/SimLog.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim {

namespace {

// Made-up callers from outside.
constexpr std::array<std::array<const char*, 2>, 12> kCallers = {{{"5550142", "Nora Quist"},
                                                                  {"5550187", "Otto Rand"},
                                                                  {"5550123", "Pia Sand"},
                                                                  {"5550199", "Quinn Tal"},
                                                                  {"5550168", "Rosa Uhl"},
                                                                  {"5550111", "Sven Vik"},
                                                                  {"5550135", "Tess Wong"},
                                                                  {"5550174", "Ugo Xavier"},
                                                                  {"5550156", "Vera Yildiz"},
                                                                  {"5550191", "Wim Zeller"},
                                                                  {"5550128", "Xenia Alm"},
                                                                  {"5550163", "Yusuf Berg"}}};
// Caps how many extension-to-extension calls the demo keeps going at once.
constexpr std::size_t kExtensionCallsAtOnce = 4;
// The demo user's callers wait about two minutes at the demo's pace, so that answering and
// transferring by hand has time; then those still unanswered hang up.
constexpr auto kCallerWaitSteps = static_cast<std::uint32_t>(std::chrono::minutes(2) / DemoLife::kStepInterval);
// Each caller's wait gets 0 to 7 extra steps (Pick of 8), so the hang-ups do not all fall on the
// same step.
constexpr std::size_t kCallerWaitSpread = 8;
// An answered caller talks for a while of their own, counted from the answer.
constexpr auto kTalkShortestSteps = static_cast<std::uint32_t>(std::chrono::seconds(30) / DemoLife::kStepInterval);
// An answered call lasts between the shortest and the longest span, both included. E.g. a
// one-second step gives 30 to 240 steps.
constexpr auto kTalkLongestSteps = static_cast<std::uint32_t>(std::chrono::minutes(4) / DemoLife::kStepInterval);

// A handset a user logs on to: only its phone's own calls move its lamp.
bool HasDeskPhone(const Handset& handset) { return !handset.phoneAddress.empty(); }

// Returns the first handset whose extension equals the text, or nullptr. A party number that is no
// extension finds nothing.
const Handset* HandsetOf(const Site& site, const std::string& extension)
{
    const auto found = std::find_if(site.handsets.begin(), site.handsets.end(),
                                    [&](const Handset& h) { return h.extension == extension; });
    return found != site.handsets.end() ? &*found : nullptr;
}

// True when the number is either end of any active call.
bool OnACall(const Site& site, const std::string& number)
{
    return std::any_of(site.activeCalls.begin(), site.activeCalls.end(),
                       [&](const ActiveCall& c) { return c.fromNumber == number || c.toNumber == number; });
}

bool IsAgent(const Site& site, const std::string& extension)
{
    return std::any_of(site.acdAgents.begin(), site.acdAgents.end(),
                       [&](const AcdAgent& a) { return a.extension == extension; });
}

// The handsets the call's parties are on.
std::vector<NodeId> HandsetsOn(const Site& site, const ActiveCall& call)
{
    std::vector<NodeId> nodes;
    // Either party may lack a handset, so the result holds zero, one or two node ids.
    for (const std::string* number : {&call.fromNumber, &call.toNumber}) {
        if (const Handset* handset = HandsetOf(site, *number))
            nodes.push_back(handset->nodeId);
    }
    return nodes;
}

std::vector<BlfCallState> CallRecord(const Site& site, std::uint32_t callId)
{
    // Filters the full call-state list down to the one call. A call that has ended gives an empty
    // list.
    std::vector<BlfCallState> records = ActiveCallStates(site);
    std::erase_if(records, [callId](const BlfCallState& r) { return r.callId != callId; });
    return records;
}

}  // namespace

DemoLife::DemoLife(SimServer& server, BlfServer& blf, SwitchboardLink* userLink, std::uint32_t seed, SimClock clock)
    : server_(server), blf_(blf), userLink_(userLink), clock_(std::move(clock)), random_(seed)
{
}

DemoLife::~DemoLife() { Stop(); }

// Steps once per interval until Stop. wait_for returns true only once stopping_ is set, and the
// lock is dropped during Step so Stop can set the flag without waiting for the step. Start may be
// called at most once, since assigning to a joinable std::thread terminates the program.
void DemoLife::Start(std::chrono::milliseconds interval)
{
    thread_ = std::thread([this, interval] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
            lock.unlock();
            Step(clock_());
            lock.lock();
        }
    });
}

// Setting the flag under the mutex before notifying keeps the worker from missing the wake-up
// between its predicate check and its wait. A second call, or one made without Start, skips the
// join.
void DemoLife::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// Draws uniformly from 0 to count-1, e.g. Pick(4) yields 0 to 3. Every caller passes a count of at
// least 1.
std::size_t DemoLife::Pick(std::size_t count)
{
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

// Each of ringing, extension talk and agent change has odds of 1 in 4, and with the remaining
// quarter nothing happens. QueuesMove runs on every step regardless.
void DemoLife::Step(std::uint32_t serverTime)
{
    ++steps_;
    CallsMove();
    switch (Pick(4)) {
    case 0:
        RingUser();
        break;
    case 1:
        ExtensionsTalk(serverTime);
        break;
    case 2:
        AgentMoves(serverTime);
        break;
    default:
        break;
    }
    QueuesMove(serverTime);
}

bool DemoLife::Busy(const Site& site, const Handset& handset) const
{
    // A handset is busy while its extension is on an active call, or while the user's switchboard
    // link occupies its node.
    return OnACall(site, handset.extension) || (userLink_ != nullptr && userLink_->Occupies(handset.nodeId));
}

std::optional<CallParty> DemoLife::FreeCaller(const Site& site)
{
    // Starts at a random caller and walks the whole list cyclically. It returns the first caller
    // that is neither on an active call nor held by the user's link, and none when all twelve are
    // taken.
    const std::size_t first = Pick(kCallers.size());
    for (std::size_t k = 0; k < kCallers.size(); ++k) {
        const auto& [number, name] = kCallers[(first + k) % kCallers.size()];
        if (!OnACall(site, number) && (userLink_ == nullptr || !userLink_->HasCaller(number)))
            return CallParty{number, name};
    }
    return std::nullopt;
}

void DemoLife::RingUser()
{
    if (userLink_ == nullptr)
        return;
    const std::optional<CallParty> caller = FreeCaller(*server_.CurrentSite());
    if (!caller)
        return;
    // The id is used up even when no appearance is free, so ids are never reused.
    const std::uint32_t callId = nextUserCallId_++;
    const std::optional<std::string> appearance = userLink_->RingOnFreeAppearance(callId, caller->number, caller->name);
    if (!appearance)
        return;
    // The entry holds the step at which the caller hangs up if unanswered. CallsMove replaces it
    // with a talk end once the call is answered.
    userCalls_[callId] = {steps_ + kCallerWaitSteps + static_cast<std::uint32_t>(Pick(kCallerWaitSpread)), false};
    SimLog("demo: %s (%s) rings at the user's phone on %s\n", caller->name.c_str(), caller->number.c_str(),
           appearance->c_str());
}

void DemoLife::ExtensionsTalk(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    // Nothing starts while four extension calls are already pending.
    if (extensionCallsEnding_.size() >= kExtensionCallsAtOnce)
        return;
    // Agents' handsets are kept for their queues' calls.
    std::vector<const Handset*> free;
    for (const Handset& handset : site->handsets) {
        // Only tracked handsets with an extension qualify, and only if they have no desk phone,
        // belong to no agent and are not busy.
        if (!handset.extension.empty() && handset.blfTracked && !HasDeskPhone(handset) &&
            !IsAgent(*site, handset.extension) && !Busy(*site, handset))
            free.push_back(&handset);
    }
    if (free.size() < 2)
        return;
    const std::size_t caller = Pick(free.size());
    // Drawing from one fewer and skipping past the caller's index always gives a different
    // handset. With 5 free and caller 2, a draw of 2 becomes 3, while a draw of 1 stays 1.
    std::size_t called = Pick(free.size() - 1);
    called += called >= caller ? 1 : 0;
    const Handset& from = *free[caller];
    const Handset& to = *free[called];
    std::uint32_t callId = 0;
    server_.EditSite([&](Site& edited) {
        callId = StartActiveCall(edited, ExtensionParty(edited, from.extension), ExtensionParty(edited, to.extension),
                                 serverTime, callstate::kRinging);
    });
    // The call ends 3 to 8 steps later. Until then, CallsMove answers it on its next pass if it
    // still rings.
    extensionCallsEnding_[callId] = steps_ + 3 + static_cast<std::uint32_t>(Pick(6));
    Publish({from.nodeId, to.nodeId}, CallRecord(*server_.CurrentSite(), callId));
    SimLog("demo: %s calls %s\n", from.extension.c_str(), to.extension.c_str());
}

void DemoLife::QueuesMove(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    if (site->callQueues.empty())
        return;
    const CallQueue& picked = site->callQueues[Pick(site->callQueues.size())];
    const NodeId queue = picked.nodeId;
    // Arrival and departure are equally likely.
    const bool arrives = Pick(2) == 0;
    const auto waiting = std::count_if(site->queuedCalls.begin(), site->queuedCalls.end(),
                                       [queue](const QueuedCall& c) { return c.queueNodeId == queue; });
    // A full queue takes no more calls.
    if (arrives && waiting >= site->maxCallsInQueue)
        return;
    bool moved = false;
    server_.EditSite([&](Site& edited) {
        // The edit reports whether anything changed; when nothing did, nothing is published or
        // logged.
        moved = arrives ? QueueCallArrives(edited, queue, serverTime) : QueueCallLeaves(edited, queue);
    });
    if (!moved)
        return;
    Publish({queue}, {});
    SimLog("demo: %s %s\n", arrives ? "a call arrives in" : "a caller gives up waiting in", picked.name.c_str());
}

void DemoLife::AgentMoves(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    if (site->acdAgents.empty())
        return;
    const std::size_t index = Pick(site->acdAgents.size());
    const AcdAgent& agent = site->acdAgents[index];
    // The agent's memberships split into queues it is logged out of and queues it is in. doing
    // holds the status of the last logged-in membership found, and stays empty when the agent is
    // in no queue.
    std::vector<const AcdQueue*> in, out;
    std::optional<AcdAgentStatus> doing;
    for (const AcdQueue& queue : site->acdQueues) {
        for (const AcdMembership& member : queue.members) {
            if (member.agentIndex != index)
                continue;
            if (member.status == AcdAgentStatus::LoggedOut) {
                out.push_back(&queue);
            } else {
                in.push_back(&queue);
                doing = member.status;
            }
        }
    }
    const auto set = [&](const AcdQueue& queue, AcdAgentStatus status, const char* what) {
        server_.EditSite([&](Site& edited) { SetAgentStatus(edited, agent.extension, queue.id, status, serverTime); });
        Publish({agent.nodeId}, {});
        SimLog("demo: agent %s %s %s\n", agent.extension.c_str(), what, queue.description.c_str());
    };
    // An agent logged in nowhere can only log in, and stays put when it belongs to no queue.
    if (!doing) {
        if (!out.empty())
            set(*out[Pick(out.size())], AcdAgentStatus::Idle, "logs in to");
        return;
    }
    switch (*doing) {
    case AcdAgentStatus::Busy: {
        // The queue's caller hangs up; the agent wraps the call up.
        const auto call = std::find_if(site->activeCalls.begin(), site->activeCalls.end(),
                                       [&](const ActiveCall& c) { return c.toNumber == agent.extension; });
        std::vector<BlfCallState> ended;
        // Without a call to the agent's extension, only the agent node is published. Otherwise the
        // call's handsets are, and the agent node is appended in either case.
        std::vector<NodeId> nodes = {agent.nodeId};
        if (call != site->activeCalls.end())
            nodes = HandsetsOn(*site, *call);
        server_.EditSite([&](Site& edited) {
            if (call != site->activeCalls.end()) {
                if (auto record = EndActiveCall(edited, call->callId))
                    ended.push_back(*record);
            }
            // Wrap-up is set in the first queue the agent is in, whichever queue the call came
            // from.
            SetAgentStatus(edited, agent.extension, in.front()->id, AcdAgentStatus::WrapUp, serverTime);
        });
        nodes.push_back(agent.nodeId);
        Publish(nodes, ended);
        SimLog("demo: agent %s ends a call and wraps up\n", agent.extension.c_str());
        break;
    }
    case AcdAgentStatus::WrapUp:
        set(*in.front(), AcdAgentStatus::Idle, "is idle again in");
        break;
    default:
        // An idle agent first tries to take a waiting call. Failing that, it logs in to another
        // queue half the time when there is one, and otherwise logs out of a random queue it is
        // in.
        if (TakeQueueCall(*site, agent, in, serverTime))
            break;
        if (!out.empty() && Pick(2) == 0) {
            set(*out[Pick(out.size())], AcdAgentStatus::Idle, "logs in to");
        } else {
            set(*in[Pick(in.size())], AcdAgentStatus::LoggedOut, "logs out of");
        }
        break;
    }
}

bool DemoLife::TakeQueueCall(const Site& site, const AcdAgent& agent, const std::vector<const AcdQueue*>& queues,
                             std::uint32_t serverTime)
{
    // An agent on a desk phone would need the call at its phone, which only its user makes.
    const Handset* handset = HandsetOf(site, agent.extension);
    if (handset == nullptr || HasDeskPhone(*handset) || Busy(site, *handset))
        return false;
    // Picks the first of the agent's queues, in list order, whose call queue has a call waiting.
    const auto waiting = std::find_if(queues.begin(), queues.end(), [&](const AcdQueue* queue) {
        return std::any_of(site.queuedCalls.begin(), site.queuedCalls.end(),
                           [&](const QueuedCall& c) { return c.queueNodeId == queue->callQueueNodeId; });
    });
    if (waiting == queues.end())
        return false;
    const AcdQueue& queue = **waiting;
    std::optional<CallParty> caller = OldestQueuedCaller(site, queue.callQueueNodeId);
    if (!caller)
        caller = FreeCaller(site);
    if (!caller)
        return false;
    std::uint32_t callId = 0;
    // The queued call leaves, the agent's call starts and the agent turns Busy, all within a
    // single edit.
    server_.EditSite([&](Site& edited) {
        QueueCallLeaves(edited, queue.callQueueNodeId);
        callId = StartActiveCall(edited, *caller, ExtensionParty(edited, agent.extension), serverTime);
        SetAgentStatus(edited, agent.extension, queue.id, AcdAgentStatus::Busy, serverTime, queue.id);
    });
    Publish({agent.nodeId, handset->nodeId, queue.callQueueNodeId}, CallRecord(*server_.CurrentSite(), callId));
    SimLog("demo: agent %s takes a %s call from %s (%s)\n", agent.extension.c_str(), queue.description.c_str(),
           caller->name.c_str(), caller->number.c_str());
    return true;
}

void DemoLife::CallsMove()
{
    // Only RingUser fills userCalls_, and only after it has checked userLink_. So the link is
    // non-null whenever this loop body runs.
    for (auto call = userCalls_.begin(); call != userCalls_.end();) {
        auto& [callId, caller] = *call;
        if (!caller.answered && userLink_->Answered(callId)) {
            // Answered since the last step: the caller talks from now on, whatever the wait was.
            caller.answered = true;
            caller.endStep = steps_ + kTalkShortestSteps +
                             static_cast<std::uint32_t>(Pick(kTalkLongestSteps - kTalkShortestSteps + 1));
        }
        // An unanswered call past its wait and an answered call past its talk both end here.
        if (caller.endStep > steps_) {
            ++call;
            continue;
        }
        // A call the user parked or transferred has left the phone: its caller stays where it went.
        userLink_->RemoteHangup(callId);
        call = userCalls_.erase(call);
    }
    for (auto ending = extensionCallsEnding_.begin(); ending != extensionCallsEnding_.end();) {
        const auto site = server_.CurrentSite();
        const std::uint32_t callId = ending->first;
        const auto call = FindCall(*site, callId);
        const bool gone = call == site->activeCalls.end();
        const bool due = ending->second <= steps_;
        std::optional<BlfCallState> record;
        // A call still ringing is answered on the step after it started. Once due, it is ended. A
        // call already gone is just dropped from the list.
        if (!gone && (due || call->state == callstate::kRinging)) {
            server_.EditSite(
                [&](Site& edited) { record = due ? EndActiveCall(edited, callId) : AnswerActiveCall(edited, callId); });
        }
        // The handsets come from the snapshot read before the edit, where the call still exists.
        if (record)
            Publish(HandsetsOn(*site, *call), {*record});
        ending = gone || due ? extensionCallsEnding_.erase(ending) : std::next(ending);
    }
}

void DemoLife::Publish(const std::vector<NodeId>& nodes, const std::vector<BlfCallState>& calls)
{
    // The states are set with no edit in between, so a queue a desk phone transferred a call into
    // meanwhile keeps its newer state.
    server_.Store().Read([&](const Site& site) {
        // Only the listed nodes' current states are pushed to the BLF server, all taken from one
        // read of the store.
        std::vector<BlfNodeState> states = CurrentNodeStates(site);
        std::erase_if(states, [&](const BlfNodeState& state) {
            return std::find(nodes.begin(), nodes.end(), state.nodeId) == nodes.end();
        });
        blf_.SetNodeStates(states);
    });
    // Nodes are always sent, but call records only go out when there are some.
    blf_.SendNodes(nodes);
    if (!calls.empty())
        blf_.SendCalls(calls);
}

}  // namespace dvsim
