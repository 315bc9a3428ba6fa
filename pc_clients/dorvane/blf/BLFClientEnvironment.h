#pragma once
#include <cstdint>
#include <memory>

#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"

// The own IPv4 address on the path to the server and the netmask of the interface that holds
// it. When no interface holds the address, the netmask stays 0, so that every server counts as
// on the own subnet and the client still starts. False only when no own address can be found.
// Addresses in network byte order. Any thread.
bool FindOwnAddressAndNetmask(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask);

// The busy-lamp client's surroundings: the real boot clock, draw and timers, with the lookup above.
std::unique_ptr<BLFQueryEnvironment> MakeBLFClientEnvironment();
