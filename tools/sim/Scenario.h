#pragma once
// A scenario: the site to generate, the users to add, the server's settings, the faults to turn
// on and the busy-lamp server's pace, read from a scenario file and from dorvane-sim's command line. Both use the same
// settings: the file as "Name: value" lines ('#' starts a comment line), the command line as
// "--name value" with the name in lower case and words joined by '-' ("HttpPort" is
// "--http-port"). "User" and "Fault" may be given more than once.
//
// Threads: values and pure functions only.
#include "tools/sim/Faults.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

struct ScenarioUser {
    std::string name;
    std::string password;
    std::string pnpKey;
};

struct Scenario {
    SimServerOptions server;
    SiteShape shape;
    std::optional<std::string> phoneAddress;  // default: the server's address
    std::optional<Key8> adminKeySecret;
    std::optional<Key8> siteKey;
    std::vector<ScenarioUser> users;  // added after the generated ones, each with a handset
    Faults faults;
    // dorvane-sim's busy-lamp server: how often it resends every node state and sends a beacon for
    // the server search (0: never).
    std::chrono::milliseconds blfRefresh{5000};
    std::chrono::milliseconds blfBeacon{5000};
    // The system's clock (SimClock) against the machine's, in seconds: its busy-lamp times, its
    // agents' status times, its demo's times and its phones' time reports.
    std::int32_t clockOffsetSeconds = 0;
};

// Applies one setting by its file name ("Extensions"); returns why it was refused.
std::optional<std::string> ApplySetting(Scenario& scenario, std::string_view name, std::string_view value);

// Reads a scenario file into the scenario; returns the first refusal with its line number.
std::optional<std::string> LoadScenarioFile(Scenario& scenario, const std::string& path);

// The setting an option names ("--http-port" names "HttpPort"); nothing for an unknown one.
std::optional<std::string_view> SettingForOption(std::string_view option);

// One line per setting for --help: option, file name and what it does.
std::string SettingsHelp();

// The site the scenario describes. Throws std::invalid_argument when it cannot be made.
Site BuildSite(const Scenario& scenario);

}  // namespace dvsim
