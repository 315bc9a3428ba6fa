/*
 * Checks that csvJoinLine and csvSplitLine give fields back unchanged. Join appends to its out
 * text and quotes only fields that hold a quote or comma, doubling the inner quotes. Split
 * replaces its out list and tolerates broken quoting.
 */
#include "pc_clients/common/utilities/CsvUtils.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(CsvUtilsTest, JoinQuotesOnlyFieldsWithQuotesOrCommasAndSplitGivesThemBack)
{
    const Fields cases[] = {
        {"plain", "with,comma", "say \"hi\""}, {"a", "", "b"}, {"\"", ",", "\"\""}, {"", "x"}, {"trailing", ""},
    };
    for (const Fields& fields : cases) {
        std::string line;
        csvJoinLine(fields, line);
        Fields back;
        csvSplitLine(line, back);
        EXPECT_EQ(back, fields) << "line [" << line << "]";
    }
    std::string line;
    csvJoinLine({"plain", "with,comma", "say \"hi\""}, line);
    EXPECT_EQ(line, "plain,\"with,comma\",\"say \"\"hi\"\"\"");
}

TEST(CsvUtilsTest, JoinAppendsToTheOutText)
{
    std::string line = "head:";
    csvJoinLine({"a", "b"}, line);
    EXPECT_EQ(line, "head:a,b");
    // A lone empty field joins to nothing, and nothing splits to no fields at all, so that case is
    // left out of the round trip.
    std::string empty;
    csvJoinLine({""}, empty);
    EXPECT_EQ(empty, "");
}

TEST(CsvUtilsTest, SplitEdgeCases)
{
    // Text after a closing quote joins the same field, and a quote inside an unquoted field is
    // kept as plain text.
    const std::pair<std::string, Fields> cases[] = {
        {"", {}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"\"unterminated, rest", {"unterminated, rest"}},
        {"\"quoted\"tail,x", {"quotedtail", "x"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"", {""}},
        {"mid\"quote,x", {"mid\"quote", "x"}},
    };
    for (const auto& [line, fields] : cases) {
        Fields out{"stale"};
        csvSplitLine(line, out);
        EXPECT_EQ(out, fields) << "line [" << line << "]";
    }
}

}  // namespace
