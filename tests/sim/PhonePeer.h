#pragma once
// The PC's side of a simulated desk phone's connection, spoken with the simulator's own frame
// codec: connect from a chosen loopback address, send commands, read the phone's events in order.
// Test thread only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/sim/PhoneFrame.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim::test {

class PhonePeer {
public:
    // Connects from localAddress (port chosen by the system) to the phone; Connected tells.
    PhonePeer(const std::string& localAddress, const std::string& phoneAddress, std::uint16_t phonePort);

    bool Connected() const { return socket_.Valid(); }
    bool Send(const PhoneFrame& frame);
    // The phone's next frame, or nothing when none came whole within the timeout.
    std::optional<PhoneFrame> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    bool ReadExact(std::uint8_t* out, std::size_t count, std::chrono::steady_clock::time_point deadline);

    UniqueFd socket_;
};

}  // namespace dvsim::test
