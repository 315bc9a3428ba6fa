/*
 * Tests TextEntryParser, which takes text in pieces through FeedPiece and hands each committed
 * entry, as a name and raw text, to the callback given at construction. Finish commits what is
 * still pending. Parse feeds a whole text as one piece, so its cases test entry syntax alone,
 * while the piece test checks which single pieces FeedPiece refuses.
 */
#include "pc_clients/common/localization/TextEntryParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Feeds the whole text as one piece, finishes, and returns the committed entries in order.
Entries Parse(const std::string& text)
{
    Entries entries;
    TextEntryParser parser(
        true, [&entries](const std::string& name, const std::string& raw) { entries.emplace_back(name, raw); });
    parser.FeedPiece(text.data(), text.size());
    parser.Finish();
    return entries;
}

TEST(TextEntryParserTest, EntrySyntax)
{
    // Text after the first closing quote on a line is dropped, and "+" lines append to the entry.
    // A comment line ends the entry, so a following "+" line becomes part of the next name. A
    // newline inside a name is removed, and an empty quoted text commits nothing. Bytes above 0x7f
    // and the "\r" before "\n" are dropped.
    const std::pair<std::string, Entries> cases[] = {
        {"Key: \"text\"\n", {{"Key", "text"}}},
        {"Key:\"text\"", {{"Key", "text"}}},
        {"Key : \"text\"\n", {{"Key ", "text"}}},
        {"  \n\n  Key: \"text\"\n", {{"Key", "text"}}},
        {"A: \"one\"\nA: \"two\"\n", {{"A", "one"}, {"A", "two"}}},
        {"A: \"one\" B: \"two\"\n", {{"A", "one"}}},
        {"A: \"never closed\nB: \"b\"\n", {{"A", "never closed"}, {"B", "b"}}},
        {"A: \"one\"\n  + \"two\"\n+\"three\"\n", {{"A", "onetwothree"}}},
        {"A: \"one\" + \"two\"\n", {{"A", "one"}}},
        {"A: ignored \"text\" ignored\n", {{"A", "text"}}},
        {"A:\n\n   \"across lines\"\n", {{"A", "across lines"}}},
        {"# comment: \"no\"\nA: \"a\"\n# another\n", {{"A", "a"}}},
        {"A: \"a\"\n# cut\n+ \"b\"\nC: \"c\"\n", {{"A", "a"}, {"+ \"b\"C", "c"}}},
        {"Na\nme: \"joined\"\n", {{"Name", "joined"}}},
        {"A: \"\"\nB: \"b\"\n", {{"B", "b"}}},
        {"A: \"x: y\"\n", {{"A", "x: y"}}},
        {"K\xc3\xa9y: \"caf\xc3\xa9\"\r\n", {{"Ky", "caf"}}},
        {"A:\t\"tab before\"\n", {{"A", "tab before"}}},
        {"no colon at all\n", {}},
        {"", {}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(Parse(text), entries) << text;
    }
}

TEST(TextEntryParserTest, PieceResults)
{
    TextEntryParser parser(true, [](const std::string&, const std::string&) {});
    // An empty piece and "\r\n" pass, while a lone "\r", or a piece of only tab, DEL and high
    // bytes, is refused.
    EXPECT_TRUE(parser.FeedPiece("", 0));
    EXPECT_TRUE(parser.FeedPiece("A", 1));
    EXPECT_FALSE(parser.FeedPiece("\r", 1));
    EXPECT_FALSE(parser.FeedPiece("\t\x7f\x80\xff", 4));
    EXPECT_TRUE(parser.FeedPiece("\r\n", 2));
}

}  // namespace
