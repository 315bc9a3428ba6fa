#pragma once
#include <cstdint>

// Receiver of the datagrams a BLFListener takes in. Called on the listener's thread only;
// reception waits while it runs.
class BLFListenerCallback {
public:
    virtual ~BLFListenerCallback() = default;
    // data is the listener's receive buffer, valid during the call only; the receiver may change
    // it in place. sourceAddress is the sender's IPv4 address in network byte order.
    virtual bool ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress) = 0;
};
