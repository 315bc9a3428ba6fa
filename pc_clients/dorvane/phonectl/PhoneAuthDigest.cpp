/*
 * Computes the 16-byte MD5 answer to the phone's challenge from the credential, the MAC, one of
 * two built-in 32-byte constants and the nonce.
 */
#include "pc_clients/dorvane/phonectl/PhoneAuthDigest.h"

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/common/utilities/MD5.h"

PhoneAuthDigest phoneAuthDigest(std::span<const std::uint8_t> credential, std::span<const std::uint8_t> mac,
                                bool constantChoice, std::span<const std::uint8_t> nonce)
{
    // The setting is read on each call, so a changed site setting takes effect on the next
    // authentication.
    const builtin::Bytes32 constant =
        constantChoice ? GetBuiltInBytes(builtin::kPhoneAuthConstant1Setting, builtin::kPhoneAuthConstant1)
                       : GetBuiltInBytes(builtin::kPhoneAuthConstant2Setting, builtin::kPhoneAuthConstant2);
    // The inputs are hashed in a fixed order; feeding them in any other order gives a different
    // digest.
    MD5 md5;
    md5.Update(credential.data(), credential.size());
    md5.Update(mac.data(), mac.size());
    md5.Update(constant.data(), constant.size());
    md5.Update(nonce.data(), nonce.size());
    md5.Finish();
    // The array is the MD5 digest size, so GetDigest fills all of it.
    PhoneAuthDigest digest{};
    md5.GetDigest(digest.data());
    return digest;
}
