/*
 * Checks an RTP datagram's header layout against its length and returns its payload type, SSRC and
 * a payload span into the datagram. Every length read from the datagram is checked against its
 * size before it is used.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/RtpPacket.h"

#include <cstddef>

namespace {

constexpr std::size_t kFixedHeaderBytes = 12;
constexpr std::size_t kExtensionHeaderBytes = 4;
constexpr unsigned kRtpVersion = 2;

std::uint32_t ReadBig32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::size_t ReadBig16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return (std::size_t{bytes[at]} << 8) | std::size_t{bytes[at + 1]};
}

}  // namespace

std::optional<RtpPacket> DecodeRtp(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < kFixedHeaderBytes)
        return std::nullopt;
    const std::uint8_t first = datagram[0];
    if ((first >> 6) != kRtpVersion)
        return std::nullopt;
    const bool hasPadding = (first & 0x20) != 0;
    const bool hasExtension = (first & 0x10) != 0;
    const std::size_t csrcCount = first & 0x0F;

    // Each CSRC takes 4 bytes, so a count of 2 gives a 20-byte header.
    std::size_t header = kFixedHeaderBytes + 4 * csrcCount;
    if (header > datagram.size())
        return std::nullopt;
    if (hasExtension) {
        if (header + kExtensionHeaderBytes > datagram.size())
            return std::nullopt;
        // The extension's second 16-bit field counts the 32-bit words after its own 4-byte header;
        // 3 words add 16 bytes.
        const std::size_t extensionWords = ReadBig16(datagram, header + 2);
        header += kExtensionHeaderBytes + 4 * extensionWords;
        if (header > datagram.size())
            return std::nullopt;
    }

    std::size_t end = datagram.size();
    if (hasPadding) {
        // The last byte counts the padding, itself included.
        const std::size_t padding = datagram[end - 1];
        // Zero padding, or more padding than there is payload, is rejected, so end never falls
        // below header.
        if (padding == 0 || padding > end - header)
            return std::nullopt;
        end -= padding;
    }

    RtpPacket packet;
    // The top bit of byte 1 is the marker and is masked off; bytes 8 to 11 hold the SSRC.
    packet.payloadType = datagram[1] & 0x7F;
    packet.ssrc = ReadBig32(datagram, 8);
    packet.payload = datagram.subspan(header, end - header);
    return packet;
}
