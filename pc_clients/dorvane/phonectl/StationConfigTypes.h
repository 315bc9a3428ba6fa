#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The value records that readers copy out of the station configuration. Plain values: each
// belongs to whoever holds the copy.

// The phone's own description, the six comma fields of "currentphonedescription" in order.
struct PhoneDesc {
    std::string appearanceName;  // the phone's own appearance
    std::string extension;       // the user's extension
    std::string ownerDetail;     // logged in brackets after the owner's name
    std::string ownerName;       // the current user
    std::string field5;
    std::string field6;
};

// One call appearance. The wire order of its seven fields is 1, 2, 3, 6, 4, 5, 7 of these members:
// the label comes sixth on the wire.
struct CallAppearanceDesc {
    std::string appearanceName;  // the key
    std::string number;
    std::string detail;       // logged in brackets
    std::string label;        // the Dial menu's name of the appearance (wire field 6)
    std::string description;  // describes a call when the label is empty (wire field 4)
    std::string field5;       // wire field 5
    std::string extension;    // a decimal number: one of the user's own extensions (wire field 7)
};

struct LineAppearanceDesc {
    std::string appearanceName;
    std::string lineName;
    bool ringing = false;
};

// A queue or monitor appearance.
struct AppearanceDesc {
    std::string appearanceName;
    std::string displayName;
};

using LineAppearVec = std::vector<LineAppearanceDesc>;
using CallAppearVec = std::vector<CallAppearanceDesc>;
using AppearVec = std::vector<AppearanceDesc>;

// A complete copy of the configuration for a reader; every list is sorted by appearance name.
struct StationAppearanceConfig {
    static constexpr std::size_t kMacBytes = 6;
    // Stands for each MAC byte that the phone did not report.
    static constexpr std::uint8_t kNoMacByte = '#';

    bool valid = false;
    std::int32_t activeCallsLimit = 0;
    PhoneDesc phoneDesc;
    std::array<std::uint8_t, kMacBytes> mac = {kNoMacByte, kNoMacByte, kNoMacByte, kNoMacByte, kNoMacByte, kNoMacByte};
    std::string softwareVersion;
    std::string phoneAddress;
    LineAppearVec lineAppearances;
    CallAppearVec callAppearances;
    AppearVec monitorAppearances;
    AppearVec queueAppearances;

    void Clear() { *this = StationAppearanceConfig(); }
};
