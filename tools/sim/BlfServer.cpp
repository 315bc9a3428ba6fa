/*
 * Runs the simulated busy-lamp server on one UDP socket bound to a loopback address. Start binds
 * the socket and launches Serve on its own thread, which polls the socket and an eventfd that Stop
 * signals. Serve answers queries and sends the periodic refresh and beacons. Node states, live
 * calls, faults, the client endpoint and the query record are shared under mutex_, while node and
 * call senders take sendOrder_ first so that their snapshots and datagrams leave in one order.
 */
#include "tools/sim/BlfServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tools/sim/SimServer.h"

namespace dvsim {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = address;
    out.sin_port = htons(port);
    return out;
}

// Returns the address in network byte order, as inet_pton writes s_addr. Throws
// std::invalid_argument for anything inet_pton rejects.
std::uint32_t ParseAddress(const std::string& dotted)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
        throw std::invalid_argument("bad address " + dotted);
    return parsed.s_addr;
}

}  // namespace

// Both addresses are parsed here, so a bad client address also throws before any socket exists.
// After this, clientAddress_ and clientPort_ change only through SetClient.
BlfServer::BlfServer(std::vector<BlfNodeState> nodes, BlfServerOptions options)
    : options_(std::move(options)), nodes_(std::move(nodes))
{
    if (!IsSimulatorAddress(options_.address)) {
        throw std::invalid_argument("busy-lamp server address must be in 127.0.0.0/8 but not 127.0.0.1");
    }
    serverAddress_ = ParseAddress(options_.address);
    clientAddress_ = ParseAddress(options_.clientAddress);
    clientPort_ = options_.clientPort;
}

// One address serves as the server's own, the client's and the beacon target. The server's port
// stays 0, so the system chooses it at Start.
BlfServerOptions BlfServer::OptionsFor(const Site& site, std::string address)
{
    BlfServerOptions options;
    options.address = address;
    options.clientAddress = address;
    options.beaconAddress = std::move(address);
    options.clientPort = site.blfPort;
    options.siteKey = site.siteKey;
    options.secure = site.blfSecure;
    return options;
}

BlfServer::~BlfServer() { Stop(); }

// The socket is bound and its port read back before the eventfd exists. The thread is launched
// last, so Serve only polls descriptors that are already open.
void BlfServer::Start()
{
    socket_.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket_.Valid())
        throw std::system_error(errno, std::generic_category(), "busy-lamp socket");
    const int on = 1;
    setsockopt(socket_.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in bound = SocketAddress(serverAddress_, options_.port);
    socklen_t length = sizeof bound;
    // getsockname reads back the port the system picked when options_.port is 0.
    if (bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        const int error = errno;
        socket_.Reset();
        throw std::system_error(error, std::generic_category(), "busy-lamp bind " + options_.address);
    }
    port_ = ntohs(bound.sin_port);
    wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_.Valid())
        throw std::system_error(errno, std::generic_category(), "eventfd");
    thread_ = std::thread([this] { Serve(); });
}

// Returns at once when no thread runs, so the destructor may call it after an explicit Stop or
// without a Start. The descriptors close only after join, so the thread never polls a closed one.
void BlfServer::Stop()
{
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    while (write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    socket_.Reset();
    wake_.Reset();
}

// Each pass waits for a wake, a query or the nearer deadline; an interval of 0 drops its deadline,
// and with both at 0 the timeout is -1. Example: with refresh at 500 ms and beacon at 2000 ms, 300
// ms after start the timeout is 200 ms. Each next deadline counts from when the previous one was
// served.
void BlfServer::Serve()
{
    auto nextRefresh = Clock::now() + options_.refreshInterval;
    auto nextBeacon = Clock::now() + options_.beaconInterval;
    for (;;) {
        auto next = Clock::time_point::max();
        if (options_.refreshInterval.count() > 0)
            next = std::min(next, nextRefresh);
        if (options_.beaconInterval.count() > 0)
            next = std::min(next, nextBeacon);
        int timeoutMs = -1;
        if (next != Clock::time_point::max()) {
            // A deadline already past gives a negative count, which is clamped to 0.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, left));
        }
        pollfd fds[] = {{wake_.Get(), POLLIN, 0}, {socket_.Get(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        // EINTR falls through to the deadline checks. Any other poll error ends the thread
        // silently.
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents != 0)
            ServeQuery();
        const auto now = Clock::now();
        if (options_.refreshInterval.count() > 0 && now >= nextRefresh) {
            SendNodes();
            RefreshCalls();
            nextRefresh = now + options_.refreshInterval;
        }
        if (options_.beaconInterval.count() > 0 && now >= nextBeacon) {
            SendBeacon();
            nextBeacon = now + options_.beaconInterval;
        }
    }
}

void BlfServer::ServeQuery()
{
    Bytes buffer(kBlfMaxDatagram);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC makes recvfrom return the real length, so a datagram over kBlfMaxDatagram is
    // dropped below rather than parsed cut short.
    const ssize_t received = recvfrom(socket_.Get(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received <= 0 || static_cast<std::size_t>(received) > buffer.size())
        return;
    buffer.resize(static_cast<std::size_t>(received));
    const auto query = ReadBlfQuery(buffer, Signing());
    if (!query)
        return;

    // Every parsed query is recorded, answered or not; malformed datagrams are not recorded.
    ReceivedBlfQuery record{from.sin_addr.s_addr, ntohs(from.sin_port), *query, false};
    record.answered = query->authenticatorValid && query->serverAddress == serverAddress_;
    if (record.answered) {
        // The answer goes back to the querying client, flagged so that it relays it to its subnet.
        const std::lock_guard order(sendOrder_);
        // The reply goes to the query's source, not to the configured client. Holding sendOrder_
        // keeps it from interleaving with a refresh or a Send call.
        SendAll(NodePackets(nullptr, kBlfRelayRequest), record.sourceAddress, record.sourcePort);
    }
    {
        std::lock_guard lock(mutex_);
        queries_.push_back(record);
    }
    queriesChanged_.notify_all();
}

// Reads only the const options and the address parsed at construction, so it takes no lock.
BlfSigning BlfServer::Signing() const
{
    return BlfSigning{serverAddress_, options_.siteKey, options_.secure, options_.authConstant};
}

std::vector<Bytes> BlfServer::SignedNodePackets(const std::vector<BlfNodeState>& nodes) const
{
    return MakeNodePackets(nodes, 0, Signing());
}

// A null only selects every node. Unknown ids are skipped, and packets follow the order of nodes_,
// not of the request.
std::vector<Bytes> BlfServer::NodePackets(const std::vector<NodeId>* only, std::uint8_t flags) const
{
    // Sorted once, so that picking a packet's worth out of a large site stays linear in the site.
    std::vector<NodeId> wanted;
    if (only != nullptr) {
        wanted = *only;
        std::sort(wanted.begin(), wanted.end());
    }
    std::lock_guard lock(mutex_);
    std::vector<BlfNodeState> chosen;
    for (const auto& node : nodes_) {
        if (only == nullptr || std::binary_search(wanted.begin(), wanted.end(), node.nodeId)) {
            chosen.push_back(node);
        }
    }
    return MakeNodePackets(chosen, flags, Signing(), faults_);
}

// Keeps sending after a failure; returns false if any sendto failed or sent fewer bytes than its
// packet.
bool BlfServer::SendAll(const std::vector<Bytes>& packets, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in to = SocketAddress(address, port);
    bool all = true;
    for (const auto& packet : packets) {
        const ssize_t sent = sendto(socket_.Get(), packet.data(), packet.size(), MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
        all = all && sent == static_cast<ssize_t>(packet.size());
    }
    return all;
}

// An id repeated in the input ends with its last state. New ids are appended, so packet order is
// first-seen order.
void BlfServer::SetNodeStates(const std::vector<BlfNodeState>& nodes)
{
    std::lock_guard lock(mutex_);
    for (const auto& node : nodes) {
        auto same = std::find_if(nodes_.begin(), nodes_.end(),
                                 [&](const BlfNodeState& known) { return known.nodeId == node.nodeId; });
        if (same != nodes_.end()) {
            *same = node;
        } else {
            nodes_.push_back(node);
        }
    }
}

void BlfServer::SetFaults(const BlfFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void BlfServer::SetClient(const std::string& address, std::uint16_t port)
{
    // Parsing happens before locking, so a bad address throws with the endpoint unchanged.
    const std::uint32_t parsed = ParseAddress(address);
    std::lock_guard lock(mutex_);
    clientAddress_ = parsed;
    clientPort_ = port;
}

bool BlfServer::SendNodes(bool relayRequest)
{
    // sendOrder_ is taken before mutex_. NodePackets releases mutex_, and it is retaken here to
    // read the endpoint.
    const std::lock_guard order(sendOrder_);
    const auto packets = NodePackets(nullptr, relayRequest ? kBlfRelayRequest : 0);
    std::lock_guard lock(mutex_);
    return SendAll(packets, clientAddress_, clientPort_);
}

bool BlfServer::SendNodes(const std::vector<NodeId>& nodeIds, bool relayRequest)
{
    const std::lock_guard order(sendOrder_);
    const auto packets = NodePackets(&nodeIds, relayRequest ? kBlfRelayRequest : 0);
    std::lock_guard lock(mutex_);
    return SendAll(packets, clientAddress_, clientPort_);
}

// The live set changes before the records go out, under both locks. An ended record is sent once
// and dropped from the set.
bool BlfServer::SendCalls(const std::vector<BlfCallState>& calls)
{
    const std::lock_guard order(sendOrder_);
    std::lock_guard lock(mutex_);
    for (const BlfCallState& call : calls) {
        if (call.state == callstate::kEnded) {
            liveCalls_.erase(call.callId);
        } else {
            liveCalls_.insert_or_assign(call.callId, call);
        }
    }
    return SendAll(MakeCallPackets(calls, Signing(), faults_), clientAddress_, clientPort_);
}

void BlfServer::RefreshCalls()
{
    const std::lock_guard order(sendOrder_);
    // sendOrder_ is held from this snapshot to the send, so no SendCalls can end a call in between
    // and see it resent.
    const std::vector<BlfCallState> live = LiveCalls();
    if (live.empty())
        return;
    std::lock_guard lock(mutex_);
    SendAll(MakeCallPackets(live, Signing(), faults_), clientAddress_, clientPort_);
}

std::optional<BlfNodeState> BlfServer::NodeState(NodeId node) const
{
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(nodes_.begin(), nodes_.end(), [node](const BlfNodeState& known) { return known.nodeId == node; });
    if (found == nodes_.end())
        return std::nullopt;
    return *found;
}

std::vector<BlfCallState> BlfServer::LiveCalls() const
{
    std::lock_guard lock(mutex_);
    std::vector<BlfCallState> live;
    for (const auto& [id, call] : liveCalls_)
        live.push_back(call);
    return live;
}

bool BlfServer::SendPresence(const BlfPresence& presence)
{
    std::lock_guard lock(mutex_);
    return SendAll({MakeBlfPacket(BlfType::Presence, 0, EncodePresence(presence), Signing(), faults_)}, clientAddress_,
                   clientPort_);
}

bool BlfServer::SendBeacon()
{
    // Any well-formed packet tells a searching client where the server is: an empty node packet.
    std::lock_guard lock(mutex_);
    // The beacon address is parsed on every send and is independent of the client endpoint.
    return SendAll({MakeBlfPacket(BlfType::Nodes, 0, {}, Signing(), faults_)}, ParseAddress(options_.beaconAddress),
                   options_.beaconPort);
}

// Sent exactly as given, with no signing and no faults.
bool BlfServer::SendRaw(const Bytes& datagram)
{
    std::lock_guard lock(mutex_);
    return SendAll({datagram}, clientAddress_, clientPort_);
}

std::vector<ReceivedBlfQuery> BlfServer::Queries() const
{
    std::lock_guard lock(mutex_);
    return queries_;
}

// Counts every recorded query, answered or not. True at once for a count of 0.
bool BlfServer::WaitForQueries(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return queriesChanged_.wait_for(lock, timeout, [&] { return queries_.size() >= count; });
}

}  // namespace dvsim
