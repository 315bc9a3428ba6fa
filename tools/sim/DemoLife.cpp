#include "tools/sim/DemoLife.h"

#include <array>
#include <string>

#include "tools/sim/BlfServer.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteActivity.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim {

namespace {

// Made-up callers from outside.
constexpr std::array<std::array<const char*, 2>, 6> kCallers = {{{"5550142", "Nora Quist"},
                                                                 {"5550187", "Otto Rand"},
                                                                 {"5550123", "Pia Sand"},
                                                                 {"5550199", "Quinn Tal"},
                                                                 {"5550168", "Rosa Uhl"},
                                                                 {"5550111", "Sven Vik"}}};
constexpr std::size_t kUserCallsAtOnce = 2;
constexpr std::size_t kSiteCallsAtOnce = 4;
// The demo user's callers wait about two minutes at the demo's pace, so that answering and
// transferring by hand has time; then they hang up, answered or not.
constexpr auto kCallerWaitSteps = static_cast<std::uint32_t>(std::chrono::minutes(2) / DemoLife::kStepInterval);
constexpr std::size_t kCallerWaitSpread = 8;

}  // namespace

DemoLife::DemoLife(SimServer& server, BlfServer& blf, SwitchboardLink* userLink, NodeId userHandset, std::uint32_t seed)
    : server_(server), blf_(blf), userLink_(userLink), userHandset_(userHandset), random_(seed)
{
}

DemoLife::~DemoLife() { Stop(); }

void DemoLife::Start(std::chrono::milliseconds interval)
{
    thread_ = std::thread([this, interval] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
            lock.unlock();
            Step(SwitchboardLink::SystemSeconds());
            lock.lock();
        }
    });
}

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

std::size_t DemoLife::Pick(std::size_t count)
{
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

void DemoLife::Step(std::uint32_t serverTime)
{
    ++steps_;
    EndDueCalls();
    switch (Pick(4)) {
    case 0:
        RingUser();
        break;
    case 1:
        OtherExtensionsTalk(serverTime);
        break;
    case 2:
        AgentsMove(serverTime);
        break;
    default:
        break;
    }
    QueuesMove(serverTime);
}

void DemoLife::RingUser()
{
    if (userLink_ == nullptr || userCallsEnding_.size() >= kUserCallsAtOnce)
        return;
    const auto& caller = kCallers[Pick(kCallers.size())];
    const std::uint32_t callId = nextUserCallId_++;
    if (userLink_->Ring(callId, "ca1", caller[0], caller[1]))
        userCallsEnding_[callId] = steps_ + kCallerWaitSteps + static_cast<std::uint32_t>(Pick(kCallerWaitSpread));
}

void DemoLife::OtherExtensionsTalk(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    std::vector<const Handset*> others;
    for (const Handset& handset : site->handsets) {
        if (handset.nodeId != userHandset_ && !handset.extension.empty() && handset.blfTracked)
            others.push_back(&handset);
    }
    if (others.size() < 2 || siteCalls_.size() >= kSiteCallsAtOnce)
        return;
    const Handset& from = *others[Pick(others.size())];
    const Handset& to = *others[Pick(others.size())];
    if (&from == &to)
        return;
    std::uint32_t callId = 0;
    server_.EditSite([&](Site& edited) {
        callId = StartActiveCall(edited, ExtensionParty(edited, from.extension), ExtensionParty(edited, to.extension),
                                 serverTime);
    });
    siteCalls_[callId] = {steps_ + 3 + static_cast<std::uint32_t>(Pick(6)), {from.nodeId, to.nodeId}};
    // The caller's handset is busy at once, the called one rings first and is busy from the next step.
    BlfNodeState busy{from.nodeId, 2, 0, {}};
    BlfNodeState ringing{to.nodeId, 1, 0, {}};
    blf_.SetNodeStates({busy, ringing});
    SendNodes({from.nodeId, to.nodeId});
    blf_.SendCalls(ActiveCallStates(*server_.CurrentSite()));
}

void DemoLife::QueuesMove(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    if (site->callQueues.empty())
        return;
    const NodeId queue = site->callQueues[Pick(site->callQueues.size())].nodeId;
    const bool arrives = Pick(2) == 0;
    server_.EditSite([&](Site& edited) {
        if (arrives)
            QueueCallArrives(edited, queue, serverTime);
        else
            QueueCallLeaves(edited, queue);
    });
    blf_.SetNodeStates({CallQueueNodeState(*server_.CurrentSite(), queue)});
    SendNodes({queue});
}

void DemoLife::AgentsMove(std::uint32_t serverTime)
{
    const auto site = server_.CurrentSite();
    if (site->acdQueues.empty())
        return;
    const AcdQueue& queue = site->acdQueues[Pick(site->acdQueues.size())];
    if (queue.members.empty())
        return;
    const AcdMembership& member = queue.members[Pick(queue.members.size())];
    const AcdAgent& agent = site->acdAgents[member.agentIndex];
    static constexpr std::array<AcdAgentStatus, 4> kStatuses = {AcdAgentStatus::Idle, AcdAgentStatus::Busy,
                                                                AcdAgentStatus::WrapUp, AcdAgentStatus::LoggedOut};
    const AcdAgentStatus status = kStatuses[Pick(kStatuses.size())];
    const std::string extension = agent.extension;
    const NodeId node = agent.nodeId;
    server_.EditSite([&](Site& edited) {
        SetAgentStatus(edited, extension, queue.id, status, serverTime, status == AcdAgentStatus::Busy ? queue.id : -1);
    });
    const auto now = server_.CurrentSite();
    for (const AcdAgent& changed : now->acdAgents) {
        if (changed.nodeId == node)
            blf_.SetNodeStates({AcdAgentNodeState(*now, changed)});
    }
    SendNodes({node});
}

void DemoLife::EndDueCalls()
{
    for (auto call = userCallsEnding_.begin(); call != userCallsEnding_.end();) {
        if (call->second > steps_) {
            ++call;
            continue;
        }
        userLink_->RemoteHangup(call->first);
        call = userCallsEnding_.erase(call);
    }
    for (auto call = siteCalls_.begin(); call != siteCalls_.end();) {
        if (call->second.endStep > steps_) {
            // A ringing extension has answered by the next step.
            std::vector<BlfNodeState> busy;
            for (NodeId handset : call->second.handsets)
                busy.push_back({handset, 2, 0, {}});
            blf_.SetNodeStates(busy);
            SendNodes(call->second.handsets);
            ++call;
            continue;
        }
        std::optional<BlfCallState> ended;
        const std::uint32_t callId = call->first;
        server_.EditSite([&](Site& edited) { ended = EndActiveCall(edited, callId); });
        if (ended)
            blf_.SendCalls({*ended});
        std::vector<BlfNodeState> idle;
        for (NodeId handset : call->second.handsets)
            idle.push_back({handset, 0, 0, {}});
        blf_.SetNodeStates(idle);
        SendNodes(call->second.handsets);
        call = siteCalls_.erase(call);
    }
}

void DemoLife::SendNodes(const std::vector<NodeId>& nodes) { blf_.SendNodes(nodes); }

}  // namespace dvsim
