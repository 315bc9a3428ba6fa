#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc_clients/dorvane/phonectl/StationConfigTypes.h"

// The station configuration text that the phone sends in its welcome:
//   activecallslimit:<n> configfileversion:<n> currentphonedescription:<six fields>
//   softwareversion:<text> stationappearances:<kind>=<fields>;<kind>=<fields>...
// Keys are found in that order, case and white space ignored; each value runs to where the next
// key's name begins (the last to the end), less the line ends (LF or CR LF) before it. A pure
// decoder: it reads only the given bytes and reports what it noticed as notes, which the caller
// logs. Any thread.

enum class StationKey : std::uint8_t {
    ActiveCallsLimit,
    ConfigFileVersion,
    PhoneDescription,
    SoftwareVersion,
    StationAppearances,
};
inline constexpr std::size_t kStationKeyCount = 5;

// The kinds an appearance name can have. Only the first four are stored; the phone's own
// appearance and "none" are answers of the kind lookup.
enum class StationAppearanceType : std::uint8_t {
    Call = 0,
    Line = 1,
    Queue = 2,
    Monitor = 3,
    PhoneDesc = 4,
    None = 5,
};

// What the decoder noticed that the log should show.
enum class StationTextNote : std::uint8_t {
    TrivialPhoneDesc,
    TrivialCallAppearance,
    TrivialLineAppearance,
    TrivialSimpleAppearance,
    NoAppearances,
};

struct StationAppearance {
    StationAppearanceType type = StationAppearanceType::None;
    std::variant<CallAppearanceDesc, LineAppearanceDesc, AppearanceDesc> desc;

    const std::string& Name() const;
};

struct StationConfigText {
    std::array<bool, kStationKeyCount> keyFound{};
    std::int32_t activeCallsLimit = 0;
    std::int32_t configFileVersion = 0;
    std::string softwareVersion;
    // Set only when the description had a non-empty field.
    bool hasPhoneDesc = false;
    PhoneDesc phoneDesc;
    // The appearances in text order; a later one of the same kind and name replaces an earlier.
    std::vector<StationAppearance> appearances;
    std::vector<StationTextNote> notes;

    bool AllKeysFound() const;
};

// Decodes the text. valid is false when a key is missing or no appearance token is present;
// whatever was found before that stays filled in.
StationConfigText decodeStationConfigText(std::string_view text, bool& valid);
