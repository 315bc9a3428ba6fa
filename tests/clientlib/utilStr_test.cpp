/*
 * Tests the C string and memory helpers and host resolution. Comparisons sort null before any
 * string and compare bytes as signed values, and the no-case forms fold only ASCII letters. The
 * tokenizer keeps its position in a caller-held cursor, so separate walks can interleave. Also
 * covered are blank collapsing, bounded duplication, byte search, comparison and checksum, and
 * resolving names into network-order IPv4 addresses, also from several threads at once.
 */
#include "clientlib/utilStr.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The expected value is exactly -1, 0 or 1, so the comparisons must return a normalized sign.
struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(UtilStrCmp, OrdersNullsAndSignedBytes)
{
    // Null sorts before even the empty string; "a" sorts after "A" because 0x61 is above 0x41.
    const CompareCase cases[] = {
        {nullptr, "", -1},
        {"", nullptr, 1},
        {nullptr, nullptr, 0},
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        // Bytes compare signed, so 0x80 sorts before letters.
        {"\x80", "A", -1},
        {"A", "\xff", 1},
        {"a", "A", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utilStrCmp(c.a, c.b), c.expected) << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
}

TEST(UtilStrICmp, FoldsOnlyAsciiLetters)
{
    // Unfolded high bytes compare signed: 0xe9 is -23 and 0xc9 is -55, so the first string sorts
    // after the second.
    const CompareCase cases[] = {
        {"Hello", "hELLO", 0}, {"abc", "ABD", -1},
        {"abcd", "ABC", 1},    {"[", "a", 1},  // '[' sorts after 'A' once 'a' is folded to upper case
        {"\xe9", "\xc9", 1},                   // bytes above 0x7f are not letters here
    };
    for (const auto& c : cases)
        EXPECT_EQ(utilStrICmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // At most n characters are compared: 11 covers "HELLO world" exactly, so the trailing "!" is
    // never reached, while n = 4 reaches "X" against "Y".
    EXPECT_EQ(utilStrNICmp("HELLO world", "hello WORLD!", 11), 0);
    EXPECT_EQ(utilStrNICmp("abcX", "ABCY", 3), 0);
    EXPECT_EQ(utilStrNICmp("abcX", "ABCY", 4), -1);
}

std::vector<std::string> Tokens(const char* text, const char* delimiters)
{
    // The walk works in a writable copy, and each returned token is read as a C string inside it.
    std::string copy = text;
    std::vector<std::string> tokens;
    char* cursor = nullptr;
    // Only the first call passes the text; later calls pass null and continue from the cursor.
    for (char* t = utilStrTok(copy.data(), delimiters, &cursor); t != nullptr;
         t = utilStrTok(nullptr, delimiters, &cursor))
        tokens.push_back(t);
    return tokens;
}

TEST(UtilStrTok, SplitsAtAnyDelimiterRun)
{
    // Runs of delimiters, leading or trailing, yield no empty tokens; text without a delimiter is
    // one token, and empty text gives none.
    EXPECT_EQ(Tokens("a,b;;c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Tokens(";;lead and trail;;", ";"), (std::vector<std::string>{"lead and trail"}));
    EXPECT_EQ(Tokens("single", ","), (std::vector<std::string>{"single"}));
    EXPECT_TRUE(Tokens("", ",").empty());
}

TEST(UtilStrTok, OnlyDelimitersGiveNullAndCursorAtEnd)
{
    char text[] = " ,, ";
    char* cursor = nullptr;
    EXPECT_EQ(utilStrTok(text, ", ", &cursor), nullptr);
    // Having skipped all four delimiters, the cursor rests on the terminator, so the next call
    // also returns null.
    EXPECT_EQ(cursor, text + 4);
    EXPECT_EQ(utilStrTok(nullptr, ", ", &cursor), nullptr);
}

TEST(UtilStrTok, TwoWalksInterleaveWithoutDisturbingEachOther)
{
    char outer[] = "a b c";
    char inner[] = "1,2";
    char *outerCursor = nullptr, *innerCursor = nullptr;
    std::string seen;
    for (char* o = utilStrTok(outer, " ", &outerCursor); o; o = utilStrTok(nullptr, " ", &outerCursor)) {
        seen += o;
        if (inner[0] != '\0') {
            // Trace: "a" starts the inner walk with "1", "b" continues it with "2", and at "c" it
            // is exhausted and "-" is added, giving "a1b2c-".
            char* i = utilStrTok(seen.size() == 1 ? inner : nullptr, ",", &innerCursor);
            seen += i ? i : "-";
        }
    }
    EXPECT_EQ(seen, "a1b2c-");
}

TEST(UtilCollapseSpaces, CollapsesRunsAndTrims)
{
    struct Case {
        const char* source;
        int size;
        const char* expected;
        size_t stoppedAt;
    };
    // The return value points at the first source character not consumed: the source length when
    // all is read, or 6 for "abc   def", just past the blank run; tabs and newlines count as
    // blanks, and size 0 means no limit.
    const Case cases[] = {
        {"  a \t b\n\nc  ", 0, "a b c", 12},
        {"no-space", 0, "no-space", 8},
        {"abc   def", 5, "abc", 6},  // four places: the fourth is a blank, dropped at the end
        {"   ", 0, "", 3},
    };
    for (const auto& c : cases) {
        char out[64];
        const char* stop = utilCollapseSpaces(out, c.source, c.size);
        EXPECT_STREQ(out, c.expected) << c.source;
        EXPECT_EQ(static_cast<size_t>(stop - c.source), c.stoppedAt) << c.source;
    }
}

TEST(UtilStrNDup, CopiesAtMostNAndRefusesEmpty)
{
    // A count of 0 copies the whole string; empty or null input gives null, and results are
    // released with free.
    char* part = utilStrNDup("abcdef", 3);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "abc");
    free(part);
    char* whole = utilStrNDup("abcdef", 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole, "abcdef");
    free(whole);
    EXPECT_EQ(utilStrNDup("", 0), nullptr);
    EXPECT_EQ(utilStrNDup(nullptr, 3), nullptr);
    EXPECT_EQ(utilStrDup(nullptr), nullptr);
}

TEST(UtilMemHelpers, FindCompareAndChecksum)
{
    const unsigned char bytes[] = {1, 2, 3, 2, 1};
    // The searches return the index of the first or last match, or the length 5 when the byte is
    // absent.
    EXPECT_EQ(utilMemFindByte(bytes, 5, 2), 1);
    EXPECT_EQ(utilMemFindByteRev(bytes, 5, 2), 3);
    EXPECT_EQ(utilMemFindByte(bytes, 5, 9), 5);
    EXPECT_EQ(utilMemFindByteRev(bytes, 5, 9), 5);
    const unsigned char other[] = {1, 2, 3, 2, 0};
    // Differs sees the last byte change; Equals compares only the first 4 bytes, which match.
    EXPECT_EQ(utilMemDiffers(bytes, 5, other), 1);
    EXPECT_EQ(utilMemEquals(bytes, 4, other), 1);
    // The checksum adds the byte sum (1+2+3+2+1 = 9) and the length 5 to 0xA5A5A5A5; a null buffer
    // or a negative length gives 0.
    EXPECT_EQ(utilChecksum(bytes, 5), 0xA5A5A5A5u + 9 + 5);
    EXPECT_EQ(utilChecksum(nullptr, 5), 0u);
    EXPECT_EQ(utilChecksum(bytes, -1), 0u);
}

std::string Dotted(uint32_t networkOrder)
{
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

TEST(UtilResolveHost, ReadsDottedAddressesAndLocalNames)
{
    uint32_t address = 0;
    ASSERT_EQ(utilResolveHost("127.0.0.7", &address), 0);
    EXPECT_EQ(Dotted(address), "127.0.0.7");
    ASSERT_EQ(utilResolveHost("255.255.255.255", &address), 0);
    EXPECT_EQ(address, 0xFFFFFFFFu);
    ASSERT_EQ(utilResolveHost("localhost", &address), 0);
    // Only the "127." prefix is required of the loopback answer; rfind from position 0 is a prefix
    // test.
    EXPECT_EQ(Dotted(address).rfind("127.", 0), 0u);

    EXPECT_EQ(utilResolveHost("", &address), -1);
    EXPECT_EQ(utilResolveHost(nullptr, &address), -1);
    EXPECT_EQ(utilResolveHost("127.0.0.7", nullptr), -1);
}

TEST(UtilResolveHost, ThreadsResolveAtTheSameTime)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            const std::string expected = "127.0.0." + std::to_string(t + 2);
            for (int k = 0; k < 200; ++k) {
                uint32_t numeric = 0, named = 0;
                if (utilResolveHost(expected.c_str(), &numeric) != 0 || Dotted(numeric) != expected)
                    ++wrong;
                if (utilResolveHost("localhost", &named) != 0 || (ntohl(named) >> 24) != 127)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
