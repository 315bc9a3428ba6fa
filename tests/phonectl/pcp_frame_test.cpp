/*
 * Builds and receives PCP frames through CommandBuffer and checks their exact bytes. A frame is
 * the start cookie 55 AA, a two-byte big-endian length counting the code byte and the tags, the
 * code, the tags, then the trailer FF 5A A5 FF, so a frame without tags is 9 bytes. PcpHex,
 * PcpWrap, PcpBytes and PcpReceive turn hex text into bytes and feed wire bytes through the
 * receive path; Check gathers the four flags IsValidFrame reports with its result. The
 * received-frame tests also pin the placeholder bytes 3F, DE and EE left where nothing has been
 * written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPFrame.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PcpLogTest.h"

namespace {

using PcpFrameTest = PcpLogTest;

// Puts a single tag into the vector form the CommandBuffer constructor takes.
TagPtrVec OneTag(TagPtr tag)
{
    TagPtrVec tags;
    tags.push_back(std::move(tag));
    return tags;
}

struct FrameFlags {
    bool headerSizeOk, cookiesOk, trailerSizeOk, codeOk, valid;
};

// The flags start zeroed, so any flag IsValidFrame leaves untouched reads as false.
FrameFlags Check(const CommandBuffer& frame)
{
    FrameFlags flags{};
    flags.valid = frame.IsValidFrame(flags.headerSizeOk, flags.cookiesOk, flags.trailerSizeOk, flags.codeOk);
    return flags;
}

TEST_F(PcpFrameTest, SmallestFrameHasNoTags)
{
    // Without tags the length field is 1, covering only the code byte 3F; the given correlation id
    // 5 is kept, and a built frame reports HeaderLength 0.
    const CommandBuffer frame(pcpCode(PCPCommandCode::NoOperation), TagPtrVec{}, 5);
    EXPECT_EQ(PcpHex(frame.Frame()), "55 AA 00 01 3F FF 5A A5 FF");
    EXPECT_EQ(frame.CorrelationId(), 5u);
    EXPECT_EQ(frame.HeaderLength(), 0);
    EXPECT_TRUE(frame.IsValidFrame());
}

TEST_F(PcpFrameTest, PingFrameCarriesTheEchoValue)
{
    // A correlation id of 0 is replaced by a nonzero one. Length 8 = 1 code byte + 3 preamble
    // bytes (id 0x13, length 00 04) + 4 value bytes.
    const CommandBuffer frame(pcpCode(PCPCommandCode::Ping),
                              OneTag(TagGenerator().MakeULongTag(pcpTag(PCPTagId::PingEcho), builtin::kPingEchoValue)),
                              0);
    EXPECT_EQ(PcpHex(frame.Frame()), "55 AA 00 08 3E 13 00 04 4F 3C 9E 21 FF 5A A5 FF");
    EXPECT_NE(frame.CorrelationId(), 0u);
}

TEST_F(PcpFrameTest, EachTagKindOnTheWire)
{
    const TagGenerator make;
    const std::uint8_t digest[] = {0x01, 0xAB, 0xFF};
    // Each case holds the tag's bytes alone: an id byte, a two-byte length, then the data. A
    // string carries its NUL, so "ab" has length 3; an empty or null string and an empty byte
    // array each carry one 00 byte; true is 69 and false 00; a 32-bit value goes out most
    // significant byte first.
    const struct {
        const char* what;
        std::function<TagPtr()> tag;
        const char* tagBytes;
    } cases[] = {
        {"string", [&] { return make.MakeStringTag(2, "ab"); }, "02 00 03 61 62 00"},
        {"empty string", [&] { return make.MakeStringTag(0, ""); }, "00 00 01 00"},
        {"null string", [&] { return make.MakeStringTag(3, nullptr); }, "03 00 01 00"},
        {"32-bit", [&] { return make.MakeULongTag(1, 0x12345678); }, "01 00 04 12 34 56 78"},
        {"byte array", [&] { return make.MakeByteArrayTag(32, digest, 3); }, "20 00 03 01 AB FF"},
        {"no bytes", [&] { return make.MakeByteArrayTag(32, nullptr, 0); }, "20 00 01 00"},
        {"true", [&] { return make.MakeBooleanTag(4, true); }, "04 00 01 69"},
        {"false", [&] { return make.MakeBooleanTag(5, false); }, "05 00 01 00"},
    };
    for (const auto& c : cases) {
        const CommandBuffer frame(pcpCode(PCPCommandCode::DialCall), OneTag(c.tag()), 7);
        // PcpWrap adds the 9 framing bytes around the tag with code 0x03, which this comparison
        // ties to DialCall.
        EXPECT_EQ(PcpHex(frame.Frame()), PcpHex(PcpWrap(0x03, PcpBytes(c.tagBytes)))) << c.what;
    }
    // The wrapper itself, spelled out once.
    EXPECT_EQ(PcpHex(PcpWrap(0x03, PcpBytes("04 00 01 69"))), "55 AA 00 05 03 04 00 01 69 FF 5A A5 FF");
}

TEST_F(PcpFrameTest, TagsFollowEachOtherInOrder)
{
    const TagGenerator make;
    TagPtrVec tags;
    tags.push_back(make.MakeStringTag(0, "A1"));
    tags.push_back(make.MakeULongTag(1, 0x10000001));
    tags.push_back(make.MakeBooleanTag(4, true));
    // 0x12 = 18 = 1 code byte + 6 for "A1" with its NUL + 7 for the 32-bit tag + 4 for the
    // boolean.
    const CommandBuffer frame(pcpCode(PCPCommandCode::AnswerLine), tags, 0x10000001);
    EXPECT_EQ(PcpHex(frame.Frame()), "55 AA 00 12 01 00 00 03 41 31 00 01 00 04 10 00 00 01 04 00 01 69 FF 5A A5 FF");
    EXPECT_EQ(frame.CorrelationId(), 0x10000001u);
    // The frame does not keep the caller's tags.
    EXPECT_TRUE(frame.Tags().empty());
    // The caller's vector still holds its tag after the constructor has run.
    EXPECT_NE(tags[0], nullptr);
}

TEST_F(PcpFrameTest, LongTextIsCutAndAnnouncesOnlyWhatItCarries)
{
    // The 300 characters are cut to 240 plus a NUL: tag length 0xF1 = 241, frame length 0xF5 = 245
    // = 1 + 3 + 241, and 9 + 3 + 241 = 253 bytes in all.
    const std::string text(300, 'x');
    const CommandBuffer frame(pcpCode(PCPCommandCode::DialCall), OneTag(TagGenerator().MakeStringTag(2, text.c_str())),
                              9);
    const auto bytes = frame.Frame();
    ASSERT_EQ(bytes.size(), 9u + 3 + 241);
    EXPECT_EQ(PcpHex(bytes.subspan(2, 6)), "00 F5 03 02 00 F1");
    // The last tag byte is the NUL ending the cut text, and no fill byte is left, so every
    // allocated byte was written.
    EXPECT_EQ(bytes[kPcpTagsOffset + 3 + 240], 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), kPcpFillByte), 0);
    EXPECT_TRUE(frame.IsValidFrame());

    // Parsing the frame back yields the 240 characters, not the 300 that were passed in.
    auto received = PcpReceive(bytes);
    bool ok = false;
    received->ExtractTags(ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(received->Tags().size(), 1u);
    EXPECT_EQ(received->Tags()[0]->AsString(), std::string(240, 'x'));
}

TEST_F(PcpFrameTest, NullTagIsRefusedWithoutPrefix)
{
    TagPtrVec tags;
    tags.push_back(TagGenerator().MakeULongTag(1, 1));
    tags.push_back(nullptr);
    try {
        // A null entry anywhere in the list throws before a frame exists; unlike the length error,
        // its message has no "CommandBuffer constructor:" prefix.
        CommandBuffer frame(pcpCode(PCPCommandCode::EndCall), tags, 1);
        FAIL() << "no exception";
    } catch (const CmdBufferDataExc& error) {
        EXPECT_STREQ(error.what(), "NULL tag can not be used");
    }
}

TEST_F(PcpFrameTest, FrameLongerThanItsLengthFieldIsRefused)
{
    // 0xFFFF data bytes would need a length of 1 + 3 + 65535 = 65539, more than two bytes can
    // hold.
    const std::vector<std::uint8_t> big(0xFFFF, 0x11);
    try {
        CommandBuffer frame(pcpCode(PCPCommandCode::DialCall),
                            OneTag(TagGenerator().MakeByteArrayTag(0x80, big.data(), big.size())), 1);
        FAIL() << "no exception";
    } catch (const CmdBufferDataExc& error) {
        EXPECT_STREQ(error.what(), "CommandBuffer constructor:frame length exceeds 65535");
    }
    // The longest frame that fits is still built.
    const CommandBuffer longest(pcpCode(PCPCommandCode::DialCall),
                                OneTag(TagGenerator().MakeByteArrayTag(0x80, big.data(), 0xFFFF - 4)), 1);
    EXPECT_EQ(PcpHex(longest.Frame().subspan(2, 2)), "FF FF");
    EXPECT_TRUE(longest.IsValidFrame());
}

TEST_F(PcpFrameTest, AllocatedFrameKeepsFillBytesWhereNothingWrote)
{
    // Length 3 counts the code byte 41 and two bytes nothing wrote, which keep the fill DE;
    // pcpBodySize(3) is 7, those 3 bytes plus the 4-byte trailer.
    EXPECT_EQ(PcpHex(pcpAllocFrame(3, 0x41)), "55 AA 00 03 41 DE DE FF 5A A5 FF");
    // A length of 0 is taken as 1, in the length field too.
    EXPECT_EQ(PcpHex(pcpAllocFrame(0, 0x41)), "55 AA 00 01 41 FF 5A A5 FF");
    EXPECT_EQ(pcpBodySize(3), 7u);
}

TEST_F(PcpFrameTest, HeaderAndTrailerChecksStayInBounds)
{
    // Four header bytes pass; 3 bytes still hold both cookie bytes, so only the size check fails;
    // 1 byte fails the cookie check too; a null pointer with a good size fails only the cookie.
    const std::vector<std::uint8_t> frame = PcpBytes("55 AA 00 01 3F FF 5A A5 FF");
    bool sizeOk = false;
    bool cookieOk = false;
    EXPECT_TRUE(pcpCheckHeader(frame.data(), 4, sizeOk, cookieOk));
    EXPECT_FALSE(pcpCheckHeader(frame.data(), 3, sizeOk, cookieOk));
    EXPECT_FALSE(sizeOk);
    EXPECT_TRUE(cookieOk);
    EXPECT_FALSE(pcpCheckHeader(frame.data(), 1, sizeOk, cookieOk));
    EXPECT_FALSE(cookieOk);
    EXPECT_FALSE(pcpCheckHeader(nullptr, 4, sizeOk, cookieOk));
    EXPECT_TRUE(sizeOk);
    EXPECT_FALSE(cookieOk);

    // Four bytes holding just the trailer match its cookie but fail the size check; 3 bytes are
    // too few for the cookie; null fails the cookie.
    EXPECT_TRUE(pcpCheckTrailer(frame.data(), frame.size(), sizeOk, cookieOk));
    EXPECT_FALSE(pcpCheckTrailer(frame.data() + 5, 4, sizeOk, cookieOk));
    EXPECT_FALSE(sizeOk);
    EXPECT_TRUE(cookieOk);
    EXPECT_FALSE(pcpCheckTrailer(frame.data(), 3, sizeOk, cookieOk));
    EXPECT_FALSE(cookieOk);
    EXPECT_FALSE(pcpCheckTrailer(nullptr, 9, sizeOk, cookieOk));
    EXPECT_FALSE(cookieOk);

    // pcpHeaderLength gives the length field only when 4 bytes with a correct start cookie are
    // present, and 0 otherwise.
    EXPECT_EQ(pcpHeaderLength(frame.data(), 4), 1);
    EXPECT_EQ(pcpHeaderLength(frame.data(), 3), 0);
    EXPECT_EQ(pcpHeaderLength(PcpBytes("55 AB 00 01").data(), 4), 0);
}

TEST_F(PcpFrameTest, ReceivedHeaderPreparesPlaceholders)
{
    // A received header announcing 5 bytes yields a 13-byte frame: 3F in the code position, four
    // DE fill bytes for the rest of the 5, then the trailer; Body is those 5 bytes plus the
    // trailer, 9.
    const std::vector<std::uint8_t> header = PcpBytes("55 AA 00 05");
    CommandBuffer frame(header.data(), header.size());
    EXPECT_EQ(frame.HeaderLength(), 5);
    EXPECT_NE(frame.CorrelationId(), 0u);
    EXPECT_EQ(PcpHex(frame.Frame()), "55 AA 00 05 3F DE DE DE DE FF 5A A5 FF");
    EXPECT_EQ(frame.Body().size(), 9u);
}

TEST_F(PcpFrameTest, ReceivedFrameChecks)
{
    // The code byte decides codeOk: 41, 4B and the command-only 30 pass, while 80 and EE fail. A
    // wrong byte at either end fails cookiesOk, and valid needs all four flags.
    const struct {
        const char* what;
        const char* wire;
        FrameFlags expected;
    } cases[] = {
        {"good event", "55 AA 00 01 41 FF 5A A5 FF", {true, true, true, true, true}},
        {"time event has no name but is valid", "55 AA 00 01 4B FF 5A A5 FF", {true, true, true, true, true}},
        {"command-only code", "55 AA 00 01 30 FF 5A A5 FF", {true, true, true, true, true}},
        {"code valid nowhere", "55 AA 00 01 80 FF 5A A5 FF", {true, true, true, false, false}},
        {"invalid marker", "55 AA 00 01 EE FF 5A A5 FF", {true, true, true, false, false}},
        {"bad end cookie", "55 AA 00 01 41 FF 5A A5 FE", {true, false, true, true, false}},
        {"bad start cookie", "55 AB 00 01 41 FF 5A A5 FF", {true, false, true, true, false}},
        // A zero length makes the receiver read only the next 4 bytes into a buffer of 0xEE.
        {"zero length", "55 AA 00 00 FF 5A A5 FF", {true, false, true, true, false}},
    };
    for (const auto& c : cases) {
        auto frame = PcpReceive(PcpBytes(c.wire));
        const FrameFlags got = Check(*frame);
        EXPECT_EQ(got.headerSizeOk, c.expected.headerSizeOk) << c.what;
        EXPECT_EQ(got.cookiesOk, c.expected.cookiesOk) << c.what;
        EXPECT_EQ(got.trailerSizeOk, c.expected.trailerSizeOk) << c.what;
        EXPECT_EQ(got.codeOk, c.expected.codeOk) << c.what;
        EXPECT_EQ(got.valid, c.expected.valid) << c.what;
    }
}

TEST_F(PcpFrameTest, BadHeaderGivesNineInvalidBytes)
{
    // A zero length, a wrong second cookie byte or swapped cookie bytes each give 9 bytes of EE,
    // HeaderLength 0, and a Body of only the 4 trailer positions.
    for (const char* header : {"55 AA 00 00", "55 AB 00 05", "AA 55 00 05"}) {
        const std::vector<std::uint8_t> bytes = PcpBytes(header);
        CommandBuffer frame(bytes.data(), bytes.size());
        EXPECT_EQ(PcpHex(frame.Frame()), "EE EE EE EE EE EE EE EE EE") << header;
        EXPECT_EQ(frame.HeaderLength(), 0) << header;
        EXPECT_EQ(frame.Body().size(), 4u) << header;
    }
    // After the rejected zero-length header, the receiver reads the next 4 wire bytes into
    // positions 4 to 7 of that EE frame. The trailer therefore lands one place early and the last
    // byte stays EE.
    auto zeroLength = PcpReceive(PcpBytes("55 AA 00 00 FF 5A A5 FF"));
    EXPECT_EQ(PcpHex(zeroLength->Frame()), "EE EE EE EE FF 5A A5 FF EE");
}

}  // namespace
