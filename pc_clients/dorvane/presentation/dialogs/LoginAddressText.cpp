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
    constexpr std::size_t kBytes = 6;
    // "xx:xx:xx:xx:xx:xx": two hex digits per byte and one separator between bytes.
    if (text.size() != kBytes * 3 - 1)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < kBytes; ++i) {
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != ':' && text[at - 1] != '-')
            return std::nullopt;
        if (!std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1])))
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}
