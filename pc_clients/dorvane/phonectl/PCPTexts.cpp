#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kUndefined = "undefined";

}  // namespace

#define PCP_TEXT_CASE(value, name, text) \
    case (value):                        \
        return (text);
#define PCP_KNOWN_CASE(value, name, text) case (value):

const char* commandResultName(std::uint8_t result)
{
    switch (result) {
        PCP_COMMAND_RESULT_LIST(PCP_TEXT_CASE)
    default:
        return kUndefined;
    }
}

const char* callStateName(std::uint8_t state)
{
    switch (state) {
        PCP_CALL_STATE_LIST(PCP_TEXT_CASE)
    default:
        return kUndefined;
    }
}

const char* callDirectionName(std::uint8_t direction)
{
    switch (direction) {
        PCP_CALL_DIRECTION_LIST(PCP_TEXT_CASE)
    default:
        return kUndefined;
    }
}

const char* shutdownSourceName(std::uint8_t source)
{
    switch (source) {
        PCP_SHUTDOWN_SOURCE_LIST(PCP_TEXT_CASE)
    default:
        return kUndefined;
    }
}

std::uint8_t normalizeCommandResult(std::uint8_t result)
{
    switch (result) {
        PCP_COMMAND_RESULT_LIST(PCP_KNOWN_CASE)
        return result;
    default:
        return kPcpUnknownCode;
    }
}

std::uint8_t normalizeCallState(std::uint8_t state)
{
    switch (state) {
        PCP_CALL_STATE_LIST(PCP_KNOWN_CASE)
        return state;
    default:
        return kPcpUnknownCode;
    }
}

#undef PCP_KNOWN_CASE
#undef PCP_TEXT_CASE
