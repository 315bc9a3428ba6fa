/*
 * Computes the 4-byte packet authenticator. Secure mode hashes the covered part of the packet, the
 * auth constant and the site key with MD5 and keeps the first bytes of the digest, while plain
 * mode uses the key's prefix. The auth constant is read from the built-in settings once, and the
 * built-in default is used when that read throws AppError.
 */
#include "pc_clients/dorvane/blf/BLFAuthenticator.h"

#include <algorithm>
#include <array>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/common/utilities/MD5.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"

namespace blf {

builtin::Bytes32 ReadAuthConstantSetting()
{
    return GetBuiltInBytes(builtin::kBlfAuthConstantSetting, builtin::kBlfAuthConstant);
}

const builtin::Bytes32& AuthConstant()
{
    // Read once: every packet needs it, and the settings do not change while the program runs.
    // Without readable settings the built-in value serves.
    static const builtin::Bytes32 constant = [] {
        try {
            return ReadAuthConstantSetting();
        } catch (const AppError&) {
            return builtin::kBlfAuthConstant;
        }
    }();
    return constant;
}

bool ComputeSecureAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key, std::uint8_t* out)
{
    std::array<std::uint8_t, SiteKey::kKeyLength> keyBytes;
    if (out == nullptr || packet.size() < kHeaderLength || !key.GetKey(keyBytes.data(), keyBytes.size()))
        return false;
    // The covered bytes are the 4 bytes before the payload plus the payload itself: a payload
    // length of 20 covers 24 bytes from kOffAuthenticated.
    const std::size_t covered = 4 + ReadBE16(packet.data() + kOffPayloadLength);
    // Checked before hashing so that MD5 never reads past the span; out is left untouched on this
    // failure.
    if (kOffAuthenticated + covered > packet.size())
        return false;

    MD5 md5;
    md5.Update(packet.data() + kOffAuthenticated, covered);
    md5.Update(AuthConstant().data(), AuthConstant().size());
    md5.Update(keyBytes.data(), keyBytes.size());
    md5.Finish();
    std::array<std::uint8_t, MD5::kDigestBytes> digest;
    md5.GetDigest(digest.data());
    std::copy_n(digest.begin(), kAuthenticatorLength, out);
    return true;
}

bool ExpectedAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key, bool secure, std::uint8_t* out)
{
    if (secure)
        return ComputeSecureAuthenticator(packet, key, out);
    return out != nullptr && key.GetKeyPrefix(out);
}

}  // namespace blf
