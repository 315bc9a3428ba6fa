#pragma once
// Life at the demo site, so that every pane of a client has something to show: now and then a
// call rings at the demo user's own phone (and the caller hangs up after about two minutes),
// other extensions ring and talk to each other, calls arrive in and leave the call queues, and
// ACD agents log in, take calls and log out. Each step makes one or two such changes, chosen by a
// seeded random generator, and sends what they change over the busy-lamp server.
//
// Threads: Start runs the steps on a thread of its own until Stop (or destruction); Step may be
// called directly instead (tests). Construct and destroy on one thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tools/sim/SiteModel.h"

namespace dvsim {

class BlfServer;
class SimServer;
class SwitchboardLink;

class DemoLife {
public:
    // userLink: the demo user's phone on the busy-lamp server (null: no calls to the user).
    DemoLife(SimServer& server, BlfServer& blf, SwitchboardLink* userLink, NodeId userHandset, std::uint32_t seed);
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
    void OtherExtensionsTalk(std::uint32_t serverTime);
    void QueuesMove(std::uint32_t serverTime);
    void AgentsMove(std::uint32_t serverTime);
    void EndDueCalls();
    void SendNodes(const std::vector<NodeId>& nodes);
    std::size_t Pick(std::size_t count);

    SimServer& server_;
    BlfServer& blf_;
    SwitchboardLink* userLink_;
    NodeId userHandset_;
    std::mt19937 random_;
    std::uint32_t nextUserCallId_ = 0x00D30001;
    std::uint32_t steps_ = 0;
    // Calls that end at a later step: the user's (by phone call id) and the site's (by call id),
    // with the step at which they end, and the handsets they keep busy.
    std::map<std::uint32_t, std::uint32_t> userCallsEnding_;
    struct SiteCall {
        std::uint32_t endStep = 0;
        std::vector<NodeId> handsets;
    };
    std::map<std::uint32_t, SiteCall> siteCalls_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace dvsim
