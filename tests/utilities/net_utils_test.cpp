/*
 * Tests IPv4 helpers that take addresses in network byte order, as inet_pton stores them. They
 * compute a broadcast address, compare subnets, find the local source address and netmask used to
 * reach an address, and turn socket error numbers into text. Two tests depend on the interfaces of
 * the machine running them and compare against platform::ListIPv4Interfaces.
 */
#include "pc_clients/common/utilities/NetUtils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/NetInterfaces.h"

namespace {

// Gives the address in network byte order. Bad text fails the expectation and gives 0.
std::uint32_t Ip(const char* text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address.s_addr;
}

TEST(NetUtilsTest, BroadcastAddressAndSameSubnet)
{
    EXPECT_EQ(broadcastAddress(Ip("192.168.1.20"), Ip("255.255.255.0")), Ip("192.168.1.255"));
    EXPECT_EQ(broadcastAddress(Ip("10.1.2.3"), Ip("255.0.0.0")), Ip("10.255.255.255"));
    EXPECT_EQ(broadcastAddress(Ip("10.1.2.3"), Ip("255.255.255.255")), Ip("10.1.2.3"));

    struct Case {
        const char* a;
        const char* b;
        const char* mask;
        bool same;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.2.20", "255.255.255.0", false},
        {"192.168.1.20", "192.168.2.20", "255.255.0.0", true},
        {"192.168.1.20", "192.168.1.200", "255.255.255.0", true},
        {"10.0.0.1", "11.0.0.1", "0.0.0.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameSubnet(Ip(c.a), Ip(c.b), Ip(c.mask)), c.same) << c.a << " " << c.b << " " << c.mask;
    }
}

TEST(NetUtilsTest, LoopbackServerIsReachedFromALoopbackAddressWithItsNetmask)
{
    std::uint32_t local = 0;
    std::uint32_t netmask = 0;
    ASSERT_TRUE(GetSrcIPAddrAndNetmask(Ip("127.0.0.2"), local, netmask));
    EXPECT_TRUE(sameSubnet(local, Ip("127.0.0.2"), netmask));
    EXPECT_EQ(netmask, Ip("255.0.0.0"));
    EXPECT_EQ(broadcastAddress(local, netmask), Ip("127.255.255.255"));
}

TEST(NetUtilsTest, EveryRealInterfaceAddressReachesItselfAndGivesItsNetmask)
{
    std::vector<platform::InterfaceAddress> interfaces;
    ASSERT_TRUE(platform::ListIPv4Interfaces(interfaces));
    ASSERT_FALSE(interfaces.empty());
    for (const platform::InterfaceAddress& entry : interfaces) {
        // A connect to one's own address sends nothing and picks that address.
        std::uint32_t local = 0;
        ASSERT_TRUE(getLocalAddrFor(entry.address, local)) << entry.name;
        EXPECT_EQ(local, entry.address) << entry.name;
        std::uint32_t netmask = 0;
        EXPECT_TRUE(getInterfaceNetmask(entry.address, netmask)) << entry.name;
        EXPECT_EQ(netmask, entry.netmask) << entry.name;
    }
}

TEST(NetUtilsTest, AnAddressOnNoInterfaceHasNoNetmask)
{
    std::vector<platform::InterfaceAddress> interfaces;
    ASSERT_TRUE(platform::ListIPv4Interfaces(interfaces));
    // Both are addresses reserved for documentation. Any that this machine does hold is skipped.
    for (const char* candidate : {"198.51.100.77", "203.0.113.77"}) {
        bool held = false;
        for (const platform::InterfaceAddress& entry : interfaces) {
            held = held || entry.address == Ip(candidate);
        }
        if (held) {
            continue;
        }
        // The sentinel shows that a failed lookup leaves the netmask unchanged.
        std::uint32_t netmask = 0x12345678;
        EXPECT_FALSE(getInterfaceNetmask(Ip(candidate), netmask));
        EXPECT_EQ(netmask, 0x12345678u);
        // One address not held by the machine is enough for the check.
        return;
    }
    GTEST_SKIP() << "every candidate address is held by this machine";
}

TEST(NetUtilsTest, SocketErrorTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "no error"},
        {ECONNREFUSED, "connection refused"},
        {EWOULDBLOCK, "call would block(non-blocking with SO_LINGER non-zero)"},
        {ETIMEDOUT, "connection timeout"},
        {EHOSTUNREACH, "host can not be reached"},
        {EPIPE, "socket previously shutdown"},
        {ECANCELED, "blocking call cancelled"},
        {ENOENT, "unrecognized error"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(socketErrorText(error), text) << error;
    }
    // wsaErrorText takes its error number from errno.
    errno = ECONNRESET;
    EXPECT_EQ(wsaErrorText(), "connection reset by remote");
}

}  // namespace
