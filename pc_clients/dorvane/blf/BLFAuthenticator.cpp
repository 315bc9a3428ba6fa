#include "pc_clients/dorvane/blf/BLFAuthenticator.h"

#include <algorithm>
#include <array>

#include "clientlib/utilDigest.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"
#include "pc_clients/dorvane/server/SiteKey.h"

namespace blf {

const builtin::Bytes32& AuthConstant()
{
    return builtin::kBlfAuthConstant;
}

bool ComputeSecureAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key,
                                std::uint8_t* out)
{
    std::array<std::uint8_t, SiteKey::kKeyLength> keyBytes;
    if (out == nullptr || packet.size() < kHeaderLength || !key.GetKey(keyBytes.data(), keyBytes.size()))
        return false;
    const std::size_t covered = 4 + ReadBE16(packet.data() + kOffPayloadLength);
    if (kOffAuthenticated + covered > packet.size())
        return false;

    UtilMd5Ctx md5;
    utilMd5Init(&md5);
    utilMd5Update(&md5, packet.data() + kOffAuthenticated, covered);
    utilMd5Update(&md5, AuthConstant().data(), AuthConstant().size());
    utilMd5Update(&md5, keyBytes.data(), keyBytes.size());
    std::array<unsigned char, UTIL_MD5_DIGEST_LEN> digest;
    utilMd5Final(&md5, digest.data());
    std::copy_n(digest.begin(), kAuthenticatorLength, out);
    return true;
}

bool ExpectedAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key, bool secure,
                           std::uint8_t* out)
{
    if (secure)
        return ComputeSecureAuthenticator(packet, key, out);
    return out != nullptr && key.GetKeyPrefix(out);
}

}  // namespace blf
