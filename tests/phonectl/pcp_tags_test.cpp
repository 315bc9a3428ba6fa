/*
 * Parses tags out of received frames with ExtractTags and checks which tags are kept or skipped,
 * where parsing stops, and the log lines this produces. It also tests the helpers that read a tag
 * preamble and write a tag. On the wire each tag is an id byte, a two-byte length and its data.
 * Further cases pin how each tag kind converts to text, number, bytes and bool, and which bad
 * inputs the received-tag constructors refuse with PCPTagDataExc.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPTag.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PcpLogTest.h"

namespace {

using PcpTagTest = PcpLogTest;

// Renders each tag as id=text so a whole list compares in one expectation; every entry must be
// non-null.
std::vector<std::string> Describe(const TagPtrVec& tags)
{
    std::vector<std::string> described;
    for (const TagPtr& tag : tags) {
        described.push_back(std::to_string(tag->Id()) + "=" + tag->AsString());
    }
    return described;
}

TEST_F(PcpTagTest, ExtractionReadsSkipsAndStops)
{
    // consumed counts the bytes ExtractTags walked. A string ends at its NUL even when its length
    // says more, so "02 00 07 61 62 00 …" reads "ab" and starts the next tag right after the NUL,
    // 10 bytes in all. A 32-bit tag of 1, 2 or 4 bytes is read most significant byte first ("01
    // 02" gives 0x102); one of 3 bytes fails.
    const struct {
        const char* what;
        const char* tagBytes;
        bool ok;
        std::vector<std::string> tags;
        std::size_t consumed;
    } cases[] = {
        {"no tags", "", true, {}, 0},
        {"string", "02 00 03 61 62 00", true, {"2=ab"}, 6},
        {"next tag starts after the text's NUL", "02 00 07 61 62 00 01 00 01 05", true, {"2=ab", "1=0x5"}, 10},
        {"string without NUL", "02 00 02 61 62", false, {}, 0},
        {"32-bit of 4 bytes", "01 00 04 12 34 56 78", true, {"1=0x12345678"}, 7},
        {"32-bit of 2 bytes", "01 00 02 01 02", true, {"1=0x102"}, 5},
        {"32-bit of 1 byte", "07 00 01 FF", true, {"7=0xff"}, 4},
        {"32-bit of 3 bytes", "01 00 03 01 02 03", false, {}, 0},
        {"byte array", "20 00 02 05 AB", true, {"32=0x05..ab.."}, 5},
        {"unknown id is skipped", "26 00 02 AA BB 01 00 04 00 00 00 2A", true, {"1=0x2a"}, 12},
        {"id without a kind stops", "14 00 01 00 01 00 04 00 00 00 01", false, {}, 4},
        {"trailing tag without data is ignored", "01 00 04 00 00 00 01 05 00 00", true, {"1=0x1"}, 7},
        {"tag without data before another stops", "05 00 00 01 00 04 00 00 00 01", false, {}, 0},
        {"length past the frame stops", "01 00 09 00 00 00 01", false, {}, 0},
        {"tags before a failure stay", "01 00 04 00 00 00 07 02 00 02 61 62", false, {"1=0x7"}, 7},
        {"fewer than 4 bytes are not a tag", "01 00 01", true, {}, 0},
    };
    // An unknown id 0x26 is skipped along with its data. An id 0x14 with no kind counts its own 4
    // bytes and then fails. Tags read before a failure stay in the list.
    for (const auto& c : cases) {
        auto frame = PcpReceive(PcpWrap(0x46, PcpBytes(c.tagBytes)));
        ASSERT_TRUE(frame->IsValidFrame()) << c.what;
        // ok starts as the opposite of the expected value, so each case proves that ExtractTags
        // wrote it.
        bool ok = !c.ok;
        const std::size_t consumed = frame->ExtractTags(ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(Describe(frame->Tags()), c.tags) << c.what;
        EXPECT_EQ(consumed, c.consumed) << c.what;
    }
}

TEST_F(PcpTagTest, ExtractingAgainReplacesTheList)
{
    auto frame = PcpReceive(PcpWrap(0x46, PcpBytes("01 00 01 05")));
    bool ok = false;
    // A second extraction replaces the first list instead of appending to it, leaving one tag.
    frame->ExtractTags(ok);
    frame->ExtractTags(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Describe(frame->Tags()), std::vector<std::string>{"1=0x5"});
}

TEST_F(PcpTagTest, ExtractionLogLines)
{
    // The four frames hold an unknown id, an id without a kind, a 3-byte 32-bit tag and a length
    // running past the frame, giving the messages below.
    const char* frames[] = {"26 00 02 AA BB", "14 00 01 00", "01 00 03 01 02 03", "01 00 09 00 00 00 01"};
    for (const char* tagBytes : frames) {
        bool ok = false;
        PcpReceive(PcpWrap(0x46, PcpBytes(tagBytes)))->ExtractTags(ok);
    }
    EXPECT_TRUE(Logged("Info", "PCPTag::GetDataPointerAndSize() found an unknown TAG 0x26\r\n"));
    EXPECT_TRUE(Logged("Info", "Skipping invalid (possibly a new PCP) tag\r\n"));
    EXPECT_TRUE(Logged("Error", "Could not generate unrecognized tag 14\r\n"));
    EXPECT_TRUE(
        Logged("Error", "Could not generate tag error[PCP tag data error: buffer size or format unacceptable]\r\n"));
    EXPECT_TRUE(Logged("Error", "PCPTag::GetDataPointerAndSize() failed: buffer too small for data\r\n"));
}

TEST_F(PcpTagTest, PreambleReaderStaysInBounds)
{
    const std::vector<std::uint8_t> bytes = PcpBytes("22 00 02 41 00");
    std::uint16_t length = 7;
    std::uint8_t id = 0;
    // The returned pointer lies past the 3-byte preamble. With only 4 bytes the 2 announced data
    // bytes do not fit, so the call returns null and resets length to 0 and id to 0xEE.
    EXPECT_EQ(PCPTag::GetDataPointerAndSize(bytes.data(), bytes.size(), length, id), bytes.data() + 3);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(id, 0x22);

    EXPECT_EQ(PCPTag::GetDataPointerAndSize(bytes.data(), 4, length, id), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(id, 0xEE);
    EXPECT_EQ(PCPTag::GetDataPointerAndSize(bytes.data(), 2, length, id), nullptr);
    EXPECT_EQ(PCPTag::GetDataPointerAndSize(nullptr, 5, length, id), nullptr);
    EXPECT_TRUE(Logged("Error", "PCPTag::GetDataPointerAndSize() failed:  buffer too small for preamble\r\n"));
}

TEST_F(PcpTagTest, WritingATagNeedsRoomForAllOfIt)
{
    const TagPtr tag = TagGenerator().MakeStringTag(2, "ab");
    std::vector<std::uint8_t> space(6, 0xDE);
    // "ab" needs 3 preamble bytes + 3 with the NUL = 6. With room for 5 nothing is written and 0
    // is returned; with 6 the whole tag is written and 6 is returned.
    EXPECT_EQ(PCPTag::AddTagToBuffer(*tag, space.data(), 5), 0u);
    EXPECT_EQ(PcpHex(space), "DE DE DE DE DE DE");
    EXPECT_TRUE(Logged("Error", "PCPTag::AddTagToBuffer() failed:  buffer too small for tag size\r\n"));
    EXPECT_EQ(PCPTag::AddTagToBuffer(*tag, space.data(), 6), 6u);
    EXPECT_EQ(PcpHex(space), "02 00 03 61 62 00");
    EXPECT_EQ(PCPTag::AddTagToBuffer(*tag, nullptr, 6), 0u);
    EXPECT_EQ(pcpTagTotalSize(*tag), 6u);
}

TEST_F(PcpTagTest, MakeTagWithoutDataGivesNothingAndLogsNothing)
{
    const std::uint8_t data[] = {1};
    std::size_t consumed = 9;
    bool skip = true;
    // Null data gives no tag and sets consumed to 0 and skip to false; a size of 0 also gives no
    // tag, and neither call logs.
    EXPECT_EQ(TagGenerator().MakeTag(1, nullptr, 1, consumed, skip), nullptr);
    EXPECT_EQ(consumed, 0u);
    EXPECT_FALSE(skip);
    EXPECT_EQ(TagGenerator().MakeTag(1, data, 0, consumed, skip), nullptr);
    EXPECT_EQ(LogText(), "");
}

TEST_F(PcpTagTest, ValueConversions)
{
    const TagGenerator make;
    const std::uint8_t bytes[] = {0x05, 0xAB, 0x00, 0x01, 0x02};
    // Numeric views read stored bytes least significant first. The 32-bit value's AsBytes reverses
    // its wire order, "12345" reads as 0x34333231 from its first four bytes, and "ab" reads as
    // 0x6261. An empty string's bytes are {0}, and AsBool is false where the value is zero.
    const struct {
        const char* what;
        TagPtr tag;
        std::string asString;
        std::uint32_t asULong;
        std::vector<std::uint8_t> asBytes;
        bool asBool;
    } cases[] = {
        {"32-bit", make.MakeULongTag(1, 0x12345678), "0x12345678", 0x12345678, {0x78, 0x56, 0x34, 0x12}, true},
        {"32-bit zero", make.MakeULongTag(1, 0), "0x0", 0, {0, 0, 0, 0}, false},
        {"32-bit top bit", make.MakeULongTag(1, 0xFFFFFFFE), "0xfffffffe", 0xFFFFFFFE, {0xFE, 0xFF, 0xFF, 0xFF}, true},
        {"string", make.MakeStringTag(2, "12345"), "12345", 0x34333231, {'1', '2', '3', '4', '5'}, true},
        {"short string", make.MakeStringTag(2, "ab"), "ab", 0x6261, {'a', 'b'}, true},
        {"empty string", make.MakeStringTag(2, ""), "", 0, {0}, false},
        {"byte array",
         make.MakeByteArrayTag(32, bytes, 5),
         "0x05..ab..0x00..0x01..0x02..",
         0x0100AB05,
         {0x05, 0xAB, 0x00, 0x01, 0x02},
         true},
        {"zero bytes", make.MakeByteArrayTag(32, bytes + 2, 1), "0x00..", 0, {0}, false},
        {"true", make.MakeBooleanTag(4, true), "69..", 0x69, {0x69}, true},
        {"false", make.MakeBooleanTag(4, false), "0x00..", 0, {0}, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.tag, nullptr) << c.what;
        EXPECT_EQ(c.tag->AsString(), c.asString) << c.what;
        EXPECT_EQ(c.tag->AsULong(), c.asULong) << c.what;
        EXPECT_EQ(c.tag->AsBytes(), c.asBytes) << c.what;
        EXPECT_EQ(c.tag->AsBool(), c.asBool) << c.what;
    }
}

TEST_F(PcpTagTest, ReceivedTagConstructorsRefuseBadData)
{
    const std::uint8_t ab[] = {'a', 'b', 'c', 'd'};
    // Null buffers, a string without its NUL and a 32-bit tag of 0 or 3 bytes each throw
    // PCPTagDataExc with exactly the message listed.
    const struct {
        const char* what;
        std::function<void()> build;
        const char* message;
    } cases[] = {
        {"string from null", [] { PCPStringTag(2, nullptr, 3); }, "null tag buffer"},
        {"32-bit from null", [] { PCPULongTag(1, nullptr, 4); }, "null tag buffer"},
        {"bytes from null", [] { PCPByteArrayTag(32, nullptr, 4); }, "null tag buffer"},
        {"string without NUL", [&] { PCPStringTag(2, ab, 2); }, "buffer size or format unacceptable"},
        {"32-bit of 0 bytes", [&] { PCPULongTag(1, ab, 0); }, "buffer size or format unacceptable"},
        {"32-bit of 3 bytes", [&] { PCPULongTag(1, ab, 3); }, "buffer size or format unacceptable"},
    };
    for (const auto& c : cases) {
        try {
            c.build();
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const PCPTagDataExc& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
    }
    // pcpTagDataErrorText adds the "PCP tag data error: " prefix and uses "unknown error" when the
    // message is empty.
    EXPECT_EQ(pcpTagDataErrorText(PCPTagDataExc("null tag buffer")), "PCP tag data error: null tag buffer");
    EXPECT_EQ(pcpTagDataErrorText(PCPTagDataExc("")), "PCP tag data error: unknown error");
}

}  // namespace
