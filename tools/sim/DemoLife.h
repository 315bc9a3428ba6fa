#pragma once
// Life at the demo site, so that every pane of a client has something to show: now and then a
// call rings at the demo user's own phone (the caller hangs up after about two minutes unanswered,
// or, once answered, after a talk of half a minute to four minutes),
// other extensions ring and talk to each other, calls arrive in and leave the call queues, and
// ACD agents log in, take the queues' calls, wrap up and log out. Each step makes one or two such
// changes, chosen by a seeded random generator, edits the site (which the ACD status over RPC
// reports) and sends what they change over the busy-lamp server.
//
// What it shows agrees with itself: a caller is on one call at a time, a call rings at the user's
// phone on a call appearance that has none, the made-up calls are between handsets without a
// desk phone (whose lamps only their phone's calls move), each handset has one call at a time,
// and an agent is busy while it has a queue's caller on its handset.
//
// Threads: Start runs the steps on a thread of its own until Stop (or destruction); Step may be
// called directly instead (tests). Construct and destroy on one thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "tools/sim/SimClock.h"
#include "tools/sim/SiteActivity.h"

namespace dvsim {

class BlfServer;
class SimServer;
class SwitchboardLink;

class DemoLife {
public:
    // userLink: the demo user's phone on the busy-lamp server (null: no calls to the user). The
    // clock gives the server time of the steps Start runs.
    DemoLife(SimServer& server, BlfServer& blf, SwitchboardLink* userLink, std::uint32_t seed,
             SimClock clock = SystemSeconds);
    ~DemoLife();
    DemoLife(const DemoLife&) = delete;
    DemoLife& operator=(const DemoLife&) = delete;

    // The demo's pace.
    static constexpr std::chrono::seconds kStepInterval{3};

    void Start(std::chrono::milliseconds interval);
    void Stop();
    // One step of life at the server time.
    void Step(std::uint32_t serverTime);

private:
    void RingUser();
    void ExtensionsTalk(std::uint32_t serverTime);
    void QueuesMove(std::uint32_t serverTime);
    void AgentMoves(std::uint32_t serverTime);
    // An idle agent takes the longest-waiting call of one of its queues: its caller, when the call
    // has one (transferred there), or else a free made-up caller.
    bool TakeQueueCall(const Site& site, const AcdAgent& agent, const std::vector<const AcdQueue*>& queues,
                       std::uint32_t serverTime);
    // The site's calls move on: a ringing one is answered, a due one ends; the user's callers
    // whose wait or talk is over hang up.
    void CallsMove();
    // Whether the handset has a call of the site, one the user's phone left ringing there, or the
    // user's phone's own call to it.
    bool Busy(const Site& site, const Handset& handset) const;
    // A made-up caller on no call of the site or of the user's phone.
    std::optional<CallParty> FreeCaller(const Site& site);
    // The site's states of the nodes, and the call records, go to the busy-lamp server.
    void Publish(const std::vector<NodeId>& nodes, const std::vector<BlfCallState>& calls);
    std::size_t Pick(std::size_t count);

    SimServer& server_;
    BlfServer& blf_;
    SwitchboardLink* userLink_;
    const SimClock clock_;
    std::mt19937 random_;
    std::uint32_t nextUserCallId_ = 0x00D30001;
    std::uint32_t steps_ = 0;
    // A caller at the user's phone: the step at which the caller hangs up, at the end of the wait
    // until answered, then at the end of the talk.
    struct UserCall {
        std::uint32_t endStep = 0;
        bool answered = false;
    };
    // The user's callers, by the phone's call id.
    std::map<std::uint32_t, UserCall> userCalls_;
    // The step at which each extensions' call ends, by the site's call id. A queue call ends when
    // its agent wraps up.
    std::map<std::uint32_t, std::uint32_t> extensionCallsEnding_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace dvsim
