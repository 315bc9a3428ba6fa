#pragma once
// Loopback addresses and ports of a test's own, for tests that CTest runs side by side in
// separate processes. Peers with fixed ports (the simulator's download and RPC ports 80 and
// 8081, desk phones at fixed ports) need an address no other running test uses: the addresses
// <prefix>2 to <prefix>251 are tried in turn, from a place chosen by the running test's name,
// until one can be bound. Test thread only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace testnet {

// The first address for which start(address) returns true, or nothing when none does.
inline std::optional<std::string> OnOwnLoopback(const std::string& prefix,
                                                const std::function<bool(const std::string&)>& start)
{
    constexpr std::size_t kAddresses = 250;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::size_t first =
        test != nullptr ? std::hash<std::string>{}(std::string(test->test_suite_name()) + "." + test->name()) : 0;
    for (std::size_t attempt = 0; attempt < kAddresses; ++attempt) {
        const std::string address = prefix + std::to_string(2 + (first + attempt) % kAddresses);
        if (start(address))
            return address;
    }
    return std::nullopt;
}

// A UDP port no socket uses right now, for a peer that binds the wildcard address (the
// client's busy-lamp port).
inline std::uint16_t FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    socklen_t length = sizeof at;
    std::uint16_t port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

}  // namespace testnet
