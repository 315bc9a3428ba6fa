#pragma once
#include <string>
#include <string_view>
#include <vector>

// Test helpers: hex text to bytes and back, for comparing against published vectors.
inline std::vector<unsigned char> FromHex(std::string_view hex)
{
    std::vector<unsigned char> bytes;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t k = 0; k < count; ++k) {
        hex += digits[bytes[k] >> 4];
        hex += digits[bytes[k] & 15];
    }
    return hex;
}
