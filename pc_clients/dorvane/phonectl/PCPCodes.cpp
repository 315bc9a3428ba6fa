#include "pc_clients/dorvane/phonectl/PCPCodes.h"

#include "pc_clients/dorvane/phonectl/PCPCodeRange.h"

namespace {

constexpr PCPCodeRange kValidCommandCodes[] = {{0, 21}, {48, 50}, {62, 63}, {239, 239}};
constexpr PCPCodeRange kValidEventCodes[] = {{0x40, 0x4F}, {126, 127}};

constexpr const char* textOr(const char* text, const char* fallback)
{
    return text != nullptr ? text : fallback;
}

}  // namespace

#define PCP_CODE_NAME_CASE(value, name, text) \
    case (value):                             \
        return textOr((text), unrecognized);

const char* pcpCommandName(std::uint8_t code)
{
    const char* unrecognized = "unrecognized command";
    switch (code) {
        PCP_COMMAND_CODE_LIST(PCP_CODE_NAME_CASE)
    default:
        return unrecognized;
    }
}

const char* pcpEventName(std::uint8_t code)
{
    const char* unrecognized = "unrecognized event";
    switch (code) {
        PCP_EVENT_CODE_LIST(PCP_CODE_NAME_CASE)
    default:
        return unrecognized;
    }
}

#undef PCP_CODE_NAME_CASE

std::uint8_t pcpCommandCodeValidate(std::uint8_t code)
{
    return pcpInRanges(kValidCommandCodes, code) ? code : kPcpInvalidCode;
}

std::uint8_t pcpEventCodeValidate(std::uint8_t code)
{
    return pcpInRanges(kValidEventCodes, code) ? code : kPcpInvalidCode;
}
