/*
 * Writes a query packet in place into a caller's 24-byte buffer: fixed header fields, the server
 * address, a big-endian payload length, then the client's own address and netmask, followed by the
 * authenticator computed over those bytes.
 */
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"

#include <algorithm>
#include <cstring>

#include "pc_clients/dorvane/blf/BLFAuthenticator.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"

using namespace blf;

namespace {

// Payload offsets: the address fills bytes 16 to 19 and the netmask 20 to 23, ending exactly at
// kSize.
constexpr std::size_t kOffOwnAddress = 16;
constexpr std::size_t kOffOwnNetmask = 20;

// Copies the bytes as they lie in memory, so an address already in network byte order reaches the
// buffer unchanged.
void PutAddress(std::uint8_t* at, std::uint32_t networkOrder) { std::memcpy(at, &networkOrder, sizeof networkOrder); }

}  // namespace

BLFQueryPkt::BLFQueryPkt(std::span<std::uint8_t, kSize> buffer, bool secure, const SiteKey& key,
                         std::uint32_t serverAddress, std::uint32_t ownAddress, std::uint32_t ownNetmask)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    buffer[0] = kMagic1;
    buffer[1] = kMagic2;
    buffer[kOffHeaderLength] = kHeaderLength;
    buffer[kOffTypeAndFlags] = static_cast<std::uint8_t>(PacketType::Query);
    PutAddress(&buffer[kOffServerAddress], serverAddress);
    WriteBE16(&buffer[kOffPayloadLength], kSize - kHeaderLength);
    PutAddress(&buffer[kOffOwnAddress], ownAddress);
    PutAddress(&buffer[kOffOwnNetmask], ownNetmask);
    // A failed computation writes nothing, so the authenticator stays 0.
    ExpectedAuthenticator(buffer, key, secure, &buffer[kOffAuthenticator]);
}

bool BLFQueryPkt::ComputeAuthenticator(std::span<const std::uint8_t, kSize> packet, const SiteKey& key,
                                       std::uint8_t* out)
{
    return ComputeSecureAuthenticator(packet, key, out);
}
