/*
 * Parses configuration and RPC text into unsigned numbers, flags and 8-byte keys without touching
 * shared state.
 */
#include "pc_clients/dorvane/server/CfgValueText.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "clientlib/web/webRpc.h"

std::uint32_t readDecimalU32(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t magnitude = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        // Checked after every digit in 64 bits, so "4294967296" stops at 0xFFFFFFFF before it can
        // wrap.
        if (magnitude > kMax)
            return static_cast<std::uint32_t>(kMax);  // out of range saturates, sign or not
    }
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Negation is modulo 2^32: "-1" gives 0xFFFFFFFF, and "-0" gives 0.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

bool readFlag(const std::string& text)
{
    if (text.empty())
        return false;
    // toupper lets lowercase 't' and 'y' count as true.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return first == '1' || first == 'T' || first == 'Y';
}

std::optional<KeyBytes8> readHexKey(const std::string& text)
{
    // Without an 'x', reading starts at the first character; blanks are then skipped either way.
    std::size_t start = text.find('x');
    start = start == std::string::npos ? 0 : start + 1;
    while (start < text.size() && text[start] == ' ')
        ++start;
    KeyBytes8 key{};
    // start never exceeds the size, so this subtraction cannot wrap.
    if (text.size() - start != 2 * key.size())
        return std::nullopt;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = rpcHexPair(text[start + 2 * i], text[start + 2 * i + 1]);
    return key;
}
