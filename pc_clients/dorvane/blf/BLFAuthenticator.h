#pragma once
// The 4-byte authenticator that proves a busy-lamp-field packet was made by a holder of the
// site key. Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc_clients/common/constants/BuiltInConstants.h"

class SiteKey;

namespace blf {

// The 32-byte value the server mixes into every authenticator: the site's setting, else the
// built-in default. Read from the settings on first use and kept for the run; the built-in
// value when the settings cannot be read.
const builtin::Bytes32& AuthConstant();
// The setting as it is now (the data folder must be set up).
builtin::Bytes32 ReadAuthConstantSetting();

// Secure mode: the first 4 bytes of MD5 over the packet from byte 12 to the end of its payload
// (the payload length is read from bytes 14 and 15), the constant and the 8 key bytes.
// False, writing nothing, for a null output, an invalid key, or a packet shorter than its own
// header or payload length says.
bool ComputeSecureAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key, std::uint8_t* out);

// What bytes 8 to 11 must hold: the secure authenticator, or in plain mode the key's first
// 4 bytes. False when it cannot be made.
bool ExpectedAuthenticator(std::span<const std::uint8_t> packet, const SiteKey& key, bool secure, std::uint8_t* out);

}  // namespace blf
