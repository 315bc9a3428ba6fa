/*
 * Answers signed busy-lamp queries on a UDP socket bound to the server's address, from a thread
 * that Start launches. Serve receives datagrams and passes each to Answer. Answer parses the
 * datagram with the shared signing, records it under mutex_ and wakes waiters, then, for chosen
 * valid queries past the first ignoreFirst, sends every node packet flagged for relay. Stop sets
 * stopping_, shuts down the socket's read side to wake the receive, joins and closes. Queries and
 * WaitForQueries read the records under the same mutex.
 */
#include "tools/sim/BlfQueryResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace dvsim {

namespace {

// Converts dotted IPv4 to network byte order and throws std::invalid_argument, so a bad address in
// the options fails at construction.
std::uint32_t Parse(const std::string& dotted)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
        throw std::invalid_argument("bad address " + dotted);
    return parsed.s_addr;
}

// Gives the inode of a namespace link, or false when stat fails, in which case
// InOwnNetworkNamespace returns false.
bool NamespaceInode(const char* path, ino_t& inode)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return false;
    inode = info.st_ino;
    return true;
}

}  // namespace

bool InOwnNetworkNamespace()
{
    ino_t mine = 0;
    ino_t first = 0;
    // /proc/self shows the process's main thread and /proc/thread-self the caller; the inodes
    // differ only when the calling thread has entered another network namespace.
    return NamespaceInode("/proc/thread-self/ns/net", mine) && NamespaceInode("/proc/self/ns/net", first) &&
           mine != first;
}

BlfQueryResponder::BlfQueryResponder(std::vector<BlfNodeState> nodes, BlfQueryResponderOptions options)
    : options_(std::move(options)), nodes_(std::move(nodes))
{
    // The parsed server address is used for signing, for the bind in Start and for the check in
    // Answer.
    signing_ = BlfSigning{Parse(options_.address), options_.siteKey, options_.secure, builtin::kBlfAuthConstant};
    for (const auto& client : options_.answerOnly)
        answerOnly_.push_back(Parse(client));
}

BlfQueryResponder::~BlfQueryResponder() { Stop(); }

void BlfQueryResponder::Start()
{
    // The check comes before the socket exists, so nothing is bound outside the namespace.
    if (!InOwnNetworkNamespace()) {
        throw std::logic_error("the query responder runs only inside a network namespace of its own");
    }
    socket_.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket_.Valid())
        throw std::system_error(errno, std::generic_category(), "busy-lamp socket");
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = signing_.serverAddress;
    bound.sin_port = htons(options_.port);
    if (bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        // errno is saved before Reset closes the socket, since closing can change it.
        const int error = errno;
        socket_.Reset();
        throw std::system_error(error, std::generic_category(), "busy-lamp bind " + options_.address);
    }
    thread_ = std::thread([this] { Serve(); });
}

void BlfQueryResponder::Stop()
{
    // Returns at once when there is no thread, so the destructor's call after an explicit Stop
    // does nothing.
    if (!thread_.joinable())
        return;
    stopping_ = true;
    // Wakes the blocked receive, which then reads nothing more.
    shutdown(socket_.Get(), SHUT_RD);
    thread_.join();
    socket_.Reset();
}

void BlfQueryResponder::Serve()
{
    Bytes buffer(kBlfMaxDatagram);
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = recvfrom(socket_.Get(), buffer.data(), buffer.size(), MSG_TRUNC,
                                          reinterpret_cast<sockaddr*>(&from), &fromLength);
        // stopping_ is checked after every wake; EINTR repeats the receive, and any other error
        // ends the thread.
        if (stopping_ || (received < 0 && errno != EINTR))
            return;
        if (received > 0 && static_cast<std::size_t>(received) <= buffer.size()) {
            Answer(Bytes(buffer.begin(), buffer.begin() + received), from);
        }
    }
}

bool BlfQueryResponder::IsChosen(std::uint32_t clientAddress) const
{
    // An empty answerOnly_ makes every client chosen.
    return answerOnly_.empty() || std::find(answerOnly_.begin(), answerOnly_.end(), clientAddress) != answerOnly_.end();
}

void BlfQueryResponder::Answer(const Bytes& datagram, const sockaddr_in& from)
{
    const auto query = ReadBlfQuery(datagram, signing_);
    if (!query)
        return;
    ReceivedBlfQuery record{from.sin_addr.s_addr, ntohs(from.sin_port), *query, false};
    {
        std::lock_guard lock(mutex_);
        // Only a valid authenticator, addressed to this server with a non-zero client address from
        // a chosen client, advances chosenQueries_; with ignoreFirst 2, such queries 0 and 1 are
        // left unanswered and the third is answered. Every other query is recorded as unanswered.
        if (query->authenticatorValid && query->serverAddress == signing_.serverAddress && query->clientAddress != 0 &&
            IsChosen(query->clientAddress))
            record.answered = chosenQueries_++ >= options_.ignoreFirst;
        // Recorded before it is answered, so that whoever sees the answer finds the query here.
        queries_.push_back(record);
    }
    queriesChanged_.notify_all();
    if (!record.answered)
        return;
    // Like the real server, the answer goes to the client address the query carries (on the port
    // it came from), not to the datagram's source.
    sockaddr_in client = from;
    client.sin_addr.s_addr = query->clientAddress;
    // Sends are made with MSG_NOSIGNAL, and their results are not checked.
    for (const auto& packet : MakeNodePackets(nodes_, kBlfRelayRequest, signing_)) {
        sendto(socket_.Get(), packet.data(), packet.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&client),
               sizeof client);
    }
}

std::vector<ReceivedBlfQuery> BlfQueryResponder::Queries() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can read it while the answering thread
    // goes on.
    return queries_;
}

bool BlfQueryResponder::WaitForQueries(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked first, so this returns true at once when enough queries are already
    // recorded, and false on timeout.
    return queriesChanged_.wait_for(lock, timeout, [&] { return queries_.size() >= count; });
}

}  // namespace dvsim
