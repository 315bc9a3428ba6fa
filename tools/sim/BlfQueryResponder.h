#pragma once
// The simulated server's busy-lamp side for isolated test networks (network namespaces joined by
// virtual links), where clients sit on another subnet than the server: it binds the address it
// is given, reads the clients' query packets and answers each well-formed, signed query for this
// server with every node state, flagged for relay, sent to the client address that the query
// carries, on the port the query came from.
// It never sends anything unasked. It can leave the first queries unanswered (to watch a client
// back off) and answer only chosen clients (to watch the others learn by relay).
//
// It refuses to start in the network namespace of the process's main thread: its addresses are
// not loopback addresses, so it runs only where nothing leaves the test's isolated network.
//
// Threads: construct, Start, Stop and destroy on one thread (Start on a thread inside the
// namespace); Queries and WaitForQueries from any thread. A thread of its own answers.
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/BlfServer.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim {

struct BlfQueryResponderOptions {
    std::string address;     // the server's address in its namespace
    std::uint16_t port = 0;  // the site's busy-lamp port
    Key8 siteKey{};
    bool secure = true;
    std::size_t ignoreFirst = 0;          // queries of the chosen clients left unanswered first
    std::vector<std::string> answerOnly;  // client addresses (as the queries carry them) to answer; empty: all
};

class BlfQueryResponder {
public:
    BlfQueryResponder(std::vector<BlfNodeState> nodes, BlfQueryResponderOptions options);
    ~BlfQueryResponder();
    BlfQueryResponder(const BlfQueryResponder&) = delete;
    BlfQueryResponder& operator=(const BlfQueryResponder&) = delete;

    // Binds and starts answering; throws std::logic_error in the main thread's network namespace
    // and std::system_error when the socket cannot be bound.
    void Start();
    void Stop();

    // Every query received, in order, each marked whether it was answered.
    std::vector<ReceivedBlfQuery> Queries() const;
    bool WaitForQueries(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void Serve();
    void Answer(const Bytes& datagram, const sockaddr_in& from);
    bool IsChosen(std::uint32_t clientAddress) const;

    const BlfQueryResponderOptions options_;
    const std::vector<BlfNodeState> nodes_;
    BlfSigning signing_;
    std::vector<std::uint32_t> answerOnly_;
    UniqueFd socket_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable queriesChanged_;
    std::vector<ReceivedBlfQuery> queries_;
    std::size_t chosenQueries_ = 0;
};

// True when the calling thread's network namespace is not the one of the process's main thread:
// a namespace the test entered, isolated from any real network.
bool InOwnNetworkNamespace();

}  // namespace dvsim
