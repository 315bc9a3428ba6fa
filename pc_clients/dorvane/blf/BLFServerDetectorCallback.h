#pragma once
#include <cstdint>

// Receiver of the server search's findings. Called on the detector's listener thread.
class BLFServerDetectorCallback {
public:
    virtual ~BLFServerDetectorCallback() = default;
    // A well-formed busy-lamp packet was heard: serverAddress is the address the packet names,
    // sourceAddress where the datagram really came from (both network byte order). The two
    // differ for a relayed packet, and for one that only claims to be a server's.
    virtual void ServerDetected(std::uint32_t serverAddress, std::uint32_t sourceAddress) = 0;
};
