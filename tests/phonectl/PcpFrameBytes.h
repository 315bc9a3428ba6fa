#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPFrame.h"

// Helpers for tests, the fuzz target and the benchmark: frames as readable hex and the
// receiver's way of taking a frame off the wire.

// "55 AA 00 01" to bytes; blanks between pairs are optional.
inline std::vector<std::uint8_t> PcpBytes(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (std::size_t k = 0; k + 1 < digits.size(); k += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(k, 2), nullptr, 16)));
    }
    return bytes;
}

// Bytes as "55 AA 00 01", so a failed comparison shows where frames differ.
inline std::string PcpHex(std::span<const std::uint8_t> bytes)
{
    std::string hex;
    for (std::uint8_t byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%s%02X", hex.empty() ? "" : " ", byte);
        hex += pair;
    }
    return hex;
}

// What the receiver does with bytes from the socket: the header first, then the body that the
// header asks for, as far as the bytes reach.
inline std::unique_ptr<CommandBuffer> PcpReceive(std::span<const std::uint8_t> wire)
{
    const std::span<const std::uint8_t> header = wire.first(std::min(wire.size(), kPcpHeaderSize));
    auto frame = std::make_unique<CommandBuffer>(header.data(), header.size());
    const std::span<const std::uint8_t> rest = wire.subspan(header.size());
    const std::span<std::uint8_t> body = frame->Body();
    std::copy_n(rest.begin(), std::min(body.size(), rest.size()), body.begin());
    return frame;
}

// A well-formed frame around the given tag bytes.
inline std::vector<std::uint8_t> PcpWrap(std::uint8_t code, std::span<const std::uint8_t> tagBytes)
{
    std::vector<std::uint8_t> frame = pcpAllocFrame(static_cast<std::uint16_t>(tagBytes.size() + 1), code);
    std::copy(tagBytes.begin(), tagBytes.end(), frame.begin() + kPcpTagsOffset);
    return frame;
}
