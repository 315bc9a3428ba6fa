#pragma once
// The record of every request the simulated server received, for tests to assert on.
//
// Threads: RequestLog locks itself; connection threads add, tests read and wait.
#include "tools/sim/HttpMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dvsim {

struct RecordedRequest {
    std::uint16_t localPort = 0;  // the port it arrived on
    std::string method;
    std::string target;
    HeaderList headers;
    std::string body;       // as received
    std::string clearBody;  // an RPC request body deciphered; empty otherwise
    std::string replyText;  // the clear text answered (configuration or RPC reply)
    int status = 0;         // the status answered; 0 when nothing was answered
    std::string note;       // why a request was refused or damaged, empty for normal service

    std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
};

class RequestLog {
public:
    void Add(RecordedRequest request);
    std::vector<RecordedRequest> All() const;
    // Waits until at least count requests are recorded; false when the time ran out first.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace dvsim
