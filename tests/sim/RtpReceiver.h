#pragma once
// A UDP socket on a loopback address and a port the system chooses, reading what a simulated
// phone streams to it. Test thread only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/UniqueFd.h"

namespace dvsim::test {

class RtpReceiver {
public:
    explicit RtpReceiver(const char* address) : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, address, &local.sin_addr);
        EXPECT_EQ(::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        socklen_t length = sizeof local;
        getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(local.sin_port);
    }

    std::uint16_t Port() const { return port_; }

    // One datagram within timeoutMs; empty when none came.
    std::vector<std::uint8_t> Next(int timeoutMs, std::string* from = nullptr)
    {
        pollfd p{socket_.Get(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return {};
        std::array<std::uint8_t, 2048> buffer{};
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t n =
            ::recvfrom(socket_.Get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (n <= 0)
            return {};
        if (from) {
            char text[INET_ADDRSTRLEN];
            *from = inet_ntop(AF_INET, &sender.sin_addr, text, sizeof text);
        }
        return {buffer.begin(), buffer.begin() + n};
    }

    // The datagrams already waiting, without waiting for more.
    std::size_t Drain()
    {
        std::size_t count = 0;
        while (!Next(0).empty())
            ++count;
        return count;
    }

private:
    UniqueFd socket_;
    std::uint16_t port_ = 0;
};

}  // namespace dvsim::test
