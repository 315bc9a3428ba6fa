// The configuration text syntax: names, values, continuations, comments, escapes, the four
// syntax errors with their positions, and independence from the read block size.
#include <gtest/gtest.h>

#include "tests/cfg/ParseHelpers.h"
#include "tests/support/CaseNames.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using Errors = std::vector<std::string>;

// One parse case: the text, the parameters in the order they are handed over, and the errors as
// "message @line:column".
struct SyntaxCase {
    const char* what;
    std::string text;
    Params params;
    Errors errors;
};

void PrintTo(const SyntaxCase& c, std::ostream* out) { *out << c.what; }

class ConfigSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ConfigSyntax, HandsOverTheParametersAndReportsTheErrors)
{
    const SyntaxCase& c = GetParam();
    ParseRecord record = ParseText(c.text);
    // Reported errors leave the result at 0, because RecordError never asks to stop here.
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.params, c.params);
    EXPECT_EQ(record.errors, c.errors);
}

// Outside raw mode, blanks in names are dropped, blank runs in values become one blank and
// trailing ones go, and an indented line adds its text after one blank. A line that starts with a
// delimiter discards the pending parameter (A in the first error case). A name line without a
// colon is skipped along with its indented lines and comments, and the pending parameter is kept;
// that error is placed at column 0 of the next line.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigSyntax,
    ::testing::Values(
        SyntaxCase{"blank after colon", "ConfigFileVersion: 12", {{"ConfigFileVersion", "12"}}, {}},
        SyntaxCase{"no blank", "ConfigFileVersion:12\n", {{"ConfigFileVersion", "12"}}, {}},
        SyntaxCase{"blanks in the name", "Config File Version : 12", {{"ConfigFileVersion", "12"}}, {}},
        SyntaxCase{"continuation", "Extensions: a;b\n  c;d\nB: 1", {{"Extensions", "a;b c;d"}, {"B", "1"}}, {}},
        SyntaxCase{
            "empty line and comment inside a value", "Extensions: a;b\n\n# note\n  c", {{"Extensions", "a;b c"}}, {}},
        SyntaxCase{"blank runs", "X: one   two   \t", {{"X", "one two"}}, {}},
        SyntaxCase{"colon and hash in a value", "Plan: 9:00#1", {{"Plan", "9:00#1"}}, {}},
        SyntaxCase{"comments before the first parameter", "# comment\n\n   # indented\n\tA: 1", {{"A", "1"}}, {}},
        SyntaxCase{"indented hash continues", "A: x\n  # text", {{"A", "x # text"}}, {}},
        SyntaxCase{"CR LF lines", "A: 1\r\nB: 2\r\n", {{"A", "1"}, {"B", "2"}}, {}},
        SyntaxCase{"other line ends",
                   "A: 1\vB: 2\fC: 3\x85"
                   "D: 4\rE: 5",
                   {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}},
                   {}},
        SyntaxCase{"no-break space is a blank", "A:\xa0\xa0x\xa0y", {{"A", "x y"}}, {}},
        SyntaxCase{"invalid bytes are dropped",
                   "A\x01"
                   "B: a\x02"
                   "b\x7f",
                   {{"AB", "ab"}},
                   {}},
        SyntaxCase{"empty value", "A:\nB: 2", {{"A", ""}, {"B", "2"}}, {}}, SyntaxCase{"empty text", "", {}, {}},
        SyntaxCase{"escaped blanks are kept", "A: a\\ \\ b", {{"A", "a  b"}}, {}},
        SyntaxCase{"escaped escape", "A: x\\\\y", {{"A", "x\\y"}}, {}},
        SyntaxCase{"escape before an ordinary byte vanishes", "A: \\x\\:y", {{"A", "x:y"}}, {}},
        SyntaxCase{"escape at a line end vanishes", "A: x\\\n  y", {{"A", "x y"}}, {}},
        SyntaxCase{"escaped blank starts a value", "A:\\ lead", {{"A", " lead"}}, {}},
        SyntaxCase{"escaped blank continues an empty value", "A:\n\\ b", {{"A", " b"}}, {}},
        SyntaxCase{"escaped blank in a name is dropped", "A\\ B: 1", {{"AB", "1"}}, {}},
        SyntaxCase{"delimiter at the start of a line",
                   "A: 1\n: 2\nB: 3",
                   {{"B", "3"}},
                   {"Name delimiter @ beginning of line @2:1"}},
        SyntaxCase{"line without a colon",
                   "A: 1\nName without colon\nB: 3",
                   {{"A", "1"}, {"B", "3"}},
                   {"End of line within parameter name @3:0"}},
        SyntaxCase{"text ends in a name",
                   "A: 1\nTrailingName",
                   {{"A", "1"}},
                   {"End of data source within parameter name @2:12"}},
        SyntaxCase{"delimiter before the first name",
                   "  : x\nA: 1",
                   {{"A", "1"}},
                   {"Name delimiter before first parameter name @1:3"}},
        SyntaxCase{"CR LF counts one line in positions",
                   "A: 1\r\n\r\n: 2\r\nB: 3",
                   {{"B", "3"}},
                   {"Name delimiter @ beginning of line @3:1"}},
        SyntaxCase{"skipping ignores indented lines and comments",
                   "Bad\n  C: 1\n# c: 2\n\\D: 4",
                   {{"D", "4"}},
                   {"End of line within parameter name @2:0"}}),
    [](const auto& param) { return testnames::CaseName(param.index, param.param.what); });

TEST(ConfigSyntax, RawModeKeepsEveryBlankAndBackslash)
{
    // Raw mode keeps the blanks after the colon, the trailing blanks and the backslash; the "#CFG"
    // line is still skipped as a comment.
    ParseRecord record = ParseText("#CFG\nA:  x\\ y  \nB: 1", true);
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.params, (Params{{"A", "  x\\ y  "}, {"B", " 1"}}));
}

TEST(ConfigSyntax, AnErrorCallbackThatAsksToStopEndsTheParse)
{
    // The first line's error makes RecordError ask to stop, so CFG_parse returns -1 before A on
    // the second line is handed over.
    ParseRecord record = ParseText(": a\nA: 1\n: b\nB: 2", false, 1);
    EXPECT_EQ(record.result, -1);
    EXPECT_TRUE(record.params.empty());
    EXPECT_EQ(record.errors.size(), 1u);
}

TEST(ConfigSyntax, AnErrorAtTheEndCanStopToo)
{
    // The pending name B meets the end of the data: stopping there gives -1, going on gives 0.
    EXPECT_EQ(ParseText("A: 1\nB", false, 1).result, -1);
    EXPECT_EQ(ParseText("A: 1\nB", false, -1).result, 0);
}

TEST(ConfigSyntax, TheErrorContextStartsAtTheLastHandedOverParameter)
{
    ParseRecord record = ParseText("A: 1\nB: 2\n: x\n");
    ASSERT_EQ(record.paramStarts.size(), 1u);
    EXPECT_EQ(record.paramStarts[0], 0) << "B was pending, not handed over";
    record = ParseText("A: 1\nB: 2\nC: 3\n: x\n");
    // With C pending, B was the last parameter handed over, and it starts at byte 5, right after
    // "A: 1\n".
    EXPECT_EQ(record.paramStarts.at(0), 5);
}

// Parameters placed so that a name, a value and an escape pair straddle block boundaries.
TEST(ConfigSyntax, BlockBoundariesDoNotChangeTheResult)
{
    for (std::size_t filler : {1014u, 1017u, 1018u, 1020u, 1022u, 1023u, 1024u}) {
        // The first line is exactly filler bytes long (3 + (filler - 4) + 1), so LongName starts
        // at byte filler: with 1020 its first four bytes lie before offset 1024, and with 1024 it
        // starts exactly there.
        const std::string first = "F: " + std::string(filler - 4, 'f') + "\n";
        // Z's 1100-byte value is longer than any 1024-byte stretch, so it always spans an offset
        // that is a multiple of 1024.
        const std::string text = first + "LongName: va\\ lue\n  more\nZ: " + std::string(1100, 'z') + "\nEnd: 1";
        ParseRecord record = ParseText(text);
        ASSERT_EQ(record.params.size(), 4u) << filler;
        EXPECT_EQ(record.params[1], (std::pair<std::string, std::string>("LongName", "va lue more"))) << filler;
        EXPECT_EQ(record.params[2].second, std::string(1100, 'z')) << filler;
        EXPECT_EQ(record.params[3], (std::pair<std::string, std::string>("End", "1"))) << filler;
        EXPECT_TRUE(record.errors.empty()) << filler;
    }
}

TEST(ConfigSyntax, ATextOfWholeBlocksEndsAtTheEmptyRead)
{
    const std::string text = "A: " + std::string(1021, 'a');  // exactly 1024 bytes
    TextSource source{text};
    ParseRecord record;
    ASSERT_EQ(CFG_parse(CFG_classTable(), &source, &TextSource::Read, &record, RecordParam, RecordError, 0), 0);
    // The whole text comes back in the first read, and the parse ends only on a second read that
    // returns 0, not on a full read alone.
    EXPECT_EQ(source.reads, 2);
    ASSERT_EQ(record.params.size(), 1u);
    EXPECT_EQ(record.params[0].second.size(), 1021u);
}

}  // namespace
