/*
 * Checks two display helpers against tables of inputs and expected text. FormatCallDuration turns
 * signed seconds into M:SS below an hour and H:MM:SS from an hour on. FormatNameAndNumber joins a
 * name and a number, and drops whichever of the two is empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"

namespace {

TEST(FormatCallDuration, MinutesAndSecondsUnderAnHourHoursAbove)
{
    // 2^32 s is 1193046 h with 1696 s left over, which is 28 min 16 s, so the hours field has no
    // width limit.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"},
        {59, "0:59"},
        {60, "1:00"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {36000 + 59 * 60 + 59, "10:59:59"},
        // Past the 32-bit range of seconds: hours keep counting.
        {std::int64_t{1} << 32, "1193046:28:16"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatCallDuration(seconds), text) << seconds;
    }
}

TEST(FormatCallDuration, NegativeDurationsCarryTheSignOnTheLeadingNumberOnly)
{
    // For -65 the minus goes on the minutes, giving -1:05; from -59 to -1 the leading minutes are
    // 0, so no minus shows at all.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-3725, "-1:02:05"}, {-3600, "-1:00:00"}, {-65, "-1:05"},
        {-60, "-1:00"},      {-30, "0:30"},  // the leading number is 0, which shows no sign
        {-5, "0:05"},        {-1, "0:01"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatCallDuration(seconds), text) << seconds;
    }
}

TEST(FormatCallDuration, ExtremesFormatWithoutOverflow)
{
    EXPECT_EQ(FormatCallDuration(std::numeric_limits<std::int64_t>::max()), "2562047788015215:30:07");
    // The minimum is one second further from zero than the maximum: 1808 s are left after the
    // hours, against 1807 s, so its text ends in :08 rather than :07.
    EXPECT_EQ(FormatCallDuration(std::numeric_limits<std::int64_t>::min()), "-2562047788015215:30:08");
}

TEST(FormatNameAndNumber, NameWithNumberOrWhicheverIsThere)
{
    struct Case {
        const char* name;
        const char* number;
        const char* text;
    };
    // Parentheses appear only when both parts are non-empty, and when both are empty the result is
    // empty text.
    const Case cases[] = {
        {"Reception", "201", "Reception (201)"},
        {"Reception", "", "Reception"},
        {"", "201", "201"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNameAndNumber(c.name, c.number), c.text) << c.name << "|" << c.number;
    }
}

}  // namespace
