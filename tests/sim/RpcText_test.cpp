/*
 * Checks the simulator's RPC text form. RpcTextWriter writes one key:value line per field between
 * braces, with arrays of objects in brackets. ParseRpcText reads that layout back into a map of
 * strings, nulls and object lists, or an error message naming what is out of place. List helpers
 * turn numbers and strings into comma-separated text, which ParseRpcStringList reverses. RpcEscape
 * escapes line feeds and quotes so a value stays on one line.
 */
#include "tools/sim/RpcText.h"

#include <gtest/gtest.h>

namespace dvsim {
namespace {

TEST(RpcText, WritesArraysOfObjectsWithEscapedElementTexts)
{
    RpcTextWriter writer;
    writer.ObjectArray("userLegend", {{{"sysUserName", "u1"}, {"presences", RpcStringList({"a", "b"})}}});
    writer.String("version", "7");
    // A string list used as a field value is escaped again inside the outer quotes, so its own
    // quotes appear as backslash-quote.
    EXPECT_EQ(writer.Finish(), "{\n"
                               "userLegend:[\n"
                               "{\n"
                               "sysUserName:\"u1\"\n"
                               "presences:\"\\\"a\\\",\\\"b\\\"\"\n"
                               "}\n"
                               "]\n"
                               "version:\"7\"\n"
                               "}\n");
}

TEST(RpcText, ListTexts)
{
    EXPECT_EQ(RpcIntList({1, -1, 30}), "1,-1,30");
    EXPECT_EQ(RpcUIntList({4000000000u, 0}), "4000000000,0");
    EXPECT_EQ(RpcStringList({"x y", "z"}), "\"x y\",\"z\"");
    EXPECT_EQ(RpcIntList({}), "");
    EXPECT_EQ(RpcStringList({}), "");
}

TEST(RpcText, EscapingKeepsLineFeedsQuotesAndOtherBackslashes)
{
    const std::string text = "line 1\nsaid \"hi\" \\t";
    // Only the line feed and the quotes change; the existing backslash before t is left alone, so
    // escaping never doubles backslashes.
    EXPECT_EQ(RpcEscape(text), "line 1\\nsaid \\\"hi\\\" \\t");
    EXPECT_EQ(RpcUnescape(RpcEscape(text)), text);
    // A backslash that doesn't start an escape escaping produces is kept as it stands on the way
    // back.
    EXPECT_EQ(RpcUnescape("a\\b"), "a\\b");
}

TEST(RpcText, ReadsBackWhatItWrites)
{
    RpcTextWriter writer;
    writer.String("legendType", "2");
    writer.Null("nothing");
    writer.String("note", "two\nlines");
    writer.ObjectArray("acdStatus",
                       {{{"id", "0"}, {"agents", RpcStringList({"a1", "a2"})}}, {{"id", "1"}, {"agents", ""}}});
    writer.ObjectArray("empty", {});
    // Writing then parsing must round-trip every kind of field, including a null, a multi-line
    // string, and an empty object array.
    const RpcParse parse = ParseRpcText(writer.Finish());
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(std::get<std::string>(parse.values.at("legendType")), "2");
    EXPECT_TRUE(std::holds_alternative<RpcNull>(parse.values.at("nothing")));
    EXPECT_EQ(std::get<std::string>(parse.values.at("note")), "two\nlines");
    const auto& queues = std::get<RpcReadObjects>(parse.values.at("acdStatus"));
    ASSERT_EQ(queues.size(), 2u);
    EXPECT_EQ(queues[1].at("id"), "1");
    EXPECT_EQ(ParseRpcStringList(queues[0].at("agents")), (std::vector<std::string>{"a1", "a2"}));
    // An empty field parses as an empty list, not as a failure.
    EXPECT_EQ(ParseRpcStringList(queues[1].at("agents")), std::vector<std::string>{});
    EXPECT_TRUE(std::get<RpcReadObjects>(parse.values.at("empty")).empty());
}

TEST(RpcText, NamesWhatIsOutOfPlace)
{
    // Each case pairs bad text with a fragment its error must contain: no opening brace, no
    // closing brace, text after it, an unquoted non-null value, an unterminated quote, a line
    // without a key, an object never closed inside an array, and an array element without its own
    // brace.
    const std::pair<const char*, const char*> cases[] = {
        {"", "beginning"},
        {"legendType:\"2\"\n}\n", "beginning"},
        {"{\nlegendType:\"2\"\n", "ending"},
        {"{\nlegendType:\"2\"\n}\nmore", "after"},
        {"{\nlegendType:2\n}\n", "not null, quoted"},
        {"{\nlegendType:\"2\n}\n", "separator"},
        {"{\nnokey\n}\n", "key"},
        {"{\nlist:[\n{\nid:\"1\"\n]\n}\n", "object"},
        {"{\nlist:[\nid:\"1\"\n]\n}\n", "beginning"},
    };
    for (const auto& [text, fragment] : cases) {
        const RpcParse parse = ParseRpcText(text);
        EXPECT_NE(parse.error.find(fragment), std::string::npos) << "text: " << text << " error: " << parse.error;
    }
}

TEST(RpcText, StringListsMustBeQuotedAndCommaSeparated)
{
    // Refused: an unquoted item, a space before a comma, two items with no comma, an unclosed
    // quote, and a trailing comma.
    for (const char* bad : {"a", "\"a\" ,\"b\"", "\"a\"\"b\"", "\"a", "\"a\","}) {
        EXPECT_FALSE(ParseRpcStringList(bad).has_value()) << bad;
    }
    // A comma inside quotes belongs to the item, and an empty quoted item is kept as an empty
    // string.
    EXPECT_EQ(ParseRpcStringList("\"a,b\",\"\""), (std::vector<std::string>{"a,b", ""}));
}

}  // namespace
}  // namespace dvsim
