/*
 * Implements the scripted loopback HTTP peer. The constructor binds and listens, then starts a
 * thread running Run, which accepts one connection at a time and hands each one to Serve. Serve
 * reads the head up to the blank line, then as many body bytes as Content-Length names. It records
 * the request and answers with the next scripted reply, under the mutex it shares with Script and
 * Requests. The destructor sets stop_, which every 20 ms poll in Run and ReadMore checks.
 */
#include "tests/web/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

// A sentinel that Serve compares each scripted reply against.
const std::string ScriptedHttpServer::kWithhold = "\x01withhold\x01";

ScriptedHttpServer::ScriptedHttpServer(const std::string& address, int port) : address_(address)
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    // SO_REUSEADDR lets a fixed port be bound again while an earlier socket on it lingers in
    // TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    socklen_t length = sizeof local;
    // Any failure here throws before the thread starts, so Run never runs on a listener that could
    // not listen.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        throw std::runtime_error("ScriptedHttpServer: cannot listen on " + address);
    // getsockname gives the port the system chose when port was 0.
    port_ = ntohs(local.sin_port);
    // The thread starts last, after every member it reads has been set.
    thread_ = std::thread([this] { Run(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    stop_ = true;
    // Run and ReadMore both check stop_ between 20 ms polls. The join therefore returns promptly,
    // even while a withheld reply is holding a connection open.
    thread_.join();
    // The listener is closed only after the join, so Run never polls a closed descriptor.
    close(listener_);
}

void ScriptedHttpServer::Script(std::vector<std::string> replies)
{
    std::lock_guard<std::mutex> lock(mutex_);
    replies_ = std::move(replies);
    nextReply_ = 0;
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::Run()
{
    while (!stop_) {
        pollfd watch{listener_, POLLIN, 0};
        // A timeout goes back to the stop_ check, and a poll error is treated the same way.
        if (poll(&watch, 1, 20) <= 0)
            continue;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Serve(connection);
        close(connection);
    }
}

namespace {

// Appends what arrives next; false when the peer closed or the server stops.
bool ReadMore(int connection, std::string& into, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd watch{connection, POLLIN, 0};
        if (poll(&watch, 1, 20) <= 0)
            continue;
        char buffer[4096];
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        into.append(buffer, static_cast<std::size_t>(got));
        // Returns after a single recv, so callers loop until they have read enough.
        return true;
    }
    return false;
}

std::size_t ContentLengthOf(const std::string& head)
{
    std::size_t at = 0;
    // Matching starts only after a CRLF, so the request line is never taken for a header, and a
    // missing header means a body of 0. Matching is case-insensitive.
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
            return std::strtoul(head.c_str() + at + 15, nullptr, 10);
    }
    return 0;
}

}  // namespace

void ScriptedHttpServer::Serve(int connection)
{
    std::string request;
    std::size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(connection, request, stop_))
            break;
    if (headEnd != std::string::npos) {
        // headEnd + 2 keeps the last header's CRLF, so ContentLengthOf can find a Content-Length
        // on the final header line. For example, a head of 100 bytes before \r\n\r\n with
        // Content-Length: 5 gives a total of 100 + 4 + 5 = 109.
        std::size_t total = headEnd + 4 + ContentLengthOf(request.substr(0, headEnd + 2));
        while (request.size() < total)
            if (!ReadMore(connection, request, stop_))
                break;
    }
    std::string reply;
    bool answered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Every request is recorded, even one that was cut short or arrived with no scripted reply
        // left.
        requests_.push_back(request);
        answered = nextReply_ < replies_.size();
        if (answered)
            reply = replies_[nextReply_++];
    }
    if (!answered)
        return;
    // A withheld reply keeps draining input until the client closes or the server stops, so the
    // client sees neither data nor a close.
    if (reply == kWithhold) {
        std::string ignored;
        while (ReadMore(connection, ignored, stop_)) {
        }
        return;
    }
    std::size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE. After a partial send the loop sends the rest.
        ssize_t now = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (now <= 0)
            break;
        sent += static_cast<std::size_t>(now);
    }
}

std::string HttpReply(int status, const std::string& headers, const std::string& body, bool withLength)
{
    // The reason phrase is always "Status", whatever the code. Each header must already end in
    // CRLF, and the added CRLF is the blank line that ends the head.
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + headers;
    if (withLength)
        reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}
