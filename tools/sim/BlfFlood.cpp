/*
 * Sends a pre-built busy-lamp flood from the simulated server's socket. The constructor signs
 * datagrams through the server for each idle node state that belongs to a handset, first in use
 * and then idle, and then starts the thread. Run sends perSecond / 1000 datagrams every
 * millisecond, cycling through the list, until Stop clears flooding_ and joins. sent_ counts the
 * datagrams for which SendRaw returned true.
 */
#include "tools/sim/BlfFlood.h"

#include <algorithm>
#include <chrono>

#include "tools/sim/BlfServer.h"
#include "tools/sim/HandsetLamps.h"

namespace dvsim {
namespace {

// Enough lamps that the datagrams repeat seldom; more would only cost signing time.
constexpr std::size_t kMostDatagrams = 400;

}  // namespace

BlfFlood::BlfFlood(BlfServer& server, const Site& site, int perSecond)
{
    std::vector<NodeId> handsets;
    for (const Handset& handset : site.handsets)
        handsets.push_back(handset.nodeId);
    for (BlfNodeState node : IdleNodeStates(site)) {
        // The cap is checked before each node, so one node's packets can take the list past 400.
        if (datagrams_.size() >= kMostDatagrams)
            break;
        if (std::find(handsets.begin(), handsets.end(), node.nodeId) == handsets.end())
            continue;
        for (const std::uint8_t state : {kHandsetInUse, kHandsetIdle}) {
            node.state = state;
            for (Bytes& datagram : server.SignedNodePackets({node}))
                datagrams_.push_back(std::move(datagram));
        }
    }
    // The thread starts only once datagrams_ is complete, and after that the list is only read.
    thread_ = std::thread([this, &server, perSecond] { Run(server, perSecond); });
}

void BlfFlood::Stop()
{
    flooding_ = false;
    if (thread_.joinable())
        thread_.join();
}

void BlfFlood::Run(BlfServer& server, int perSecond)
{
    if (datagrams_.empty())
        return;
    using Clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(1);
    // Integer division: 2500 per second gives 2 per tick, so 2000 per second are sent, and a rate
    // below 1000 sends nothing.
    const int perTick = perSecond / 1000;
    std::size_t next = 0;
    // Ticks advance in fixed steps from the start, so sleep_until keeps the pace; if sending runs
    // past a tick, the following sleeps return at once until the loop catches up.
    for (Clock::time_point tick = Clock::now(); flooding_; tick += kTick) {
        for (int i = 0; i < perTick; ++i) {
            if (server.SendRaw(datagrams_[next++ % datagrams_.size()]))
                ++sent_;
        }
        std::this_thread::sleep_until(tick + kTick);
    }
}

}  // namespace dvsim
