#pragma once
#include <cstdint>

// Sample formats of a recording and results of a capture, with their log texts.
// Pure data; any thread.

#define DORVANE_AUDIO_FILE_FORMATS(X) \
    X(kAudioFmtPcm, 1, "PCM")         \
    X(kAudioFmtMuLaw, 2, "G.711 u-law")

#define DORVANE_CALL_REC_RESULTS(X)              \
    X(kCallRecSuccess, 1, "success")             \
    X(kCallRecFileError, 2, "file system error") \
    X(kCallRecMiscError, 3, "misc error")

enum AudioFileFormat : std::uint8_t {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a list macro that writes enumerators
#define DORVANE_ENUM_ENTRY(name, value, text) name = value,
    DORVANE_AUDIO_FILE_FORMATS(DORVANE_ENUM_ENTRY)
#undef DORVANE_ENUM_ENTRY
};

enum CallRecResult : std::uint8_t {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a list macro that writes enumerators
#define DORVANE_ENUM_ENTRY(name, value, text) name = value,
    DORVANE_CALL_REC_RESULTS(DORVANE_ENUM_ENTRY)
#undef DORVANE_ENUM_ENTRY
};

// "undefined" for a value outside the table.
const char* AudioFileFormatName(std::uint8_t format);
const char* CallRecResultName(std::uint8_t result);
