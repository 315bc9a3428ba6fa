#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"

#include <gtest/gtest.h>

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(NameOrder, CaseBlindOrderFoldsOnlyAsciiLettersToUpperCase)
{
    const struct {
        const char* a;
        const char* b;
        int caseBlind;
        int bytes;
    } cases[] = {
        {"bob", "BOB", 0, 1},
        {"alice", "Bob", -1, 1},
        {"ab", "abc", -1, -1},
        {"", "a", -1, -1},
        // The marks between 'Z' and 'a' come after every letter once the letters are upper case.
        {"Zed", "_desk", -1, -1},
        {"zed", "_desk", -1, 1},
        {"[x", "a", 1, -1},
        // Bytes above 127 are unsigned and keep their case.
        {"\xC3\xA9", "z", 1, 1},
        {"\xC3\xA9", "\xC3\x89", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(Sign(CompareIgnoringCase(c.a, c.b)), c.caseBlind);
        EXPECT_EQ(Sign(CompareIgnoringCase(c.b, c.a)), -c.caseBlind);
        EXPECT_EQ(Sign(CompareBytes(c.a, c.b)), c.bytes);
    }
}

}  // namespace
