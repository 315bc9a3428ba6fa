/*
 * Tests ListIPv4Interfaces, which fills a vector with each IPv4 address along with its interface
 * name and netmask. It must replace what the vector held before. It must also list every address,
 * however many there are. The large case runs in a forked child inside a network namespace of its
 * own, and the child's exit status carries the result back.
 */
#include "platform/NetInterfaces.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Turns dotted text into an address in network byte order, the form the listed entries hold.
std::uint32_t Ip(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

TEST(NetInterfacesTest, ListsTheLoopbackAddressWithItsNetmask)
{
    // Starts with a stale entry, which the call must drop rather than append after.
    std::vector<platform::InterfaceAddress> interfaces{{"stale", 1, 2}};
    ASSERT_TRUE(platform::ListIPv4Interfaces(interfaces));
    bool found = false;
    for (const platform::InterfaceAddress& entry : interfaces) {
        EXPECT_NE(entry.name, "stale");
        if (entry.address == Ip("127.0.0.1")) {
            found = true;
            EXPECT_EQ(entry.netmask, Ip("255.0.0.0"));
        }
    }
    EXPECT_TRUE(found);
}

// Many addresses, more than any fixed-size list would hold, in a private network namespace so
// that the machine's own interfaces stay untouched.
constexpr int kSkipped = 77;

int CountAddressesInPrivateNamespace()
{
    // Making a namespace needs rights the runner may lack, so this case skips the test instead of
    // failing it.
    if (unshare(CLONE_NEWNET) != 0) {
        return kSkipped;
    }
    // The commands are joined with &&, so the first one to fail ends the chain and its nonzero
    // status skips the test.
    std::string commands = "ip link set lo up";
    for (int i = 1; i <= 40; ++i) {
        commands += " && ip addr add 10.9." + std::to_string(i) + ".1/24 dev lo";
    }
    commands += " >/dev/null 2>&1";
    if (std::system(commands.c_str()) != 0) {
        return kSkipped;
    }
    std::vector<platform::InterfaceAddress> interfaces;
    if (!platform::ListIPv4Interfaces(interfaces) || interfaces.size() != 41) {
        return 1;
    }
    for (const platform::InterfaceAddress& entry : interfaces) {
        if (entry.address == Ip("10.9.40.1")) {
            return entry.netmask == Ip("255.255.255.0") ? 0 : 2;
        }
    }
    return 3;
}

TEST(NetInterfacesTest, ListsEveryAddressHoweverManyThereAre)
{
    // The fork keeps the namespace change out of the test process; the child ends with its result
    // as the exit status, and 77 means skip.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(CountAddressesInPrivateNamespace());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped) {
        GTEST_SKIP() << "no private network namespace (needs root and the ip tool)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
