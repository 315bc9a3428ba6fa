/*
 * Tests BLFNodeTexts, which keeps four texts selected by Which and reports from Store whether a
 * value changed. The texts are held inside the object until together they outgrow kInlineCapacity;
 * then they move to the heap, and they come back once short again. The tests cover the shifting of
 * later texts when a middle one changes size, cutting at the first NUL, the exact inline boundary,
 * and copy and move in both storage forms.
 */
#include "pc_clients/dorvane/blf/BLFNodeTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Which = BLFNodeTexts::Which;

// Views the string's bytes without copying, so the span is valid only while the string lives. For
// a temporary argument, that is until the end of the Store call's full expression.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void ExpectTexts(const BLFNodeTexts& texts, const std::vector<std::string>& expected)
{
    // Compares only as many texts as expected holds, in this fixed order, so a caller may pass two
    // or three values and leave the rest unchecked.
    const Which order[] = {BLFNodeTexts::kText1, BLFNodeTexts::kText2, BLFNodeTexts::kText3, BLFNodeTexts::kText12};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(texts.Get(order[k]), expected[k]) << "text " << k;
}

TEST(BLFNodeTextsTest, EachTextIsHeldApartAndAChangeIsReportedOnce)
{
    BLFNodeTexts texts;
    ExpectTexts(texts, {"", "", "", ""});
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText2, Bytes("Ada Lovelace")));
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText12, Bytes("agentkey")));
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText1, Bytes("5551234")));
    // Storing the identical value again reports no change.
    EXPECT_FALSE(texts.Store(BLFNodeTexts::kText1, Bytes("5551234")));
    ExpectTexts(texts, {"5551234", "Ada Lovelace", "", "agentkey"});

    // A shorter and a longer text in the middle move the ones after it.
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText2, Bytes("Ada")));
    ExpectTexts(texts, {"5551234", "Ada", "", "agentkey"});
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText3, Bytes("third text")));
    ExpectTexts(texts, {"5551234", "Ada", "third text", "agentkey"});
    texts.Clear(BLFNodeTexts::kText1);
    ExpectTexts(texts, {"", "Ada", "third text", "agentkey"});
}

TEST(BLFNodeTextsTest, ATextEndsAtItsFirstNul)
{
    BLFNodeTexts texts;
    // Eight bytes with a NUL at index 3, of which only "Bob" is kept.
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText1, Bytes(std::string("Bob\0junk", 8))));
    EXPECT_EQ(texts.Get(BLFNodeTexts::kText1), "Bob");
    EXPECT_FALSE(texts.Store(BLFNodeTexts::kText1, Bytes("Bob"))) << "the same text without the padding";
    // A leading NUL gives an empty text, which differs from "Bob", so Store reports a change.
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText1, Bytes(std::string("\0Bob", 4))));
    EXPECT_EQ(texts.Get(BLFNodeTexts::kText1), "");
}

// Four texts of the longest a TLV can carry do not fit inside the node; they go to the heap and
// come back once short again, their values intact either way.
TEST(BLFNodeTextsTest, LongTextsMoveToTheHeapAndBack)
{
    const std::string longest(BLFNodeTexts::kMaxTextLength, 'x');
    BLFNodeTexts texts;
    texts.Store(BLFNodeTexts::kText1, Bytes("5551234"));
    texts.Store(BLFNodeTexts::kText12, Bytes("key"));
    EXPECT_FALSE(texts.IsOnHeap());
    EXPECT_TRUE(texts.Store(BLFNodeTexts::kText2, Bytes(longest)));
    EXPECT_TRUE(texts.IsOnHeap());
    for (Which which : {BLFNodeTexts::kText2, BLFNodeTexts::kText3})
        texts.Store(which, Bytes(longest));
    ExpectTexts(texts, {"5551234", longest, longest, "key"});

    // text3 still holds kMaxTextLength bytes, so the total stays above the inline space until
    // text3 is cleared.
    texts.Store(BLFNodeTexts::kText2, Bytes("Ada"));
    EXPECT_TRUE(texts.IsOnHeap()) << "still too long together";
    texts.Clear(BLFNodeTexts::kText3);
    EXPECT_FALSE(texts.IsOnHeap());
    ExpectTexts(texts, {"5551234", "Ada", "", "key"});
}

TEST(BLFNodeTextsTest, TextsInsideTheNodeFillItExactly)
{
    BLFNodeTexts texts;
    const std::string half(BLFNodeTexts::kInlineCapacity / 2, 'a');
    texts.Store(BLFNodeTexts::kText1, Bytes(half));
    texts.Store(BLFNodeTexts::kText12, Bytes(half));
    EXPECT_FALSE(texts.IsOnHeap());
    // The two halves already take the whole inline space, so a single extra byte forces the move
    // to the heap.
    texts.Store(BLFNodeTexts::kText3, Bytes("b"));
    EXPECT_TRUE(texts.IsOnHeap());
    ExpectTexts(texts, {half, "", "b", half});
}

TEST(BLFNodeTextsTest, CopiesAndMovesKeepTheTextsWhereverTheyLie)
{
    const std::string longest(BLFNodeTexts::kMaxTextLength, 'y');
    // One pass keeps the texts inside the node and the other puts them on the heap, so copy and
    // move are checked for both storage forms.
    for (const std::string& second : {std::string("Ada"), longest}) {
        BLFNodeTexts original;
        original.Store(BLFNodeTexts::kText1, Bytes("5551234"));
        original.Store(BLFNodeTexts::kText2, Bytes(second));

        BLFNodeTexts copy(original);
        // Changing the original afterwards must not reach the copy.
        original.Store(BLFNodeTexts::kText1, Bytes("changed"));
        ExpectTexts(copy, {"5551234", second});

        BLFNodeTexts assigned;
        // The target starts with a heap-sized text3, which the assignment must replace with the
        // copy's empty text3.
        assigned.Store(BLFNodeTexts::kText3, Bytes(longest));
        assigned = copy;
        ExpectTexts(assigned, {"5551234", second, ""});

        BLFNodeTexts moved(std::move(copy));
        ExpectTexts(moved, {"5551234", second});
        ExpectTexts(copy, {"", "", "", ""});  // NOLINT(bugprone-use-after-move): moved-from is empty
        copy = std::move(moved);
        ExpectTexts(copy, {"5551234", second});
    }
}

}  // namespace
