/*
 * Runs table-driven cases through DecodeRtp: each raw datagram is either rejected or yields a
 * payload type, SSRC and payload, with the fixed header, CSRC list, extension and padding
 * stripped. A second test checks that datagrams from the test stream builder decode back to their
 * SSRC and payload length.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/RtpPacket.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/recording/RtpTestPackets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// payloadType and payload are checked only when valid is true.
struct DecodeCase {
    const char* name;
    Bytes datagram;
    bool valid;
    std::uint8_t payloadType;
    Bytes payload;
};

// a is taken by value, so the joined vector is built and returned without touching the caller's
// copy.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<DecodeCase> Cases()
{
    const Bytes audio = {0x0A, 0x11, 0xFF, 0x00};
    const Bytes ssrc = {0x12, 0x34, 0x56, 0x78};
    // version 2 with the given first-byte flags, payload type, sequence 1, timestamp 160
    auto header = [&](std::uint8_t flags, std::uint8_t second) {
        // The low four bits of flags give the CSRC count, 0x10 sets the extension bit and 0x20 the
        // padding bit; second carries the marker bit 0x80 and the payload type.
        return Join(Bytes{static_cast<std::uint8_t>(0x80 | flags), second, 0, 1, 0, 0, 0, 160}, ssrc);
    };
    // Two CSRCs make the header 12 + 2 * 4 = 20 bytes, so with only seven bytes after the fixed
    // header the 19-byte datagram is too short.
    const Bytes csrcs = {1, 1, 1, 1, 2, 2, 2, 2};
    // The extension header's last two bytes give its length in 32-bit words, so a length of 1
    // skips four more bytes and a length of 2 needs eight that the datagram lacks. The final
    // padding byte counts itself, so 3 strips {0, 0, 3}, while 0 or a count past the 5 remaining
    // bytes is rejected.
    return {
        {"plain PCMU", Join(header(0, 0), audio), true, 0, audio},
        {"marker bit is not part of the type", Join(header(0, 0x80), audio), true, 0, audio},
        {"A-law type decodes as 8", Join(header(0, 8), audio), true, 8, audio},
        {"header only", header(0, 0), true, 0, {}},
        {"two CSRCs make a 20-byte header", Join(Join(header(2, 0), csrcs), audio), true, 0, audio},
        {"19 bytes with two CSRCs", Join(header(2, 0), Bytes(7, 0)), false, 0, {}},
        {"shorter than the fixed header", Bytes{0x80, 0, 0, 1, 0, 0, 0, 160, 0x12, 0x34, 0x56}, false, 0, {}},
        {"version 1", Join(Bytes{0x40, 0, 0, 1, 0, 0, 0, 160}, Join(ssrc, audio)), false, 0, {}},
        {"extension of one word skipped", Join(Join(header(0x10, 0), Bytes{0xBE, 0xDE, 0, 1, 9, 9, 9, 9}), audio), true,
         0, audio},
        {"extension longer than the datagram",
         Join(header(0x10, 0), Bytes{0xBE, 0xDE, 0, 2, 9, 9, 9, 9}),
         false,
         0,
         {}},
        {"extension header cut short", Join(header(0x10, 0), Bytes{0xBE, 0xDE}), false, 0, {}},
        {"padding removed", Join(Join(header(0x20, 0), audio), Bytes{0, 0, 3}), true, 0, audio},
        {"padding count zero", Join(Join(header(0x20, 0), audio), Bytes{0}), false, 0, {}},
        {"padding larger than the payload", Join(Join(header(0x20, 0), audio), Bytes{9}), false, 0, {}},
        {"padding and extension together",
         Join(Join(Join(header(0x30, 0), Bytes{0xBE, 0xDE, 0, 0}), audio), Bytes{0, 2}), true, 0, audio},
    };
}

TEST(RtpPacket, DecodesHeaderVariants)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto packet = DecodeRtp(c.datagram);
        // ASSERT ends the test at the first case with the wrong validity, so a missing packet is
        // never dereferenced below.
        ASSERT_EQ(packet.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(packet->payloadType, c.payloadType);
        EXPECT_EQ(packet->ssrc, 0x12345678u);
        EXPECT_EQ(Bytes(packet->payload.begin(), packet->payload.end()), c.payload);
    }
}

TEST(RtpPacket, BuilderDatagramsDecodeToTheirPayload)
{
    RtpTestStream stream(0xCAFEF00D);
    const Bytes payload(160, 0x5A);
    const auto datagram = stream.Next(payload);
    const auto packet = DecodeRtp(datagram);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->ssrc, 0xCAFEF00Du);
    // The 160-byte payload must come back at 160 bytes, with none of the 12 header bytes attached.
    EXPECT_EQ(packet->payload.size(), 160u);
}

}  // namespace
