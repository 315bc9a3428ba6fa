/*
 * Builds RTP packets with the twelve-byte fixed header of version 2, with no padding, extension or
 * contributing sources, then the payload. The multi-byte fields are written high byte first, which
 * is network byte order. Each call to Next advances the stream's own sequence and timestamp, so
 * successive packets from one object form one stream.
 */
#pragma once
#include <cstdint>
#include <vector>

// Builds RTP datagrams for the tests: version 2, sequence and timestamp advancing per packet.
class RtpTestStream {
public:
    explicit RtpTestStream(std::uint32_t ssrc, std::uint8_t payloadType = 0)
        : ssrc_(ssrc), payloadType_(payloadType) {}

    std::vector<std::uint8_t> Next(const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> d = {0x80,
                                       payloadType_,
                                       static_cast<std::uint8_t>(sequence_ >> 8),
                                       static_cast<std::uint8_t>(sequence_),
                                       static_cast<std::uint8_t>(timestamp_ >> 24),
                                       static_cast<std::uint8_t>(timestamp_ >> 16),
                                       static_cast<std::uint8_t>(timestamp_ >> 8),
                                       static_cast<std::uint8_t>(timestamp_),
                                       static_cast<std::uint8_t>(ssrc_ >> 24),
                                       static_cast<std::uint8_t>(ssrc_ >> 16),
                                       static_cast<std::uint8_t>(ssrc_ >> 8),
                                       static_cast<std::uint8_t>(ssrc_)};
        // The payload follows the header directly.
        d.insert(d.end(), payload.begin(), payload.end());
        // The sequence starts at 1 and, being 16 bits, wraps from 65535 to 0.
        ++sequence_;
        // The timestamp moves by one per payload byte. For example, two 160-byte payloads carry
        // timestamps 0 and 160.
        timestamp_ += static_cast<std::uint32_t>(payload.size());
        return d;
    }

private:
    std::uint32_t ssrc_;
    std::uint8_t payloadType_;
    std::uint16_t sequence_ = 1;
    std::uint32_t timestamp_ = 0;
};
