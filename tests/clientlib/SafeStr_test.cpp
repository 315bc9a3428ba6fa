/*
 * Exercises SafeStr, a counted, growable byte buffer whose data, length and capacity fields the
 * tests read directly. Each object comes from Make and is owned by a unique_ptr whose deleter
 * calls SafeStr_free, and Content copies exactly length bytes because the data carries no NUL
 * unless one is appended. The tests cover the capacity chosen on creation and on growth, appends
 * of numbers, text and the object's own bytes, detaching the data, three-way comparison, prefix
 * and search queries, and in-place edits.
 */
#include "clientlib/SafeStr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct SafeStrDeleter {
    void operator()(SafeStr* s) const { SafeStr_free(s); }
};
using SafeStrPtr = std::unique_ptr<SafeStr, SafeStrDeleter>;

SafeStrPtr Make(const char* text, int capacity = 0) { return SafeStrPtr(SafeStr_new(text, capacity)); }

// Reads by length rather than up to a NUL, since the data is not terminated.
std::string Content(const SafeStr* s) { return std::string(s->data, static_cast<size_t>(s->length)); }

TEST(SafeStrNew, CapacityRules)
{
    // With no text and capacity 0 the capacity is 64, with text it is the text's length plus 64, a
    // positive capacity is used as given, and a negative one makes creation fail.
    auto empty = Make(nullptr);
    EXPECT_EQ(empty->capacity, 64);
    EXPECT_EQ(empty->length, 0);
    auto text = Make("hello");
    EXPECT_EQ(text->capacity, 5 + 64);
    EXPECT_EQ(Content(text.get()), "hello");
    auto sized = Make("hi", 10);
    EXPECT_EQ(sized->capacity, 10);
    EXPECT_EQ(SafeStr_new("x", -1), nullptr);
}

TEST(SafeStrGrowth, GrowsToNeedPlusEighthPlus64)
{
    auto s = Make(nullptr);
    std::string hundred(100, 'a');
    ASSERT_EQ(SafeStr_appendBytes(s.get(), hundred.data(), 100), 0);
    // Growth allocates need + need / 8 + 64 using integer division: 100 + 12 + 64 = 176.
    EXPECT_EQ(s->capacity, 100 + 12 + 64);

    // Appends that still fit keep the block.
    ASSERT_EQ(SafeStr_appendBytes(s.get(), hundred.data(), 76), 0);
    // 76 more bytes bring the length to exactly 176, which still fits.
    EXPECT_EQ(s->capacity, 176);
    ASSERT_EQ(SafeStr_appendChar(s.get(), 'b'), 0);
    // The next byte needs 177: 177 + 22 + 64 = 263.
    EXPECT_EQ(s->capacity, 177 + 22 + 64);

    ASSERT_EQ(SafeStr_reserve(s.get(), 1000), 0);
    // Reserving 1000 gives 1000 + 125 + 64 = 1189; a smaller reserve never shrinks the block.
    EXPECT_EQ(s->capacity, 1000 + 125 + 64);
    ASSERT_EQ(SafeStr_reserve(s.get(), 10), 0);
    EXPECT_EQ(s->capacity, 1189);
    EXPECT_EQ(Content(s.get()), std::string(176, 'a') + "b");
}

TEST(SafeStrGrowth, ImpossibleGrowthFailsWithContentUnchanged)
{
    auto s = Make("keep");
    // A reserve whose grown size cannot be represented fails and keeps the block, so the capacity
    // stays 4 + 64.
    EXPECT_EQ(SafeStr_reserve(s.get(), INT_MAX), -1);
    EXPECT_EQ(Content(s.get()), "keep");
    EXPECT_EQ(s->capacity, 68);
}

TEST(SafeStrAppend, NumbersTextsAndNul)
{
    auto s = Make("n=");
    SafeStr_appendInt(s.get(), -42);
    SafeStr_append(s.get(), ",u=");
    SafeStr_appendULong(s.get(), 4294967295UL);
    auto other = Make("!");
    SafeStr_appendSafeStr(s.get(), other.get());
    EXPECT_EQ(Content(s.get()), "n=-42,u=4294967295!");
    // No terminating NUL until one is appended.
    SafeStr_appendChar(s.get(), '\0');
    // The appended NUL counts in the length: 19 characters plus 1.
    EXPECT_EQ(s->length, 20);
    EXPECT_STREQ(s->data, "n=-42,u=4294967295!");

    EXPECT_EQ(SafeStr_appendBytes(s.get(), nullptr, 1), -1);
    EXPECT_EQ(SafeStr_appendBytes(s.get(), "x", -1), -1);
    EXPECT_EQ(SafeStr_append(nullptr, "x"), -1);
}

TEST(SafeStrAppend, OwnContentSurvivesGrowth)
{
    auto s = Make("abcdefgh", 8);
    // The capacity of 8 is already full, so appending the object to itself must grow while reading
    // its own data; the next append then takes three bytes from inside the grown block.
    ASSERT_EQ(SafeStr_appendSafeStr(s.get(), s.get()), 0);
    ASSERT_EQ(SafeStr_appendBytes(s.get(), s->data + 2, 3), 0);
    EXPECT_EQ(Content(s.get()), "abcdefghabcdefghcde");
}

TEST(SafeStrDetach, HandsOverNulTerminatedData)
{
    SafeStr* s = SafeStr_new("payload", 7);
    char* data = nullptr;
    int length = -1;
    // The caller gets the data NUL-terminated together with its length and releases it with
    // free(); s is not passed to SafeStr_free afterwards.
    ASSERT_EQ(SafeStr_detach(s, &data, &length), 0);
    EXPECT_STREQ(data, "payload");
    EXPECT_EQ(length, 7);
    free(data);
}

TEST(SafeStrCmp, ComparesContentWithText)
{
    struct Case {
        std::string content;
        const char* text;
        int expected;
    };
    // Results are exactly -1, 0 or 1; "\x80" sorts below "A", so bytes compare as signed char.
    const Case cases[] = {
        {"", "", 0},
        {"a", "", 1},
        {"", "a", -1},
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {std::string("abc\0", 4), "abc", 0},   // a final NUL ends the content
        {std::string("abc\0x", 5), "abc", 1},  // bytes after the NUL make it larger
        {std::string("ab\0", 3), "abc", -1},
        {"\x80", "A", -1},
    };
    for (const auto& c : cases) {
        auto s = Make(nullptr);
        SafeStr_appendBytes(s.get(), c.content.data(), static_cast<int>(c.content.size()));
        EXPECT_EQ(SafeStr_cmp(s.get(), c.text), c.expected)
            << "content length " << c.content.size() << " vs " << c.text;
    }
}

TEST(SafeStrQueries, PrefixesCaseAndSearch)
{
    auto s = Make("Content-Length: 12");
    EXPECT_EQ(SafeStr_startsWith(s.get(), "Content-"), 1);
    EXPECT_EQ(SafeStr_startsWith(s.get(), "content-"), 0);
    EXPECT_EQ(SafeStr_startsWithNoCase(s.get(), "content-LENGTH"), 1);
    EXPECT_EQ(SafeStr_startsWith(s.get(), "Content-Length: 12"), 1);
    EXPECT_EQ(SafeStr_startsWith(s.get(), "Content-Length: 123"), 0);
    EXPECT_EQ(SafeStr_equalsNoCase(s.get(), "CONTENT-length: 12"), 1);
    EXPECT_EQ(SafeStr_equalsNoCase(s.get(), "CONTENT-length: 1"), 0);
    // Only the first 8 bytes, "Content-", are compared; at 9, 'L' against 'T' gives -1.
    EXPECT_EQ(SafeStr_ncmp(s.get(), "Content-Type", 8), 0);
    EXPECT_EQ(SafeStr_ncmp(s.get(), "Content-Type", 9), -1);
    // Offsets count from zero: the first 'e' is at 4 and the last at 9, and searching from 5 skips
    // the first.
    EXPECT_EQ(SafeStr_findChar(s.get(), 'e'), 4);
    EXPECT_EQ(SafeStr_findCharRev(s.get(), 'e'), 9);
    EXPECT_EQ(SafeStr_findCharFrom(s.get(), 'e', 5), 9);
    EXPECT_EQ(SafeStr_findChar(s.get(), '#'), -1);
}

TEST(SafeStrEdits, TruncateDropStripSetAssign)
{
    auto s = Make("   value");
    SafeStr_stripLeading(s.get(), ' ');
    EXPECT_EQ(Content(s.get()), "value");
    SafeStr_truncate(s.get(), 3);
    EXPECT_EQ(Content(s.get()), "val");
    SafeStr_truncate(s.get(), 10);  // never grows
    EXPECT_EQ(Content(s.get()), "val");
    SafeStr_dropFront(s.get(), 1);
    EXPECT_EQ(Content(s.get()), "al");
    EXPECT_EQ(SafeStr_setChar(s.get(), 0, 'A'), 0);
    // Index 2 equals the length, so it is refused.
    EXPECT_EQ(SafeStr_setChar(s.get(), 2, 'x'), -1);
    EXPECT_EQ(Content(s.get()), "Al");
    // Dropping more than the length empties the content.
    SafeStr_dropFront(s.get(), 5);
    EXPECT_EQ(s->length, 0);
    SafeStr_assign(s.get(), "replaced");
    EXPECT_EQ(Content(s.get()), "replaced");
    SafeStr_assign(s.get(), nullptr);
    EXPECT_EQ(s->length, 0);

    auto source = Make("copied");
    SafeStr_assignSafeStr(s.get(), source.get());
    SafeStrPtr clone(SafeStr_clone(s.get()));
    EXPECT_EQ(Content(clone.get()), "copied");
    // The clone copies the capacity as well as the content.
    EXPECT_EQ(clone->capacity, s->capacity);
}

}  // namespace
