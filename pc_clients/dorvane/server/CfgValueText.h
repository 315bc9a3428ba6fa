#pragma once
// How the server's configuration and RPC texts read as numbers, flags and keys.
// Pure functions; any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A decimal number as a 32-bit strtoul reads it: leading white space and a sign are accepted,
// reading stops at the first non-digit, no digits give 0, a value beyond 32 bits gives
// 0xFFFFFFFF and a negative one wraps.
std::uint32_t readDecimalU32(const std::string& text);

// True when the first character, in upper case, is '1', 'T' or 'Y'; nothing is skipped.
bool readFlag(const std::string& text);

using KeyBytes8 = std::array<std::uint8_t, 8>;

// An 8-byte key as 16 hex digits: anything up to and including the first 'x' and the blanks
// after it are skipped, and exactly 16 characters must remain. Each pair reads as strtoul reads
// "0x" and the pair: a pair whose first character is not a hex digit gives 0, one whose second
// is not gives the first digit's value. Nothing for a text of another length.
std::optional<KeyBytes8> readHexKey(const std::string& text);
