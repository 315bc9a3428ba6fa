#pragma once
#include <arpa/inet.h>

#include <cstdint>
#include <string>

namespace blf {

// The dotted text of an IPv4 address in network byte order, for the log. Any thread.
inline std::string DottedText(std::uint32_t address)
{
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace blf
