#pragma once
// The configuration text the simulated server sends a user at login: one "Name: value" line per
// key, lists as records separated by ';' with fields separated by ','. Long list values may be
// wrapped onto continuation lines that begin with a blank; they are only cut after a record
// separator, where the extra blank lands in front of a field the client trims or reads as a
// number.
//
// Threads: pure functions.
#include "tools/sim/Faults.h"
#include "tools/sim/SiteModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

// ConfigResultStatus values of a refused download.
inline constexpr std::int32_t kConfigInvalidLogon = 1;
inline constexpr std::int32_t kConfigMalformedRequest = 3;

struct ConfigContext {
    std::string serverAddress;     // the simulator's own address
    std::uint32_t serverTime = 0;  // seconds since 1970
    std::size_t wrapWidth = 0;     // longest line before a list wraps; 0 never wraps
};

// The names of every key the text can carry.
std::vector<std::string_view> ConfigKeyNames();

std::string RenderConfig(const Site& site, const User& user, const ConfigContext& context, const ConfigFaults& faults);

// The answer to a refused download: the status alone.
std::string RenderConfigStatus(std::int32_t status);

}  // namespace dvsim
