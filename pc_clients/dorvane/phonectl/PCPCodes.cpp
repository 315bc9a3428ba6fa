/*
 * Turns code bytes into log texts and checks them against valid ranges. The name functions are
 * built from the header's code lists, with one switch case per listed code; a listed code with a
 * null text gets the same fallback as an unlisted byte. The filters pass a byte only when it falls
 * in one of the inclusive ranges below.
 */
#include "pc_clients/dorvane/phonectl/PCPCodes.h"

#include <span>

namespace {

// An inclusive run of valid code bytes.
struct CodeRange {
    std::uint8_t first;
    std::uint8_t last;
};

constexpr bool inRanges(std::span<const CodeRange> ranges, std::uint8_t value)
{
    for (const CodeRange& range : ranges) {
        if (value >= range.first && value <= range.last) {
            return true;
        }
    }
    return false;
}

// For example, 30 lies in no range and becomes kPcpInvalidCode, 17 to 21 pass although none has a
// name, and 238 has a name but is filtered out.
constexpr CodeRange kValidCommandCodes[] = {{0, 21}, {48, 50}, {62, 63}, {239, 239}};
// The event Invalid code, 0xEE, is outside both ranges and is itself the marker the filter
// returns.
constexpr CodeRange kValidEventCodes[] = {{0x40, 0x4F}, {126, 127}};

// Lets a list entry with a null text fall back to the unrecognised text, as the time event does.
constexpr const char* textOr(const char* text, const char* fallback) { return text != nullptr ? text : fallback; }

}  // namespace

#define PCP_CODE_NAME_CASE(value, name, text) \
    case (value):                             \
        return textOr((text), unrecognized);
// unrecognized is a local of each generated function, and the case macro reads it by that name.
#define PCP_CODE_NAME_FUNCTION(function, list, fallback)            \
    const char* function(std::uint8_t code)                         \
    {                                                               \
        const char* unrecognized = (fallback);                      \
        switch (code) {                                             \
            list(PCP_CODE_NAME_CASE) default : return unrecognized; \
        }                                                           \
    }

PCP_CODE_NAME_FUNCTION(pcpCommandName, PCP_COMMAND_CODE_LIST, "unrecognized command")
PCP_CODE_NAME_FUNCTION(pcpEventName, PCP_EVENT_CODE_LIST, "unrecognized event")

#undef PCP_CODE_NAME_FUNCTION
#undef PCP_CODE_NAME_CASE

std::uint8_t pcpCommandCodeValidate(std::uint8_t code)
{
    return inRanges(kValidCommandCodes, code) ? code : kPcpInvalidCode;
}

std::uint8_t pcpEventCodeValidate(std::uint8_t code)
{
    return inRanges(kValidEventCodes, code) ? code : kPcpInvalidCode;
}
