#pragma once
// The station configuration that the simulated desk phone sends in its welcome, made from the
// site so that it names the same handset, lines, queues and monitors as the server's
// configuration does.
//
//   activecallslimit:4
//   configfileversion:<site's version>
//   currentphonedescription:<own appearance>,<extension>,<number>,<owner>,<handset name>,<MAC>
//   softwareversion:<phone's software version>
//   stationappearances:call_appearance=ca1,...;line_appearance=...;queue_appearance=...;...
//
// Threads: pure functions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/SiteModel.h"

namespace dvsim {

inline constexpr const char* kPhoneOwnAppearance = "station";
inline constexpr const char* kPhoneSoftwareVersion = "SIM Desk 1.0";
inline constexpr int kPhoneCallAppearances = 2;  // "ca1", "ca2"
inline constexpr int kPhoneActiveCallsLimit = 4;

// The name of the phone's call appearance k, from 1 to kPhoneCallAppearances: "ca1" ...
std::string CallAppearanceName(int k);

std::string StationConfigText(const Site& site, const Handset& handset);

// "00:1A:2B:3C:4D:5E" (either case, ':' or '-' between pairs) as its six bytes.
std::optional<std::vector<std::uint8_t>> MacBytes(const std::string& text);

}  // namespace dvsim
