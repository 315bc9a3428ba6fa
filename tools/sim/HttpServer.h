#pragma once
// A small HTTP/1.1 server on one loopback address and port: one request per connection, each
// connection on a thread of its own, the answer closing the connection. The handler decides
// the answer; the server reads the request within bounds and carries out the answer's delivery,
// damaged ones included.
//
// Threads: Start and Stop from the owner's thread; the handler runs on connection threads,
// several at once.
#include "tools/sim/HttpMessage.h"
#include "tools/sim/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace dvsim {

struct IncomingRequest {
    HttpRequest request;
    std::uint16_t localPort = 0;
    std::string parseError;  // set when the request could not be read whole; no answer is sent
                             // when the peer is gone
};

struct HttpServerLimits {
    std::size_t maxHead = 64 * 1024;
    std::size_t maxBody = 16 * 1024 * 1024;
    std::chrono::milliseconds idleTimeout{30000};  // for a request to arrive whole
    std::size_t maxConnections = 64;
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const IncomingRequest&)>;

    HttpServer(std::string address, std::uint16_t port, Handler handler, HttpServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts accepting; throws std::system_error when the address cannot be bound.
    // A server starts once; a second Start throws std::logic_error.
    void Start();
    // Closes the listener, ends every connection (stalled ones too) and joins all threads.
    void Stop();
    std::uint16_t Port() const { return port_; }

private:
    struct Connection {
        std::thread thread;
        int fd = -1;  // closed by its thread under mutex_, so Stop never touches a reused number
        bool done = false;
    };

    void AcceptLoop();
    void Serve(Connection& connection);
    void ReapFinished();
    // Waits for the socket to be readable; false on time-out, stop, or error.
    bool WaitReadable(int fd, std::chrono::milliseconds timeout) const;
    void Deliver(int fd, const HttpResponse& response) const;

    const std::string address_;
    std::uint16_t port_;
    const Handler handler_;
    const HttpServerLimits limits_;
    UniqueFd listener_;
    UniqueFd stopEvent_;  // eventfd; once written, every poller sees it readable
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::list<Connection> connections_;
};

}  // namespace dvsim
