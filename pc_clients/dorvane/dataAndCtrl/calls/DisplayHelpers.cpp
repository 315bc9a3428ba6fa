/*
 * Formats two shared display texts: a signed count of seconds as a clock-style running time, and a
 * party from its name and number. Both are pure functions of their arguments.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"

#include <cinttypes>
#include <cstdio>

std::string FormatCallDuration(std::int64_t seconds)
{
    const bool negative = seconds < 0;
    // Unsigned, so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    // Example: 3725 gives 1 hour, 2 minutes and 5 seconds, so "1:02:05"; 65 gives 0 hours and the
    // short form "1:05".
    const std::uint64_t hours = magnitude / 3600;
    const std::uint64_t minutes = magnitude % 3600 / 60;
    const std::uint64_t rest = magnitude % 60;
    const std::uint64_t leading = hours != 0 ? hours : minutes;
    // With hours present the sign goes before the hours, so -3725 gives "-1:02:05".
    const char* sign = negative && leading != 0 ? "-" : "";

    char text[48];
    if (hours != 0) {
        std::snprintf(text, sizeof text, "%s%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, sign, hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%s%" PRIu64 ":%02" PRIu64, sign, minutes, rest);
    }
    return text;
}

std::string FormatNameAndNumber(const std::string& name, const std::string& number)
{
    if (!name.empty() && !number.empty()) {
        return name + " (" + number + ")";
    }
    return name.empty() ? number : name;
}
