/*
 * Turns format and result codes into their log texts by expanding the header's list macros into
 * switch cases, so values and texts come from one table.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"

namespace {
constexpr const char* kUndefined = "undefined";
}

const char* AudioFileFormatName(std::uint8_t format)
{
    switch (format) {
#define DORVANE_NAME_CASE(name, value, text) \
    case value:                              \
        return text;
        DORVANE_AUDIO_FILE_FORMATS(DORVANE_NAME_CASE)
#undef DORVANE_NAME_CASE
    default:
        return kUndefined;
    }
}

const char* CallRecResultName(std::uint8_t result)
{
    switch (result) {
#define DORVANE_NAME_CASE(name, value, text) \
    case value:                              \
        return text;
        DORVANE_CALL_REC_RESULTS(DORVANE_NAME_CASE)
#undef DORVANE_NAME_CASE
    default:
        return kUndefined;
    }
}
