/*
 * Tests the one-line text form of a call history record. FormatHistCallLine writes seven
 * comma-separated fields, ParseHistCallLine reads them back, and HistCallLineId reads the leading
 * id. Call builds a record with a fixed start, duration and flags so each test varies only what it
 * checks. The cases cover quoting, control characters, times beyond 32 bits, atol-like number
 * reading with clamping, and lines with a wrong field count.
 */
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallLine.h"

#include <gtest/gtest.h>

namespace {

HCStore::HCall Call(std::int32_t id, std::string name, std::string number)
{
    HCStore::HCall c;
    c.id = id;
    c.name = std::move(name);
    c.number = std::move(number);
    c.start = 600;
    c.duration = 95;
    c.outbound = 1;
    c.answered = true;
    return c;
}

TEST(HistCallLine, FormatsSevenFields)
{
    // An empty name is written as nothing between two commas, and answered true as 1.
    EXPECT_EQ(FormatHistCallLine(Call(7, "", "201")), "7,,201,600,95,1,1");
    HCStore::HCall negative = Call(-3, "Ann", "1");
    negative.start = -20;
    negative.outbound = 0;
    negative.answered = false;
    negative.duration = 0;
    EXPECT_EQ(FormatHistCallLine(negative), "-3,Ann,1,-20,0,0,0");
}

TEST(HistCallLine, NamesRoundTripAndStayOneLine)
{
    struct Case {
        const char* name;
        const char* number;
        const char* line;
        const char* storedName;
        const char* storedNumber;
    } const cases[] = {
        {"Smith, John", "201", "1,\"Smith, John\",201,600,95,1,1", "Smith, John", "201"},
        {"Say \"hi\", Jo", "2\"0", "1,\"Say \"\"hi\"\", Jo\",\"2\"\"0\",600,95,1,1", "Say \"hi\", Jo", "2\"0"},
        {"Line\nfeed", "20\r\n1", "1,Line feed,20  1,600,95,1,1", "Line feed", "20  1"},
        {"Tab\tbell\x07 del\x7f", "", "1,Tab bell  del ,,600,95,1,1", "Tab bell  del ", ""},
        {"Zoë", "+41", "1,Zoë,+41,600,95,1,1", "Zoë", "+41"},
    };
    // A field holding a comma or quote is quoted with inner quotes doubled; each control
    // character, CR, LF, tab, bell and DEL included, becomes one space, so "20\r\n1" becomes "20
    // 1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = FormatHistCallLine(Call(1, c.name, c.number));
        EXPECT_EQ(line, c.line);
        const auto back = ParseHistCallLine(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, c.storedName);
        EXPECT_EQ(back->number, c.storedNumber);
        // StoredHistCall gives the record as it comes back, so the whole round trip is compared,
        // not just the two strings.
        EXPECT_EQ(*back, StoredHistCall(Call(1, c.name, c.number)));
    }
}

TEST(HistCallLine, TimesAfter2038RoundTrip)
{
    HCStore::HCall late = Call(3, "Ann", "201");
    late.start = 4102444800;  // 2100-01-01
    // Both values exceed the signed 32-bit range and must survive as decimal text.
    late.duration = 3000000000;
    EXPECT_EQ(FormatHistCallLine(late), "3,Ann,201,4102444800,3000000000,1,1");
    EXPECT_EQ(ParseHistCallLine(FormatHistCallLine(late)), late);
}

TEST(HistCallLine, ReadsNumbersLikeAtolWithinLimits)
{
    struct Case {
        const char* line;
        std::int32_t id;
        std::int64_t start;
        std::int64_t duration;
        std::uint8_t outbound;
        bool answered;
    } const cases[] = {
        {"12,a,b,100,0,1,1", 12, 100, 0, 1, true},
        {" 12x,a,b,abc,0,0,0", 12, 0, 0, 0, false},
        // Times after 2038 are kept: the file holds decimal text.
        {"2147483647,a,b,99999999999,4294967296,257,2", kMaxStoredHistCallId, 99999999999, 4294967296, 1, true},
        {"-99999999999,a,b,-99999999999,0,-1,0", INT32_MIN, -99999999999, 0, 255, false},
        {"1,a,b,99999999999999999999,0,0,0", 1, INT64_MAX, 0, 0, false},
        // A call has no negative length, whatever an earlier version measured across a clock step.
        {"4,a,b,1700000000,-7192,0,1", 4, 1700000000, 0, 0, true},
    };
    // Numbers read like atol: " 12x" gives 12 and "abc" gives 0. Out-of-range values clamp, the id
    // to kMaxStoredHistCallId or INT32_MIN and the start to INT64_MAX. outbound wraps to 8 bits,
    // so 257 gives 1 and -1 gives 255, any nonzero answered is true, and a negative duration
    // becomes 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto call = ParseHistCallLine(c.line);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->id, c.id);
        EXPECT_EQ(call->start, c.start);
        EXPECT_EQ(call->duration, c.duration);
        EXPECT_EQ(call->outbound, c.outbound);
        EXPECT_EQ(call->answered, c.answered);
    }
}

TEST(HistCallLine, OtherFieldCountsAreNoRecord)
{
    // A missing seventh field, a trailing empty eighth and a quoted comma that leaves six fields
    // are all rejected.
    for (const char* line : {"", "1,a,b,1,1,1", "1,a,b,1,1,1,1,", "1,\"a,b\",1,1,1,1"}) {
        EXPECT_FALSE(ParseHistCallLine(line)) << line;
    }
    // HistCallLineId gives nothing for an empty line and 0 for a non-numeric start, and clamps a
    // large id to kMaxStoredHistCallId.
    EXPECT_FALSE(HistCallLineId(""));
    EXPECT_EQ(HistCallLineId("41"), 41);
    EXPECT_EQ(HistCallLineId("junk,1"), 0);
    EXPECT_EQ(HistCallLineId("5000000000,x"), kMaxStoredHistCallId);
}

}  // namespace
