/*
 * Tests RtpStreamer through a real UDP RtpReceiver. The streamer must send PCMU packets from the
 * chosen source address with a fixed SSRC. Sequence numbers must rise by one and timestamps by one
 * packet's samples, with the marker bit on the first packet only and the payload TonePayload gives
 * for each packet's index. The sent count must stop changing after Stop, and unusable addresses
 * must make Start fail.
 */
#include "tools/sim/RtpStreamer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "tests/sim/RtpReceiver.h"

namespace dvsim {
namespace {

using test::RtpReceiver;

// Reads a big-endian 32-bit field; RTP keeps the timestamp at offset 4 and the SSRC at offset 8.
std::uint32_t Big32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}

TEST(RtpStreamer, SendsPcmuPacketsFromThePhoneAddressUntilStopped)
{
    RtpReceiver recorder("127.0.0.6");
    RtpStreamer streamer("127.0.0.6", recorder.Port(), {.sourceAddress = "127.0.0.7", .ssrc = 0x51A0C0DE});
    ASSERT_TRUE(streamer.Start());

    std::vector<std::vector<std::uint8_t>> packets;
    for (int i = 0; i < 10; ++i) {
        std::string from;
        auto packet = recorder.Next(10000, &from);
        ASSERT_EQ(packet.size(), RtpStreamer::kHeaderBytes + RtpStreamer::kSamplesPerPacket);
        EXPECT_EQ(from, "127.0.0.7");
        packets.push_back(std::move(packet));
    }
    streamer.Stop();
    const std::uint64_t sent = streamer.PacketsSent();
    // Sending continues while packets are read, so the count may exceed the ten received.
    EXPECT_GE(sent, 10u);

    for (std::size_t i = 0; i < packets.size(); ++i) {
        const auto& p = packets[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p[0], 0x80);                              // version 2, nothing else
        EXPECT_EQ(p[1] & 0x7F, RtpStreamer::kPayloadType);  // PCMU
        EXPECT_EQ((p[1] & 0x80) != 0, i == 0);              // marker on the first packet only
        EXPECT_EQ(Big32(p, 8), 0x51A0C0DEu);
        if (i > 0) {
            const auto& prev = packets[i - 1];
            // The cast to 16 bits makes the difference wrap, so a sequence number rolling from
            // 65535 to 0 still counts as a step of one.
            EXPECT_EQ(static_cast<std::uint16_t>(((p[2] << 8) | p[3]) - ((prev[2] << 8) | prev[3])), 1);
            EXPECT_EQ(Big32(p, 4) - Big32(prev, 4), RtpStreamer::kSamplesPerPacket);
        }
        std::array<std::uint8_t, RtpStreamer::kSamplesPerPacket> tone{};
        // Packet i must carry the tone for index i, so the payload depends on the packet's place
        // in the stream.
        RtpStreamer::TonePayload(i, tone.data());
        EXPECT_EQ(std::memcmp(p.data() + RtpStreamer::kHeaderBytes, tone.data(), tone.size()), 0);
    }

    // Nothing goes out after Stop: what is still queued is at most what was counted.
    const std::size_t queued = recorder.Drain();
    // Every counted packet was either read or is still waiting; nothing arrives beyond the count.
    EXPECT_EQ(packets.size() + queued, sent);
    EXPECT_EQ(streamer.PacketsSent(), sent);
}

TEST(RtpStreamer, ToneIsAudible)
{
    std::array<std::uint8_t, RtpStreamer::kSamplesPerPacket> tone{};
    RtpStreamer::TonePayload(3, tone.data());
    int distinct = 0;
    for (std::size_t i = 1; i < tone.size(); ++i)
        distinct += tone[i] != tone[i - 1];
    // More than 100 changes between neighbouring samples rules out silence or a constant payload.
    EXPECT_GT(distinct, 100);
}

TEST(RtpStreamer, RefusesAddressesItCannotUse)
{
    EXPECT_FALSE(RtpStreamer("not-an-address", 4000).Start());
    EXPECT_FALSE(RtpStreamer("127.0.0.6", 4000, {.sourceAddress = "bad"}).Start());
    // 192.0.2.1 (a documentation address) is not local, so the phone cannot send from it.
    EXPECT_FALSE(RtpStreamer("127.0.0.6", 4000, {.sourceAddress = "192.0.2.1"}).Start());
}

}  // namespace
}  // namespace dvsim
