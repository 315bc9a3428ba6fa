#pragma once
// The client's side of the simulated busy-lamp server for tests: a UDP socket on a loopback
// address that receives what the server sends and sends it queries, and a reader of the call
// records in a received call packet. Test thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/BlfWire.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim::test {

class TestSocket {
public:
    // Bound to the address, port chosen by the system.
    explicit TestSocket(const char* address);
    std::uint16_t Port() const { return port_; }

    void SendTo(const std::string& address, std::uint16_t port, const Bytes& bytes) const;
    // The next datagram within 10 s.
    std::optional<Bytes> Receive() const;

private:
    UniqueFd fd_;
    std::uint16_t port_ = 0;
};

// The call records of a call packet, in their order; none for another packet or a record that
// runs past the packet's end.
std::vector<BlfCallState> CallRecordsIn(const Bytes& datagram);

}  // namespace dvsim::test
