/*
 * Checks the string helpers against tables of inputs and expected outputs. They cover tokenizing
 * on a set of delimiters, splitting on one character, trimming leading blanks, writing 32-bit
 * numbers in a radix, converting hex both ways, and the guards for null C strings. Each
 * table-driven case seeds its output with a stale value, so a pass also shows that the helper
 * replaces the output rather than appending to it.
 */
#include "pc_clients/common/utilities/StringUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

struct TokenizeCase {
    std::string text;
    const char* delimiters;
    Strings tokens;
};

TEST(StringUtilsTest, TokenizeSkipsRunsOfDelimitersAndNeverGivesEmptyTokens)
{
    // A null delimiter set is expected to mean whitespace, since space, tab and newline all
    // separate tokens in the first cases. An explicit "," keeps the space in "a b" inside one
    // token.
    const TokenizeCase cases[] = {
        {"", nullptr, {}},
        {" \t\n", nullptr, {}},
        {"a  b\n", nullptr, {"a", "b"}},
        {"\t lead and trail \n", nullptr, {"lead", "and", "trail"}},
        {"single", nullptr, {"single"}},
        {",a,,b,", ",", {"a", "b"}},
        {"a b", ",", {"a b"}},
        {"x;y,z", ";,", {"x", "y", "z"}},
    };
    for (const TokenizeCase& c : cases) {
        // The "stale" seed shows that tokenize clears its output first: an empty text must leave
        // the output empty, not still holding the seed.
        Strings out{"stale"};
        tokenize(c.text, c.delimiters, out);
        EXPECT_EQ(out, c.tokens) << "text [" << c.text << "]";
    }
}

TEST(StringUtilsTest, SplitAtCharKeepsEmptyPieces)
{
    // Each separator adds one piece, so a lone "," gives two empty pieces. The empty text, though,
    // gives no pieces rather than one empty piece.
    const std::pair<std::string, Strings> cases[] = {
        {"", {}}, {"a,,b", {"a", "", "b"}}, {",", {"", ""}}, {"a,", {"a", ""}}, {",a", {"", "a"}}, {"abc", {"abc"}},
    };
    for (const auto& [text, pieces] : cases) {
        Strings out{"stale"};
        splitAtChar(text, ',', out);
        EXPECT_EQ(out, pieces) << "text [" << text << "]";
    }
}

TEST(StringUtilsTest, TrimLeadingBlanksDropsBlanksAndTabsOnlyAtTheStart)
{
    EXPECT_EQ(trimLeadingBlanks(" \tx "), "x ");
    // A text made only of blanks comes back unchanged rather than trimmed to nothing.
    EXPECT_EQ(trimLeadingBlanks("  "), "  ");
    EXPECT_EQ(trimLeadingBlanks(""), "");
    EXPECT_EQ(trimLeadingBlanks("\nx"), "\nx");
}

TEST(StringUtilsTest, NumberTextsInEveryRadix)
{
    struct Case {
        std::int32_t value;
        int radix;
        const char* text;
    };
    // Negative values in a radix other than 10 are expected as their 32-bit two's complement: -255
    // in radix 16 is ffffff01, and -1 in radix 2 is 32 ones. A radix of 1 or 37, like 0 for the
    // unsigned form, gives the text "not a number".
    const Case signedCases[] = {
        {-255, 10, "-255"},
        {-255, 16, "ffffff01"},
        {255, 16, "ff"},
        {0, 10, "0"},
        {5, 2, "101"},
        {35, 36, "z"},
        {INT32_MIN, 10, "-2147483648"},
        {INT32_MAX, 10, "2147483647"},
        {-1, 2, "11111111111111111111111111111111"},
        {5, 1, "not a number"},
        {5, 37, "not a number"},
    };
    for (const Case& c : signedCases) {
        EXPECT_EQ(longToString(c.value, c.radix), c.text) << c.value << " radix " << c.radix;
    }
    EXPECT_EQ(ulongToString(4294967295u, 10), "4294967295");
    EXPECT_EQ(ulongToString(4294967295u, 16), "ffffffff");
    EXPECT_EQ(ulongToString(7, 0), "not a number");
}

TEST(StringUtilsTest, HexRoundTripAndRefusals)
{
    const std::uint8_t bytes[] = {0x00, 0xAB};
    std::string hex = "stale";
    EXPECT_TRUE(bytesToHex(bytes, 2, hex));
    EXPECT_EQ(hex, "00AB");

    // out is one byte longer than the count converted, so out[2] keeping 0x33 shows that
    // hexToBytes writes exactly count bytes. It accepts lower-case digits, while bytesToHex writes
    // upper case.
    std::uint8_t out[3] = {0x11, 0x22, 0x33};
    EXPECT_TRUE(hexToBytes("00ab", out, 2));
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xAB);
    EXPECT_EQ(out[2], 0x33);

    // The count must be half the length (rounded down); a non-hex pair leaves out untouched.
    const std::uint8_t before[3] = {0x11, 0x22, 0x33};
    std::copy(before, before + 3, out);
    EXPECT_FALSE(hexToBytes("00ab", out, 3));
    EXPECT_FALSE(hexToBytes("00zz", out, 2));
    EXPECT_TRUE(std::equal(out, out + 3, before));
    // With three digits and a count of one, 3 / 2 rounds down to 1, so the trailing "0" is
    // ignored.
    EXPECT_TRUE(hexToBytes("7F0", out, 1));
    EXPECT_EQ(out[0], 0x7F);
}

TEST(StringUtilsTest, CStringGuardsAndCopies)
{
    EXPECT_STREQ(safeCStr(nullptr), "");
    const char* text = "abc";
    EXPECT_EQ(safeCStr(text), text);

    std::string out = "stale";
    EXPECT_FALSE(assignCStr(nullptr, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(assignCStr("xy", out));
    EXPECT_EQ(out, "xy");

    // The results are freed with delete[] through unique_ptr<char[]>. Null yields an empty string
    // rather than null, and a real text yields a distinct copy.
    const std::unique_ptr<char[]> empty(dupCString(nullptr));
    EXPECT_STREQ(empty.get(), "");
    const std::unique_ptr<char[]> copy(dupCString(text));
    EXPECT_STREQ(copy.get(), "abc");
    EXPECT_NE(copy.get(), text);
}

}  // namespace
