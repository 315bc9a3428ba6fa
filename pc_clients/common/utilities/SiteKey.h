#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The optional 8-byte key that authenticates one site's busy-lamp-field packets.
// A plain value: copied freely, no lock, no heap; each thread works on its own copy.
class SiteKey {
public:
    static constexpr std::size_t kKeyLength = 8;
    static constexpr std::size_t kPrefixLength = 4;

    SiteKey() = default;
    SiteKey(const SiteKey& other);
    SiteKey& operator=(const SiteKey& other);
    ~SiteKey() = default;

    // Only a key of exactly 8 bytes is taken; any other length changes nothing.
    bool SetKey(const std::uint8_t* bytes, std::size_t length);
    // Copies the 8 bytes out when the key is valid and the buffer holds exactly 8.
    bool GetKey(std::uint8_t* buffer, std::size_t length) const;
    // Copies the first 4 bytes out when the key is valid.
    bool GetKeyPrefix(std::uint8_t* buffer) const;

    bool IsValid() const { return valid_; }

private:
    bool valid_ = false;
    std::array<std::uint8_t, kKeyLength> key_{};
};
