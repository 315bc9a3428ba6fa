/*
 * Checks two text helpers against tables of cases. PlainXmlText keeps text that XML 1.0 can hold,
 * reads CR LF and a lone CR as LF, and turns anything else into "?". IsXmlName accepts only
 * strings that are valid XML names.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/XmlPlainText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainXmlText, KeepsWhatXmlHoldsAndReplacesTheRest)
{
    struct Case {
        const char* what;
        std::string text;
        std::string plain;
    };
    const Case cases[] = {
        {"plain ASCII with markup characters", "a<b>&\"c'", "a<b>&\"c'"},
        {"tab and line feed", "a\tb\nc", "a\tb\nc"},
        {"CR LF and a lone CR read as LF", "a\r\nb\rc", "a\nb\nc"},
        {"two- three- and four-byte characters", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\x9e",
         "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\x9e"},
        {"control characters",
         std::string("a\x01"
                     "b\x1f"
                     "c\x7f",
                     6),
         "a?b?c\x7f"},
        {"a NUL inside the text", std::string("a\0b", 3), "a?b"},
        {"a Latin-1 byte", "caf\xe9", "caf?"},
        {"an overlong slash", "\xc0\xaf", "??"},
        {"a surrogate", "\xed\xa0\x80", "???"},
        {"U+FFFE, not an XML character", "\xef\xbf\xbe", "?"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"a sequence cut short at the end", "ab\xe2\x82", "ab??"},
        {"a lead byte without continuation",
         "\xe2"
         "ab",
         "?ab"},
    };
    // All rows run in one test, so c.what names the row that fails.
    for (const Case& c : cases)
        EXPECT_EQ(PlainXmlText(c.text), c.plain) << c.what;
}

TEST(IsXmlName, FollowsXmlNameRules)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // A name may not start with a digit or hyphen, or contain a space or a stray byte. Two-byte
    // letters such as U+00E9 are accepted, but U+00D7 is refused although it is also two bytes.
    const Case cases[] = {
        {"Favorites", true}, {"_x", true},    {"a-b.c1", true}, {"ns:ID", true}, {"\xc3\xa9t\xc3\xa9", true},
        {"", false},         {"1abc", false}, {"-a", false},    {"a b", false},  {"a\xff", false},
        {"\xc3\x97", false},  // U+00D7, the multiplication sign
    };
    // The quotes make the empty name visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(IsXmlName(c.name), c.valid) << '"' << c.name << '"';
}

}  // namespace
