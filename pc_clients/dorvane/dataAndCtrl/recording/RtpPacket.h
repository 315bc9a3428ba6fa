#pragma once
#include <cstdint>
#include <optional>
#include <span>

// Decoder of one received RTP datagram. Pure and bounded; any thread.

inline constexpr std::uint8_t kRtpPayloadPcmu = 0;

// The fields a recording uses. The payload points into the decoded datagram.
struct RtpPacket {
    std::uint8_t payloadType = 0;
    std::uint32_t ssrc = 0;
    std::span<const std::uint8_t> payload;
};

// Empty unless the datagram is RTP version 2 whose fixed header, CSRC list, header extension and
// padding all fit in it; the payload excludes the extension and the padding.
std::optional<RtpPacket> DecodeRtp(std::span<const std::uint8_t> datagram);
