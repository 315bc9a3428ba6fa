/*
 * Checks µ-law expansion and compression against fixed code values, and checks the
 * gain-and-conversion tables built for PCM and µ-law output at several volumes. When sox is
 * installed, every code and table entry is also compared with sox. A table maps each received
 * µ-law byte to an output byte: for PCM an unsigned 8-bit sample, for µ-law a re-encoded code in
 * which the all-zero code is replaced.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// Published G.711 µ-law code values.
TEST(MuLaw, ExpandsPublishedCodes)
{
    struct Case {
        std::uint8_t code;
        int linear;
    } const cases[] = {
        {0xFF, 0},  {0x7F, 0},   {0x80, 32124}, {0x00, -32124}, {0xFE, 8},
        {0x7E, -8}, {0xEF, 132}, {0x8F, 16764}, {0x0F, -16764},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MuLawExpand(c.code), c.linear) << "code " << int(c.code);
}

TEST(MuLaw, CompressLimitsAndAvoidsAllZeroCode)
{
    // Zero compresses to the positive silence code, and values of 32635 and above all clip to the
    // loudest positive code.
    EXPECT_EQ(MuLawCompress(0), 0xFF);
    EXPECT_EQ(MuLawCompress(32635), 0x80);
    EXPECT_EQ(MuLawCompress(1'000'000), 0x80);
    EXPECT_EQ(MuLawCompress(-1'000'000), 0x02);  // the all-zero code is never written
    // Even the exact expansion of code 0x00 comes back as 0x02.
    EXPECT_EQ(MuLawCompress(-32124), 0x02);
}

TEST(MuLaw, VolumeHundredInMuLawKeepsEveryByteButTheTwoSpecialOnes)
{
    // At 100% each code's own value is re-encoded, so most codes map to themselves. Code 0x00
    // becomes 0x02, and 0x7F, which expands to 0 like 0xFF, becomes 0xFF.
    const auto table = BuildGainAndConvTable(kAudioFmtMuLaw, 100);
    ASSERT_TRUE(table);
    for (int code = 0; code < 256; ++code) {
        const int expected = code == 0x00 ? 0x02 : code == 0x7F ? 0xFF : code;
        EXPECT_EQ((*table)[code], expected) << "code " << code;
    }
}

TEST(MuLaw, LoudPcmSamplesSaturateInsteadOfWrapping)
{
    // 32124 at 120% is 38548, and (38548 + 32768) / 256 = 278, which is clamped to 255 rather than
    // wrapping; silence gives 32768 / 256 = 128.
    const auto table = BuildGainAndConvTable(kAudioFmtPcm, 120);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[0x80], 255);  // +32124 * 1.2
    EXPECT_EQ((*table)[0x00], 0);    // -32124 * 1.2
    EXPECT_EQ((*table)[0xFF], 128);  // silence
    // Stored volumes are taken unchecked; huge ones saturate too.
    const auto huge = BuildGainAndConvTable(kAudioFmtPcm, 2'000'000'000);
    ASSERT_TRUE(huge);
    EXPECT_EQ((*huge)[0x80], 255);
    EXPECT_EQ((*huge)[0x00], 0);
}

TEST(MuLaw, UnknownFormatGivesNoTable)
{
    // Formats 0 and 3 are neither PCM nor µ-law, so no table is built.
    EXPECT_FALSE(BuildGainAndConvTable(0, 100));
    EXPECT_FALSE(BuildGainAndConvTable(3, 100));
    const auto identity = IdentitySampleTable();
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(identity[code], code);
}

// sox is an independent G.711 implementation: it expands all 256 codes, and it encodes the
// volume-scaled values, which the tables must match.
class MuLawOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Missing sox skips the test instead of failing it, so the fixed-value tests still run.
        if (!ToolAvailable("sox"))
            GTEST_SKIP() << "sox is not installed (scripts/deps installs it)";
    }

    std::vector<int> SoxExpandAllCodes()
    {
        // Bytes 0 to 255 are decoded by sox as raw 8 kHz mono µ-law into 16-bit little-endian
        // signed samples, so entry i is the linear value of code i.
        std::vector<std::uint8_t> codes(256);
        for (int i = 0; i < 256; ++i)
            codes[i] = static_cast<std::uint8_t>(i);
        WriteFileBytes(folder_.File("codes.ul"), codes);
        const auto result = RunTool({"sox",  "-t",  "raw",    "-r",
                                     "8000", "-e",  "mu-law", "-b",
                                     "8",    "-c",  "1",      folder_.File("codes.ul"),
                                     "-t",   "raw", "-e",     "signed-integer",
                                     "-b",   "16",  "-L",     folder_.File("linear.raw")});
        // EXPECT rather than ASSERT lets the read go on; a short or empty result then fails the
        // size checks in the callers.
        EXPECT_EQ(result.exitCode, 0);
        return ReadLittle16(folder_.File("linear.raw"));
    }

    std::vector<std::uint8_t> SoxCompress(const std::vector<int>& linear)
    {
        // sox encodes from 14-bit values and shifts negative ones arithmetically, which rounds
        // their magnitude up. A µ-law code never depends on the two lowest magnitude bits, so
        // they are cleared before the values go to sox.
        std::vector<std::uint8_t> bytes;
        for (int v : linear) {
            // The magnitude is clamped to 32767 first so it fits int16, then the two low bits are
            // cleared. For example, -38548 becomes 32767 & ~3 = 32764 and is sent as -32764.
            const int magnitude = std::min(std::abs(v), 32767) & ~3;
            // The two's-complement 16-bit value is written low byte first, matching the -L
            // little-endian input sox is told to read.
            const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v < 0 ? -magnitude : magnitude));
            bytes.push_back(static_cast<std::uint8_t>(s));
            bytes.push_back(static_cast<std::uint8_t>(s >> 8));
        }
        WriteFileBytes(folder_.File("scaled.raw"), bytes);
        // -D turns off sox's dither, so the same input always encodes to the same codes.
        const auto result = RunTool({"sox",
                                     "-D",
                                     "-t",
                                     "raw",
                                     "-r",
                                     "8000",
                                     "-e",
                                     "signed-integer",
                                     "-b",
                                     "16",
                                     "-L",
                                     "-c",
                                     "1",
                                     folder_.File("scaled.raw"),
                                     "-t",
                                     "raw",
                                     "-e",
                                     "mu-law",
                                     "-b",
                                     "8",
                                     folder_.File("scaled.ul")});
        EXPECT_EQ(result.exitCode, 0);
        return ReadFileBytes(folder_.File("scaled.ul"));
    }

    static std::vector<int> ReadLittle16(const std::string& path)
    {
        const auto bytes = ReadFileBytes(path);
        std::vector<int> values;
        // Bytes are paired little-endian into signed 16-bit values, and a trailing odd byte is
        // ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            values.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
        return values;
    }

    ScopedTempFolder folder_;
};

TEST_F(MuLawOracle, ExpansionMatchesForAllCodes)
{
    const auto oracle = SoxExpandAllCodes();
    ASSERT_EQ(oracle.size(), 256u);
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(MuLawExpand(static_cast<std::uint8_t>(code)), oracle[code]) << "code " << code;
    }
}

TEST_F(MuLawOracle, TablesMatchForAllCodesAtSeveralVolumes)
{
    const auto linear = SoxExpandAllCodes();
    ASSERT_EQ(linear.size(), 256u);
    for (int volume : {100, 120, 50, 0, -100, 300}) {
        SCOPED_TRACE(volume);
        std::vector<int> scaled;
        for (int s : linear)
            scaled.push_back(s * volume / 100);

        const auto pcm = BuildGainAndConvTable(kAudioFmtPcm, volume);
        ASSERT_TRUE(pcm);
        for (int code = 0; code < 256; ++code) {
            // The value is shifted up by 32768 and only its top byte is kept. For example, code
            // 0xEF at 50% gives 132 * 50 / 100 = 66, and (66 + 32768) / 256 = 128.
            EXPECT_EQ((*pcm)[code], std::clamp((scaled[code] + 32768) / 256, 0, 255)) << "code " << code;
        }

        const auto muLaw = BuildGainAndConvTable(kAudioFmtMuLaw, volume);
        ASSERT_TRUE(muLaw);
        const auto oracle = SoxCompress(scaled);
        ASSERT_EQ(oracle.size(), 256u);
        for (int code = 0; code < 256; ++code) {
            // sox may write the all-zero code, which the tables never produce, so the oracle's
            // 0x00 is compared as 0x02.
            const int expected = oracle[code] == 0x00 ? 0x02 : oracle[code];
            EXPECT_EQ((*muLaw)[code], expected) << "code " << code << " value " << scaled[code];
        }
    }
}

}  // namespace
