/*
 * Keeps an 8-byte key and its validity; setting accepts only exact-length input, and every getter
 * refuses while the key is invalid.
 */
#include "pc_clients/common/utilities/SiteKey.h"

#include <algorithm>

// Delegates to assignment, so copies follow the same zeroing rule.
SiteKey::SiteKey(const SiteKey& other) { *this = other; }

SiteKey& SiteKey::operator=(const SiteKey& other)
{
    valid_ = other.valid_;
    // A key that is not valid carries no bytes worth keeping.
    key_ = other.valid_ ? other.key_ : std::array<std::uint8_t, kKeyLength>{};
    return *this;
}

bool SiteKey::SetKey(const std::uint8_t* bytes, std::size_t length)
{
    // A refused input leaves both the old bytes and the old validity as they were.
    if (bytes == nullptr || length != kKeyLength)
        return false;
    std::copy_n(bytes, kKeyLength, key_.begin());
    valid_ = true;
    return true;
}

bool SiteKey::GetKey(std::uint8_t* buffer, std::size_t length) const
{
    if (!valid_ || buffer == nullptr || length != kKeyLength)
        return false;
    std::copy_n(key_.begin(), kKeyLength, buffer);
    return true;
}

bool SiteKey::GetKeyPrefix(std::uint8_t* buffer) const
{
    if (!valid_ || buffer == nullptr)
        return false;
    std::copy_n(key_.begin(), kPrefixLength, buffer);
    return true;
}
