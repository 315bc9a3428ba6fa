#pragma once
// Stand-in for the system's interface list with netmasks, over getifaddrs.
// Reentrant; any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One IPv4 address of an interface; address and netmask in network byte order.
struct InterfaceAddress {
    std::string name;
    std::uint32_t address = 0;
    std::uint32_t netmask = 0;
};

// Every IPv4 address of every interface, however many there are.
// False (out emptied) when the system cannot list them.
bool ListIPv4Interfaces(std::vector<InterfaceAddress>& out);

}  // namespace platform
