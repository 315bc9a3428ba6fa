#pragma once
// The simulated server's busy-lamp side: node, call and presence packets for the site's nodes,
// sent from the server's loopback address to the client's busy-lamp port; answers to the
// clients' query packets with node packets flagged for relay; beacons for the server search;
// and fault modes that damage what it sends. The periodic refresh resends every node state and
// the record of every call still in progress (sent and not yet ended), as the clients sweep out
// what is not refreshed within their stale time.
//
// Threads: construct, Start, Stop and destroy on one thread. The Send calls, the state and fault
// setters and the query record may be used from any thread while it runs; a thread of its own
// answers queries and sends the periodic refresh and beacons.
#include "tools/sim/BlfWire.h"
#include "tools/sim/UniqueFd.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dvsim {

struct BlfServerOptions {
    std::string address = "127.0.0.2";        // the server's own address, in every header; not 127.0.0.1
    std::uint16_t port = 0;                   // the server's own port; 0 lets the system choose
    std::string clientAddress = "127.0.0.2";  // where the client listens
    std::uint16_t clientPort = 0;             // the site's busy-lamp port
    Key8 siteKey{};
    bool secure = true;
    builtin::Bytes32 authConstant = builtin::kBlfAuthConstant;
    std::string beaconAddress = "127.0.0.2";
    std::uint16_t beaconPort = 2088;
    std::chrono::milliseconds refreshInterval{0};  // resend every node state and live call; 0: never
    std::chrono::milliseconds beaconInterval{0};   // 0: never
};

// A query the server received, and what it made of it.
struct ReceivedBlfQuery {
    std::uint32_t sourceAddress = 0;  // network byte order
    std::uint16_t sourcePort = 0;
    BlfQuery query;
    bool answered = false;  // well-formed, signed and for this server
};

class BlfServer {
public:
    // Throws std::invalid_argument for an address that is not a loopback address other than
    // 127.0.0.1.
    BlfServer(std::vector<BlfNodeState> nodes, BlfServerOptions options);
    // The site's nodes in their idle states, its key and its busy-lamp port.
    static BlfServerOptions OptionsFor(const Site& site, std::string address);
    ~BlfServer();
    BlfServer(const BlfServer&) = delete;
    BlfServer& operator=(const BlfServer&) = delete;

    // Binds the server's socket; throws std::system_error when it cannot.
    void Start();
    void Stop();
    std::uint16_t Port() const { return port_; }

    // Replaces the state of the nodes with the same ids (others are added).
    void SetNodeStates(const std::vector<BlfNodeState>& nodes);
    void SetFaults(const BlfFaults& faults);
    void SetClient(const std::string& address, std::uint16_t port);

    // Each returns false when a datagram could not be sent.
    bool SendNodes(bool relayRequest = false);  // every node state
    bool SendNodes(const std::vector<NodeId>& nodeIds, bool relayRequest = false);
    // The records go out now; a call in a state other than ended is live from then on, and the
    // refresh resends its latest record until one ends it.
    bool SendCalls(const std::vector<BlfCallState>& calls);
    // The calls in progress, as the refresh resends them, by call id.
    std::vector<BlfCallState> LiveCalls() const;
    // The node's state as the server sends it now; nothing for a node it does not have.
    std::optional<BlfNodeState> NodeState(NodeId node) const;
    bool SendPresence(const BlfPresence& presence);
    bool SendBeacon();
    // Any bytes as they are, for tests of what the client refuses.
    bool SendRaw(const Bytes& datagram);
    // The node packets that carry these states, signed as this server signs them, without sending:
    // made beforehand, they go out with SendRaw as fast as a test needs.
    std::vector<Bytes> SignedNodePackets(const std::vector<BlfNodeState>& nodes) const;

    std::vector<ReceivedBlfQuery> Queries() const;
    bool WaitForQueries(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void Serve();
    void ServeQuery();
    // Resends the record of every call in progress.
    void RefreshCalls();
    BlfSigning Signing() const;
    bool SendAll(const std::vector<Bytes>& packets, std::uint32_t address, std::uint16_t port);
    std::vector<Bytes> NodePackets(const std::vector<NodeId>* only, std::uint8_t flags) const;

    const BlfServerOptions options_;
    std::uint32_t serverAddress_ = 0;
    UniqueFd socket_;
    UniqueFd wake_;
    std::uint16_t port_ = 0;
    std::thread thread_;

    // Held from the states' snapshot to the last datagram sent, so that node and call packets
    // leave in the order their states were read: a refresh never resends a state older than one a
    // send that came after it carried (an ended call never comes back). Taken before mutex_.
    std::mutex sendOrder_;
    mutable std::mutex mutex_;
    mutable std::condition_variable queriesChanged_;
    std::vector<BlfNodeState> nodes_;
    std::map<std::uint32_t, BlfCallState> liveCalls_;
    BlfFaults faults_;
    std::uint32_t clientAddress_ = 0;
    std::uint16_t clientPort_ = 0;
    std::vector<ReceivedBlfQuery> queries_;
};

}  // namespace dvsim
