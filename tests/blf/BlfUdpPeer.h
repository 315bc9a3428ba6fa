/*
 * Binds one UDP socket at construction to the given address and port, with 0 letting the system
 * choose, then sends to any address and waits for one datagram at a time. A failed bind is
 * recorded rather than thrown, so a test checks IsBound before using the peer.
 */
#pragma once
// A plain UDP socket on a loopback address for the listener tests: sends datagrams and waits
// for them with a generous limit.
#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Socket.h"

namespace blftest {

class UdpPeer {
public:
    explicit UdpPeer(const char* address, std::uint16_t port = 0)
        : socket_(platform::OpenUdpSocket()), address_(inet_addr(address))
    {
        sockaddr_in bound = platform::MakeAddress(address_, port);
        // LocalAddress runs only after Bind succeeds, and rewrites bound with the port actually
        // given; after a failed Bind, Port reports the port that was asked for.
        bound_ = platform::Bind(socket_, bound) && platform::LocalAddress(socket_, bound);
        port_ = ntohs(bound.sin_port);
    }

    bool IsBound() const { return bound_; }
    std::uint32_t Address() const { return address_; }
    std::uint16_t Port() const { return port_; }
    const platform::Socket& Socket() const { return socket_; }

    bool SendTo(const char* address, std::uint16_t port, const std::vector<std::uint8_t>& bytes) const
    {
        return platform::SendTo(socket_, bytes, platform::MakeAddress(inet_addr(address), port));
    }

    // The next datagram, or nothing after the limit.
    std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        pollfd p{socket_.Fd(), POLLIN, 0};
        // poll gives 0 when the limit passes and -1 on error, and both yield nothing; the limit is
        // cut to whole milliseconds in an int.
        if (poll(&p, 1, static_cast<int>(limit.count())) <= 0)
            return std::nullopt;
        // 65536 bytes hold any UDP datagram; the buffer is then shrunk to the length received.
        std::vector<std::uint8_t> buffer(65536);
        platform::Datagram datagram;
        if (platform::ReceiveFrom(socket_, buffer, datagram) != platform::ReceiveStatus::kDatagram)
            return std::nullopt;
        buffer.resize(datagram.length);
        return buffer;
    }

private:
    platform::Socket socket_;
    std::uint32_t address_;
    std::uint16_t port_ = 0;
    bool bound_ = false;
};

}  // namespace blftest
