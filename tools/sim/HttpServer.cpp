/*
 * Runs the accept loop and the per-connection threads of the simulator's HTTP server. Start binds
 * a listener and an eventfd, then starts AcceptLoop, which gives each accepted socket a Connection
 * in connections_ and a thread running Serve. Serve reads one request within the limits, passes it
 * to the handler, carries out the answer with Deliver and marks its Connection done. Every wait
 * polls the eventfd too, so one write to it in Stop wakes the accept loop and all connections;
 * Stop then joins the threads that are left, while ReapFinished joins finished ones as new
 * connections arrive.
 */
#include "tools/sim/HttpServer.h"

#include "tools/sim/SimLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace dvsim {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a peer that has gone fail with an error rather than raise
        // SIGPIPE and end the process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // A failed or zero-byte send ends the attempt; the caller stops sending the rest.
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

HttpServer::HttpServer(std::string address, std::uint16_t port, Handler handler, HttpServerLimits limits)
    : address_(std::move(address)), port_(port), handler_(std::move(handler)), limits_(limits)
{
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start()
{
    // stopping_ stays true after Stop, so a stopped server cannot be started again either.
    if (stopping_ || acceptThread_.joinable())
        throw std::logic_error("HttpServer starts once");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    if (::inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) {
        throw std::system_error(EINVAL, std::generic_category(), "bad address " + address_);
    }
    listener_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener_.Valid())
        ThrowErrno("socket");
    const int on = 1;
    ::setsockopt(listener_.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const std::string where = address_ + ":" + std::to_string(port_);
    if (::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ThrowErrno("bind " + where);
    }
    if (::listen(listener_.Get(), 64) != 0)
        ThrowErrno("listen " + where);
    socklen_t length = sizeof addr;
    if (::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ThrowErrno("getsockname " + where);
    }
    // With port 0 the system picks a free port; reading it back here makes Port() report the real
    // one.
    port_ = ntohs(addr.sin_port);
    stopEvent_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopEvent_.Valid())
        ThrowErrno("eventfd");
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop()
{
    if (!acceptThread_.joinable())
        return;
    stopping_ = true;
    const std::uint64_t one = 1;
    // Nothing ever reads the eventfd, so it stays readable and every later poll, in any thread,
    // sees the stop.
    [[maybe_unused]] const ssize_t written = ::write(stopEvent_.Get(), &one, sizeof one);
    acceptThread_.join();
    std::list<Connection> remaining;
    {
        std::lock_guard lock(mutex_);
        for (Connection& connection : connections_) {
            if (connection.fd >= 0)
                ::shutdown(connection.fd, SHUT_RDWR);
        }
        // The threads are joined outside the lock because each Serve takes mutex_ as its last
        // step; joining while holding it would never finish.
        remaining.splice(remaining.end(), connections_);
    }
    for (Connection& connection : remaining)
        connection.thread.join();
    listener_.Reset();
}

bool HttpServer::WaitReadable(int fd, std::chrono::milliseconds timeout) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopEvent_.Get(), POLLIN, 0}};
    while (true) {
        const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop event wins over data: once it is set, WaitReadable returns false even if the
        // socket also has bytes.
        if (ready <= 0 || (fds[1].revents & POLLIN) != 0)
            return false;
        // A hang-up or error counts as readable so that the following recv reports it and the
        // caller ends the connection.
        return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

void HttpServer::ReapFinished()
{
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            auto next = std::next(it);
            // done is set under the lock as the last thing Serve does, so a connection marked done
            // has a thread about to return and join does not wait long.
            if (it->done)
                finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    for (Connection& connection : finished)
        connection.thread.join();
}

void HttpServer::AcceptLoop()
{
    while (!stopping_) {
        if (!WaitReadable(listener_.Get(), std::chrono::milliseconds(-1)))
            continue;
        UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.Valid())
            continue;
        // Finished connections are removed first, so they do not count against maxConnections.
        ReapFinished();
        std::lock_guard lock(mutex_);
        if (connections_.size() >= limits_.maxConnections) {
            SimLog("refused a connection on port %u: too many open\n", static_cast<unsigned>(port_));
            continue;
        }
        Connection& connection = connections_.emplace_back();
        connection.fd = client.Release();  // the connection's thread closes it
        // The thread keeps a reference to its list element; std::list elements stay in place while
        // others are added or removed, and the element is removed only after that thread is
        // joined.
        connection.thread = std::thread([this, &connection] { Serve(connection); });
    }
}

void HttpServer::Serve(Connection& connection)
{
    const int fd = connection.fd;
    IncomingRequest incoming;
    incoming.localPort = port_;
    std::string received;
    HttpHead head;
    bool complete = false;
    char buffer[8192];
    // Each wait for more bytes is bounded by idleTimeout; the loop also ends on stop, close, error
    // or a Malformed head.
    while (!complete && WaitReadable(fd, limits_.idleTimeout)) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The head arrived but the peer closed before the whole body came; the handler still
            // gets a chance to answer with the error.
            if (head.status == HttpHead::Status::Complete) {
                incoming.parseError = "connection closed before the body was complete";
            }
            break;
        }
        received.append(buffer, static_cast<std::size_t>(got));
        if (head.status != HttpHead::Status::Complete) {
            // Until the head is Complete, the whole buffer is parsed again on each read; after
            // that only the byte count matters.
            head = ParseRequestHead(received, limits_.maxHead, limits_.maxBody);
            if (head.status == HttpHead::Status::Malformed) {
                incoming.parseError = head.error;
                break;
            }
        }
        complete = head.status == HttpHead::Status::Complete && received.size() >= head.headLength + head.bodyLength;
    }
    if (head.status == HttpHead::Status::Complete) {
        incoming.request = std::move(head.request);
        // Only the announced body length is kept; any bytes past it are dropped.
        incoming.request.body = received.substr(head.headLength, head.bodyLength);
    }
    // A peer that closed or went quiet before its head was complete gets no answer at all.
    if (complete || !incoming.parseError.empty())
        Deliver(fd, handler_(incoming));
    // Closing under the lock lets Stop never call shutdown on a descriptor number the system may
    // already have handed out again.
    std::lock_guard lock(mutex_);
    ::close(fd);
    connection.fd = -1;
    connection.done = true;
}

void HttpServer::Deliver(int fd, const HttpResponse& response) const
{
    // A stalled answer reads and throws away whatever the peer sends, and returns when the peer
    // closes, an error occurs or the simulator stops.
    if (response.delivery == Delivery::Stall) {
        // Hold the connection without a word until the peer gives up or the simulator stops.
        char sink[512];
        while (WaitReadable(fd, std::chrono::milliseconds(-1))) {
            const ssize_t got = ::recv(fd, sink, sizeof sink, 0);
            if (got == 0 || (got < 0 && errno != EINTR))
                return;
        }
        return;
    }
    // The body follows only if the whole head went out; the write side is then shut so the peer
    // sees the end, which is how a body without Content-Length ends.
    if (SendAll(fd, RenderResponseHead(response)))
        SendAll(fd, BodyToSend(response));
    ::shutdown(fd, SHUT_WR);
}

}  // namespace dvsim
