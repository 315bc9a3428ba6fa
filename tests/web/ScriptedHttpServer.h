#pragma once
// A loopback HTTP peer for the client's edge cases: it accepts one connection after the
// other, records each request (head and Content-Length body) and answers it with the next
// scripted reply, sent byte for byte, then closes. Replies can be malformed, cut short or
// withheld, which no well-behaved server would send. Runs its own thread; the test thread
// scripts it and reads the requests.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedHttpServer {
public:
    // A reply that is never sent: the connection stays open until the client gives up.
    static const std::string kWithhold;

    // Listens on address (a loopback address) and port; port 0 lets the system pick one.
    explicit ScriptedHttpServer(const std::string& address, int port = 0);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return port_; }
    const std::string& Address() const { return address_; }
    // The replies to the next connections, in order; a connection beyond them is closed unanswered.
    void Script(std::vector<std::string> replies);
    // Every request received so far, in order.
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Serve(int connection);

    std::string address_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> replies_;
    std::size_t nextReply_ = 0;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Builds a reply: the status line, the headers as given, and the body (a Content-Length
// header is added when withLength is set).
std::string HttpReply(int status, const std::string& headers, const std::string& body, bool withLength = true);
