#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

class SiteKey;

// Builds the 24-byte query packet with which a client on another subnet makes itself known to
// the server: type 2, payload the client's own address and netmask. Writes into a buffer the
// caller owns. Any thread.
class BLFQueryPkt {
public:
    static constexpr std::size_t kSize = 24;

    // Addresses in network byte order. Without a valid key the authenticator stays 0.
    BLFQueryPkt(std::span<std::uint8_t, kSize> buffer, bool secure, const SiteKey& key, std::uint32_t serverAddress,
                std::uint32_t ownAddress, std::uint32_t ownNetmask);
    virtual ~BLFQueryPkt() = default;

    // The secure authenticator of a query packet; false when it cannot be made.
    static bool ComputeAuthenticator(std::span<const std::uint8_t, kSize> packet, const SiteKey& key,
                                     std::uint8_t* out);
};
