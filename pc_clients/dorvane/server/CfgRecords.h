#pragma once
// The records of the user's server configuration, as the configuration lists deliver them.
// Plain values owned by ServerConfig_impl; readers get pointers that stay valid until the next
// load. Written only by the load (under the configuration's lock), read by any thread after it.
#include <cstdint>
#include <string>
#include <vector>

// The kind of one busy-lamp-field node id.
enum BLFNodeType : std::uint8_t {
    kBLFParkingOrbit = 0,
    kBLFCallMonitor = 1,
    kBLFCallQueue = 2,
    kBLFOutsideLine = 3,
    kBLFHandset = 4,
    kBLFAcdNode = 5,
};

struct CfgAutoAttendant {
    std::string number;  // leading blanks trimmed
    std::string description;
};

struct CfgCallMonitor {
    std::uint32_t id = 0;  // also its busy-lamp node id
    std::string name;
    std::string number;
};

struct CfgCallQueue {
    std::uint32_t id = 0;  // also its busy-lamp node id
    std::string name;
    std::string answerDialString;  // dialled to take the call waiting longest
    std::string number;
};

// The server sends extension, name, number; the record keeps the number before the name.
struct CfgExtension {
    std::string extension;  // leading blanks trimmed; joins the handset of the same extension
    std::string number;
    std::string name;
};

struct CfgHandset {
    std::uint32_t id = 0;  // also its busy-lamp node id
    std::string name;
    std::string number;
    bool blfTracked = false;  // the first character of the field is 1, T or Y
    std::string extension;    // empty for a handset without an extension
};

struct CfgHDHandset {
    std::uint32_t id = 0;
    std::string text;
};

struct CfgLoggedOnUserHandset {
    std::uint32_t id = 0;
    std::string name;
    std::string macAddress;
    std::string ipAddress;
    std::uint32_t port = 0;
};

struct CfgOutsideLine {
    std::uint32_t id = 0;  // also its busy-lamp node id
    std::string text;
    std::string appearanceName;  // compared exactly with the phone's line appearance names
};

struct CfgPagingZone {
    std::string dialString;  // leading blanks trimmed
    std::string name;
};

struct CfgParkingOrbit {
    std::uint32_t id = 0;  // also its busy-lamp node id
    std::string number;    // from the number plan; empty when the plan has no entry for it
};

struct CfgSpeedDial {
    std::string number;  // leading blanks trimmed
    std::string name;
    std::string text;
};

using UserHandsetVec = std::vector<const CfgLoggedOnUserHandset*>;
