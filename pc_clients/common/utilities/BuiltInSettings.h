#pragma once
// The built-in values the program shares with the server and the phone are settings: a site may
// set its own in config.ini under the key of each value; the built-in one is the default.
// A setting that does not fit is logged (its key, never its value) and the default is used.
// Any thread (each call takes its own AppKeyValStore handle).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Fills out with the setting's bytes when it holds exactly count bytes as hex text.
// False (out untouched) when the setting is absent or does not fit.
bool ReadBuiltInBytes(const char* key, std::uint8_t* out, std::size_t count);

// The setting's bytes (hex text, either case), else the built-in default.
template <std::size_t N>
std::array<std::uint8_t, N> GetBuiltInBytes(const char* key, const std::array<std::uint8_t, N>& defaultBytes)
{
    std::array<std::uint8_t, N> value = defaultBytes;
    ReadBuiltInBytes(key, value.data(), N);
    return value;
}

// The setting's text when present and non-empty, else the built-in default.
std::string GetBuiltInText(const char* key, const char* defaultText);

// The setting's decimal value when present and non-empty, else the built-in default.
std::uint32_t GetBuiltInU32(const char* key, std::uint32_t defaultValue);
