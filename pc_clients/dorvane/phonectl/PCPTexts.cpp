/*
 * Builds the name and normalise functions declared in PCPTexts.h from that header's code lists, so
 * each function has exactly one case per list entry. A name function returns the entry's text, or
 * "undefined" for an unlisted code: callStateName(2) gives "active". A normaliser returns a listed
 * code unchanged and any other code as kPcpUnknownCode: normalizeCallState(15) gives 255.
 * normalizeCommandResult(255) also gives 255, because 255 is itself a listed result.
 */
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kUndefined = "undefined";

}  // namespace

// One case per list entry that returns its text; the enum name is not used.
#define PCP_TEXT_CASE(value, name, text) \
    case (value):                        \
        return (text);
// Bare case labels with no body, so every listed value falls through to the single `return code`
// that follows them.
#define PCP_KNOWN_CASE(value, name, text) case (value):

// A name function and, where a list has one, its normaliser, generated from the lists.
#define PCP_NAME_FUNCTION(function, list)                    \
    const char* function(std::uint8_t code)                  \
    {                                                        \
        switch (code) {                                      \
            list(PCP_TEXT_CASE) default : return kUndefined; \
        }                                                    \
    }
#define PCP_NORMALIZE_FUNCTION(function, list) \
    std::uint8_t function(std::uint8_t code)   \
    {                                          \
        switch (code) {                        \
            list(PCP_KNOWN_CASE) return code;  \
        default:                               \
            return kPcpUnknownCode;            \
        }                                      \
    }

// Only command results and call states have normalisers; directions and shutdown sources get name
// functions only.
PCP_NAME_FUNCTION(commandResultName, PCP_COMMAND_RESULT_LIST)
PCP_NAME_FUNCTION(callStateName, PCP_CALL_STATE_LIST)
PCP_NAME_FUNCTION(callDirectionName, PCP_CALL_DIRECTION_LIST)
PCP_NAME_FUNCTION(shutdownSourceName, PCP_SHUTDOWN_SOURCE_LIST)
PCP_NORMALIZE_FUNCTION(normalizeCommandResult, PCP_COMMAND_RESULT_LIST)
PCP_NORMALIZE_FUNCTION(normalizeCallState, PCP_CALL_STATE_LIST)

#undef PCP_NORMALIZE_FUNCTION
#undef PCP_NAME_FUNCTION
#undef PCP_KNOWN_CASE
#undef PCP_TEXT_CASE
