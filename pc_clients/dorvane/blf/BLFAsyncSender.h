#pragma once
#include <cstdint>
#include <vector>

// Queues a datagram for another thread to send; any thread may call it.
class BLFAsyncSender {
public:
    virtual ~BLFAsyncSender() = default;
    // Address in network byte order, port in host order. The datagram is sent later, in the
    // order queued; a failed send is logged and lost.
    virtual bool SendPktAsync(std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> data) = 0;
};
