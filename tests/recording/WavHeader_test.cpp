/*
 * Checks four things: the 46-byte WAV header built for a format and data size, the zero-padded
 * recording file name, the silence-burst-silence shape of the pause mark clip, and the names given
 * to format and result codes.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/WavHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/PauseMark.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"
#include "tests/recording/CaptureTestSupport.h"

namespace {

TEST(WavHeader, MuLawHeaderBytes)
{
    const WavHeader expected = {
        'R', 'I', 'F', 'F', 0xC6, 0x00, 0x00, 0x00, 'W',  'A',  'V',  'E',  'f',  'm',  't', ' ',
        18,  0,   0,   0,   7,    0,    1,    0,    0x40, 0x1F, 0,    0,    0x40, 0x1F, 0,   0,
        1,   0,   8,   0,   0,    0,    'd',  'a',  't',  'a',  0xA0, 0x00, 0x00, 0x00,
    };
    // This is the header for 160 µ-law data bytes.
    EXPECT_EQ(BuildWavHeader(kAudioFmtMuLaw, 160), expected);
}

TEST(WavHeader, FormatTagAndSizes)
{
    struct Case {
        std::uint8_t format;
        std::uint32_t dataBytes;
        std::uint16_t tag;
    } const cases[] = {{kAudioFmtPcm, 0, 1}, {kAudioFmtMuLaw, 0, 7}, {9, 70000, 1}, {kAudioFmtPcm, 0x01020304, 1}};
    for (const auto& c : cases) {
        const auto h = BuildWavHeader(c.format, c.dataBytes);
        EXPECT_EQ(h[20] | (h[21] << 8), c.tag);
        std::uint32_t riff = 0, data = 0;
        std::memcpy(&riff, &h[4], 4);
        std::memcpy(&data, &h[42], 4);
        // 38 is the 46-byte header less the 8 bytes of RIFF id and size field, which the RIFF size
        // does not count.
        EXPECT_EQ(riff, c.dataBytes + 38);
        EXPECT_EQ(data, c.dataBytes);
    }
}

TEST(RecordingFileName, PatternWithPaddedFields)
{
    std::tm t = FixedMinute();  // 2024-03-05 09:07
    // tm_mon counts from zero, so month index 11 prints as 12; the counter is padded to three
    // digits.
    EXPECT_EQ(RecordingFileName(t, 1), "2024-03-05+09-07+001.wav");
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    EXPECT_EQ(RecordingFileName(t, 999), "2024-12-31+23-59+999.wav");
}

TEST(PauseMark, SilenceBurstSilence)
{
    const auto clip = PauseMarkClip();
    // This is the largest absolute linear value over samples [from, to), expanded from µ-law.
    auto peak = [&](std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(MuLawExpand(clip[i])));
        return p;
    };
    // The bounds allow slight noise in the silent parts while pinning the burst's loudness to a
    // band.
    EXPECT_LT(peak(0, 750), 100);
    EXPECT_GT(peak(750, 1750), 9000);
    EXPECT_LT(peak(750, 1750), 12000);
    EXPECT_LT(peak(1750, kPauseMarkSamples), 100);
}

TEST(CallRecCodes, Names)
{
    EXPECT_STREQ(AudioFileFormatName(1), "PCM");
    EXPECT_STREQ(AudioFileFormatName(2), "G.711 u-law");
    // Codes outside the named ones, 0 here and 4 below, fall back to "undefined".
    EXPECT_STREQ(AudioFileFormatName(0), "undefined");
    EXPECT_STREQ(CallRecResultName(1), "success");
    EXPECT_STREQ(CallRecResultName(2), "file system error");
    EXPECT_STREQ(CallRecResultName(3), "misc error");
    EXPECT_STREQ(CallRecResultName(4), "undefined");
}

}  // namespace
