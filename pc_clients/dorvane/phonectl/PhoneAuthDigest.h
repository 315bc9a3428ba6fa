#pragma once
#include <array>
#include <cstdint>
#include <span>

// The answer to the phone's authentication challenge: MD5 over the credential, the phone's MAC,
// the chosen 32-byte constant and the phone's nonce, in that order. The two constants are site
// settings with built-in defaults; the first is chosen when constantChoice is set. Nothing here
// is ever logged. Any thread (each call reads the settings through its own handle).
using PhoneAuthDigest = std::array<std::uint8_t, 16>;

PhoneAuthDigest phoneAuthDigest(std::span<const std::uint8_t> credential, std::span<const std::uint8_t> mac,
                                bool constantChoice, std::span<const std::uint8_t> nonce);
