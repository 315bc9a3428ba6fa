#pragma once
// The record of every frame the simulated desk phone received, with its time, for tests to
// assert on.
//
// Threads: locks itself; connection threads add, tests read and wait.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/PhoneFrame.h"

namespace dvsim {

struct ReceivedPhoneFrame {
    std::uint64_t connection = 0;  // 1, 2, ... in the order the phone accepted connections
    std::chrono::steady_clock::time_point time;
    std::vector<std::uint8_t> bytes;  // as received
    std::optional<PhoneFrame> frame;  // nothing when the bytes did not decode
    std::string error;                // why they did not
};

class PhoneFrameLog {
public:
    using Match = std::function<bool(const ReceivedPhoneFrame&)>;

    void Add(ReceivedPhoneFrame received);
    std::vector<ReceivedPhoneFrame> All() const;
    // The first recorded frame that matches, waiting up to the timeout for it to arrive.
    std::optional<ReceivedPhoneFrame> WaitFor(const Match& match, std::chrono::milliseconds timeout) const;
    // The same for the first decoded frame with the code.
    std::optional<ReceivedPhoneFrame> WaitForCode(std::uint8_t code, std::chrono::milliseconds timeout) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<ReceivedPhoneFrame> frames_;
};

}  // namespace dvsim
