/*
 * Exercises StrArray, an array of owned C strings whose count, capacity and items fields the tests
 * read directly. Arrays come from StrArray_new, StrArray_split or StrArray_clone and are released
 * through a unique_ptr whose deleter calls StrArray_free; Items turns an array into a vector for
 * comparison. The tests pin the capacity rule, copying and null items, index checks, insertion,
 * removal, reversal and splitting.
 */
#include "clientlib/StrArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct StrArrayDeleter {
    void operator()(StrArray* a) const { StrArray_free(a); }
};
using StrArrayPtr = std::unique_ptr<StrArray, StrArrayDeleter>;

// Null items become "(null)", so they can take part in vector comparisons.
std::vector<std::string> Items(const StrArray* a)
{
    std::vector<std::string> items;
    for (int k = 0; k < a->count; ++k)
        items.push_back(a->items[k] ? a->items[k] : "(null)");
    return items;
}

TEST(StrArrayGrowth, GrowsBy32BeforeTheLastFreeSlotIsTaken)
{
    StrArrayPtr a(StrArray_new(nullptr, 0));
    EXPECT_EQ(a->capacity, 32);
    for (int k = 0; k < 31; ++k)
        ASSERT_EQ(StrArray_push(a.get(), std::to_string(k).c_str()), 0);
    EXPECT_EQ(a->capacity, 32);
    // 31 pushes leave one free slot of the 32; the 32nd push takes it, and the capacity grows by
    // 32 to 64.
    ASSERT_EQ(StrArray_push(a.get(), "31"), 0);
    EXPECT_EQ(a->capacity, 64);
    EXPECT_EQ(a->count, 32);
    EXPECT_STREQ(StrArray_get(a.get(), 0), "0");
    EXPECT_STREQ(StrArray_get(a.get(), 31), "31");
}

TEST(StrArrayNew, CopiesOrMakesNullItems)
{
    const char* source[] = {"a", nullptr, "c"};
    StrArrayPtr copied(StrArray_new(source, 3));
    EXPECT_EQ(Items(copied.get()), (std::vector<std::string>{"a", "(null)", "c"}));
    // The capacity is the item count plus 32: 3 + 32 = 35. The items are copies, not the source
    // pointers.
    EXPECT_EQ(copied->capacity, 35);
    EXPECT_NE(copied->items[0], source[0]);

    StrArrayPtr blank(StrArray_new(nullptr, 2));
    EXPECT_EQ(Items(blank.get()), (std::vector<std::string>{"(null)", "(null)"}));
    EXPECT_EQ(StrArray_new(nullptr, -1), nullptr);
}

TEST(StrArrayItems, SetAppendToAndBadIndexes)
{
    StrArrayPtr a(StrArray_new(nullptr, 2));
    EXPECT_EQ(StrArray_appendTo(a.get(), "first", 0), 0);  // a null item takes a copy
    EXPECT_EQ(StrArray_appendTo(a.get(), "+more", 0), 0);
    EXPECT_EQ(StrArray_set(a.get(), "second", 1), 0);
    EXPECT_EQ(Items(a.get()), (std::vector<std::string>{"first+more", "second"}));
    EXPECT_EQ(StrArray_set(a.get(), nullptr, 1), 0);
    EXPECT_EQ(StrArray_get(a.get(), 1), nullptr);

    // Both -1 and the count, 2, fall outside the valid indexes for set, appendTo, get and
    // removeAt.
    for (int bad : {-1, 2}) {
        EXPECT_EQ(StrArray_set(a.get(), "x", bad), -1);
        EXPECT_EQ(StrArray_appendTo(a.get(), "x", bad), -1);
        EXPECT_EQ(StrArray_get(a.get(), bad), nullptr);
        EXPECT_EQ(StrArray_removeAt(a.get(), bad), -1);
    }
    // insertAt accepts an index equal to the count and appends there, as the insert of "e" at 4
    // below shows; 3 exceeds the count of 2.
    EXPECT_EQ(StrArray_insertAt(a.get(), "x", 3), -1);
}

TEST(StrArrayItems, InsertRemoveReverseClone)
{
    StrArrayPtr a(StrArray_split("b,d", ",", 0));
    StrArray_insertAt(a.get(), "a", 0);
    StrArray_insertAt(a.get(), "c", 2);
    StrArray_insertAt(a.get(), "e", 4);
    EXPECT_EQ(Items(a.get()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Removing index 1 drops "b", which leaves a, c, d, e before the reverse.
    StrArray_removeAt(a.get(), 1);
    StrArray_reverse(a.get());
    EXPECT_EQ(Items(a.get()), (std::vector<std::string>{"e", "d", "c", "a"}));
    StrArrayPtr copy(StrArray_clone(a.get()));
    EXPECT_EQ(Items(copy.get()), Items(a.get()));
}

TEST(StrArraySplit, TokensWithSpareCapacity)
{
    StrArrayPtr a(StrArray_split("  one two\tthree ", " \t", 8));
    EXPECT_EQ(Items(a.get()), (std::vector<std::string>{"one", "two", "three"}));
    // Leading, trailing and repeated separators give no empty tokens; the capacity is 32 plus the
    // 8 spare slots asked for.
    EXPECT_EQ(a->capacity, 40);
    StrArrayPtr none(StrArray_split(",,,", ",", 0));
    EXPECT_EQ(none->count, 0);
}

}  // namespace
