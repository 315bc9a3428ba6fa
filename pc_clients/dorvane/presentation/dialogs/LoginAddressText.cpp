#include "pc_clients/dorvane/presentation/dialogs/LoginAddressText.h"

#include <arpa/inet.h>

#include <cctype>

bool isValidServerAddress(const std::string& text)
{
    // inet_pton takes exactly four decimal quads and refuses leading zeros, unlike inet_addr.
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && address.s_addr != INADDR_NONE;
}

std::string addressText(std::uint32_t networkOrder)
{
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) != nullptr ? text : "";
}

std::optional<std::vector<std::uint8_t>> macBytes(const std::string& text)
{
    constexpr std::size_t kDigits = 12;
    // Servers spell a MAC in several ways ("00:1a:..", "00-1A-..", "001A.2B3C.4D5E", "001a2b3c4d5e"):
    // only the twelve hex digits count, the marks between them do not.
    std::string digits;
    for (const char c : text) {
        if (c == ':' || c == '-' || c == '.' || c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)) || digits.size() == kDigits)
            return std::nullopt;
        digits += c;
    }
    if (digits.size() != kDigits)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < kDigits; at += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(at, 2), nullptr, 16)));
    return bytes;
}
