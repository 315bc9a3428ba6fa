#pragma once
// Makes sites of any size for tests, benchmarks and the demo. The same shape and seed always
// give the same site (with a status time of its own: see SiteShape::statusTime).
//
// Generated users are "user1", "user2" ... with passwords "pass1", "pass2" ... and Plug-N-Play
// keys "pnpkey0000000001" ... (16 characters); user i owns handset i, whose desk phone listens
// at phoneAddress on firstPhonePort + i - 1 (on a port the system chooses for each when
// firstPhonePort is 0). Every user sees the active calls with their caller ids but user2, who sees
// them without.
//
// Threads: pure function.
#include "tools/sim/SiteModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dvsim {

struct SiteShape {
    std::size_t extensions = 20;  // each with its handset
    std::size_t users = 3;        // at most one per extension
    std::size_t outsideLines = 4;
    std::size_t parkingOrbits = 4;
    std::size_t callQueues = 2;  // each distributed by an ACD queue of the same index
    std::size_t agentsPerQueue = 3;
    std::size_t callMonitors = 2;
    std::size_t autoAttendants = 2;
    std::size_t pagingZones = 2;
    std::size_t speedDials = 3;
    std::size_t hdHandsets = 1;
    std::uint32_t seed = 1;
    std::string phoneAddress = "127.0.0.2";
    std::uint16_t firstPhonePort = 4100;
    std::uint16_t blfPort = 5050;
    // The server time at which the ACD queues' states are told: each agent's began in the half
    // hour before it. 0: the present, when the site is made.
    std::uint32_t statusTime = 0;
};

// Throws std::invalid_argument when the shape cannot be met: more users than extensions, more
// busy-lamp nodes than 16-bit ids, or phone ports beyond 65535.
Site GenerateSite(const SiteShape& shape);

// The generated credentials of user number n (from 1).
std::string GeneratedUserName(std::size_t n);
std::string GeneratedPassword(std::size_t n);
std::string GeneratedPnpKey(std::size_t n);

}  // namespace dvsim
