/*
 * Builds version-2 RTP datagrams with a 12-byte fixed header and no CSRCs, extension or padding.
 * Each call to Next advances the sequence number by one and the timestamp by the payload length,
 * one tick per payload byte.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// Builds RTP datagrams for the tests: version 2, sequence and timestamp advancing per packet.
class RtpTestStream {
public:
    explicit RtpTestStream(std::uint32_t ssrc, std::uint8_t payloadType = 0) : ssrc_(ssrc), payloadType_(payloadType) {}

    std::vector<std::uint8_t> Next(const std::vector<std::uint8_t>& payload)
    {
        std::vector<std::uint8_t> d(12 + payload.size());
        // 0x80 is version 2 with the padding, extension and CSRC-count bits clear; the payload
        // type goes in with the marker bit clear.
        d[0] = 0x80;
        d[1] = payloadType_;
        PutBigEndian(d, 2, sequence_, 2);
        PutBigEndian(d, 4, timestamp_, 4);
        PutBigEndian(d, 8, ssrc_, 4);
        std::copy(payload.begin(), payload.end(), d.begin() + 12);
        ++sequence_;
        timestamp_ += static_cast<std::uint32_t>(payload.size());
        return d;
    }

private:
    // The low `bytes` bytes of value are written most significant first, so sequence 1 in two
    // bytes becomes 00 01.
    static void PutBigEndian(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            d[at + i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
    }

    std::uint32_t ssrc_;
    std::uint8_t payloadType_;
    // The 16-bit sequence starts at 1 and wraps to 0 after 65535.
    std::uint16_t sequence_ = 1;
    std::uint32_t timestamp_ = 0;
};
