/*
 * Reads scenario settings by name into a Scenario and builds the site from it. One table maps each
 * setting name to a help text and to a function that parses the value into a Scenario field.
 * ApplySetting looks names up in that table, LoadScenarioFile feeds it each "Name: value" line,
 * and SettingForOption and SettingsHelp derive the command-line option names from the same rows.
 * The parsers in this file return a refusal text instead of throwing, and leave their field
 * unchanged when they refuse. BuildSite runs the site generator on the shape and hands its last
 * users to the scenario's own users.
 */
#include "tools/sim/Scenario.h"

#include "tools/sim/SimClock.h"
#include "tools/sim/TextUtil.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace dvsim {
namespace {

using Refusal = std::optional<std::string>;

// The text is parsed into a 64-bit unsigned value first and then range-checked against Number, so
// one template serves every unsigned width. The whole text must be digits: empty text, a sign,
// inner spaces, trailing characters and anything past Number's maximum are all refused. Example:
// "70000" read into a std::uint16_t is refused as not a whole number up to 65535.
template <typename Number>
Refusal ReadNumber(std::string_view text, Number& out)
{
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        value > std::numeric_limits<Number>::max()) {
        return "'" + std::string(text) + "' is not a whole number up to " +
               std::to_string(std::numeric_limits<Number>::max());
    }
    out = static_cast<Number>(value);
    return std::nullopt;
}

// Milliseconds are read as a std::uint32_t, so the largest value is 4294967295 and negative values
// are refused.
Refusal ReadMilliseconds(std::string_view text, std::chrono::milliseconds& out)
{
    std::uint32_t ms = 0;
    if (auto refusal = ReadNumber(text, ms))
        return refusal;
    out = std::chrono::milliseconds(ms);
    return std::nullopt;
}

// Text settings take any value, the empty one included, and never refuse.
Refusal SetText(std::string& field, std::string_view text)
{
    field = text;
    return std::nullopt;
}

// Accepts an optional 0x or 0X prefix, then exactly 16 hex digits in either case. Each pair of
// digits fills one byte of the key, and out is set only when every pair parses.
Refusal ReadKey(std::string_view text, std::optional<Key8>& out)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    Key8 key{};
    if (text.size() != 16)
        return "a key is 16 hex digits, not '" + std::string(text) + "'";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char* pair = text.data() + 2 * i;
        // Any non-hex character in a pair makes the parse fail or stop short of two digits, and
        // either case refuses the whole key.
        const auto [ptr, ec] = std::from_chars(pair, pair + 2, key[i], 16);
        if (ec != std::errc() || ptr != pair + 2) {
            return "a key is 16 hex digits, not '" + std::string(text) + "'";
        }
    }
    out = key;
    return std::nullopt;
}

// Expects name,password or name,password,key. Each field is trimmed, and the name must not be
// empty, but the password and the key may be. Example: "ann, pw1" adds ann with password pw1 and
// no Plug-N-Play key.
Refusal ReadUser(std::string_view text, std::vector<ScenarioUser>& users)
{
    const std::vector<std::string_view> fields = Split(text, ',');
    if (fields.size() < 2 || fields.size() > 3 || Trim(fields[0]).empty()) {
        return "a user is name,password[,Plug-N-Play key], not '" + std::string(text) + "'";
    }
    users.push_back({std::string(Trim(fields[0])), std::string(Trim(fields[1])),
                     fields.size() == 3 ? std::string(Trim(fields[2])) : std::string()});
    return std::nullopt;
}

// A row of the settings table: the file name, the help text, and a parser that writes into the
// scenario and returns a refusal or nothing. Capture-free lambdas convert to the plain function
// pointer, which lets the table be constexpr.
struct Setting {
    std::string_view name;
    std::string_view help;
    Refusal (*apply)(Scenario&, std::string_view);
};

// A whole number of seconds, negative too, up to a day either way.
Refusal ReadOffsetSeconds(std::string_view text, std::int32_t& out)
{
    constexpr std::int32_t kDay = 86400;
    std::int32_t value = 0;
    // The value is parsed as a signed number, so a leading '-' is accepted but '+' is not.
    // from_chars refuses values that do not fit in 32 bits before the one-day check runs.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < -kDay || value > kDay)
        return "'" + std::string(text) + "' is not a whole number of seconds from -86400 to 86400";
    out = value;
    return std::nullopt;
}

// The row order sets the order of the --help lines and of name lookups, and the count in the type
// must match the rows listed. PhoneAddress emplaces before it sets the text, so giving it at all,
// even with an empty value, replaces the default of the server's address.
constexpr std::array<Setting, 29> kSettings = {{
    {"Address", "loopback address to serve on (not 127.0.0.1; default 127.0.0.2)",
     [](Scenario& s, std::string_view v) { return SetText(s.server.address, v); }},
    {"HttpPort", "local-mode download port (default 80; 0 lets the system choose)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.server.httpPort); }},
    {"RpcPort", "remote-mode download and RPC port (default 8081)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.server.rpcPort); }},
    {"WrapWidth", "wrap configuration lists beyond this many characters (default 0: never)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.server.wrapWidth); }},
    {"Extensions", "number of extensions, each with a handset (default 20)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.extensions); }},
    {"Users", "number of generated users user1, user2 ... (default 3)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.users); }},
    {"OutsideLines", "number of outside lines (default 4)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.outsideLines); }},
    {"ParkingOrbits", "number of parking orbits (default 4)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.parkingOrbits); }},
    {"CallQueues", "number of call queues, each with an ACD queue (default 2)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.callQueues); }},
    {"AgentsPerQueue", "ACD agents in each queue (default 3)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.agentsPerQueue); }},
    {"CallMonitors", "number of call monitors (default 2)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.callMonitors); }},
    {"AutoAttendants", "number of auto attendants (default 2)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.autoAttendants); }},
    {"PagingZones", "number of paging zones (default 2)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.pagingZones); }},
    {"SpeedDials", "number of speed dials (default 3)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.speedDials); }},
    {"HDHandsets", "number of HD handsets (default 1)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.hdHandsets); }},
    {"Seed", "seed of names, keys and agent states (default 1)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.seed); }},
    {"PhoneAddress", "address the users' desk phones listen on (default: Address)",
     [](Scenario& s, std::string_view v) { return SetText(s.phoneAddress.emplace(), v); }},
    {"FirstPhonePort", "desk phone port of the first user, the next user one higher (4100)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.firstPhonePort); }},
    {"BlfPort", "busy-lamp-field UDP port named in the configuration (default 5050)",
     [](Scenario& s, std::string_view v) { return ReadNumber(v, s.shape.blfPort); }},
    {"AdminKeySecret", "the phone credential, 16 hex digits (default: from the seed)",
     [](Scenario& s, std::string_view v) { return ReadKey(v, s.adminKeySecret); }},
    {"SiteKey", "the busy-lamp-field site key, 16 hex digits (default: from the seed)",
     [](Scenario& s, std::string_view v) { return ReadKey(v, s.siteKey); }},
    {"User", "add a user: name,password[,Plug-N-Play key] (repeatable)",
     [](Scenario& s, std::string_view v) { return ReadUser(v, s.users); }},
    {"Fault", "turn a fault switch on, see the list below (repeatable)",
     [](Scenario& s, std::string_view v) { return ApplyFaultName(s.faults, v); }},
    {"DownloadRealm", "realm of the keyed download's digest (default jzkv)",
     [](Scenario& s, std::string_view v) { return SetText(s.server.secrets.downloadRealm, v); }},
    {"RpcRealm", "realm of the RPC challenges (default rpc)",
     [](Scenario& s, std::string_view v) { return SetText(s.server.secrets.rpcRealm, v); }},
    {"IdleTimeoutMs", "how long a connection may take to send its request (default 30000)",
     [](Scenario& s, std::string_view v) { return ReadMilliseconds(v, s.server.limits.idleTimeout); }},
    {"BlfRefreshMs", "resend every busy-lamp node state this often (default 5000; 0 never)",
     [](Scenario& s, std::string_view v) { return ReadMilliseconds(v, s.blfRefresh); }},
    {"BlfBeaconMs", "send a server-search beacon to UDP 2088 this often (default 5000; 0 never)",
     [](Scenario& s, std::string_view v) { return ReadMilliseconds(v, s.blfBeacon); }},
    {"ClockOffset", "the system's clock runs this many seconds ahead of the machine's (negative: behind; default 0)",
     [](Scenario& s, std::string_view v) { return ReadOffsetSeconds(v, s.clockOffsetSeconds); }},
}};

// Examples from the table: "BlfRefreshMs" gives "--blf-refresh-ms" and "AdminKeySecret" gives
// "--admin-key-secret".
std::string OptionName(std::string_view name)
{
    std::string option = "--";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        // A capital after a small letter starts a word: "HttpPort" -> "http-port",
        // "HDHandsets" -> "hdhandsets".
        if (upper && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1])) != 0) {
            option += '-';
        }
        option += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return option;
}

}  // namespace

// Names match exactly and with case, as they are written in the file. The value is trimmed before
// parsing, and a refusal comes back prefixed with the setting's name, such as "Users: 'x' is not a
// whole number up to" followed by that field's maximum.
std::optional<std::string> ApplySetting(Scenario& scenario, std::string_view name, std::string_view value)
{
    for (const Setting& setting : kSettings) {
        if (setting.name == name) {
            if (auto refusal = setting.apply(scenario, Trim(value))) {
                return std::string(name) + ": " + *refusal;
            }
            return std::nullopt;
        }
    }
    return "unknown setting '" + std::string(name) + "'";
}

std::optional<std::string> LoadScenarioFile(Scenario& scenario, const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return "cannot read scenario file " + path;
    std::string line;
    // number counts every line read, blank and comment lines included, so a refusal points at the
    // file's own line.
    for (int number = 1; std::getline(file, line); ++number) {
        // Drops the carriage return that files with Windows line ends leave on each line, before
        // trimming.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string_view text = Trim(line);
        // A '#' starts a comment only as the first non-blank character; a '#' later in a line is
        // part of the value.
        if (text.empty() || text.front() == '#')
            continue;
        // The line is split at the first colon only, so a value may itself contain ':'.
        const std::size_t colon = text.find(':');
        Refusal refusal = colon == std::string_view::npos
                              ? Refusal("no ':' after a setting name")
                              : ApplySetting(scenario, Trim(text.substr(0, colon)), text.substr(colon + 1));
        // Reading stops at the first refusal, and settings from earlier lines stay applied to the
        // scenario.
        if (refusal)
            return path + ":" + std::to_string(number) + ": " + *refusal;
    }
    return std::nullopt;
}

// Compares against each row's derived option name, so "--http-port" finds "HttpPort". An option
// must be given in that exact lower-case form.
std::optional<std::string_view> SettingForOption(std::string_view option)
{
    for (const Setting& setting : kSettings) {
        if (OptionName(setting.name) == option)
            return setting.name;
    }
    return std::nullopt;
}

std::string SettingsHelp()
{
    std::ostringstream help;
    for (const Setting& setting : kSettings) {
        std::string option = OptionName(setting.name) + " V";
        // Pads the option column to 24 characters, or to two spaces past a longer option, so the
        // help texts line up. Example: "--http-port V" is 13 characters long and gets 11 spaces.
        option.resize(std::max<std::size_t>(option.size() + 2, 24), ' ');
        help << "  " << option << setting.help << " [" << setting.name << "]\n";
    }
    return help.str();
}

Site BuildSite(const Scenario& scenario)
{
    // Works on a copy of the shape, so the scenario itself stays unchanged.
    SiteShape shape = scenario.shape;
    shape.phoneAddress = scenario.phoneAddress.value_or(scenario.server.address);
    // The agents' states began by the system's clock.
    if (shape.statusTime == 0)
        shape.statusTime = OffsetClock(scenario.clockOffsetSeconds)();
    const std::size_t generatedUsers = shape.users;
    // Every user, generated or added, needs an extension's handset. Example: Users 3 with two User
    // lines needs at least 5 Extensions, so with 4 this throws.
    if (generatedUsers + scenario.users.size() > shape.extensions) {
        throw std::invalid_argument("more users than extensions to give them handsets");
    }
    // The generator is asked for all the users, so it creates the entries, handsets and legend
    // rows that the scenario users then take over.
    shape.users = generatedUsers + scenario.users.size();
    Site site = GenerateSite(shape);
    // Scenario users take the places the generator made after its own users.
    for (std::size_t k = 0; k < scenario.users.size(); ++k) {
        // Relies on the generator listing users and legend users in the same order, and giving
        // each user at least one handset that FindHandset finds.
        User& user = site.users[generatedUsers + k];
        LegendUser& legendUser = site.legend.users[generatedUsers + k];
        user.name = scenario.users[k].name;
        user.password = scenario.users[k].password;
        user.pnpKey = scenario.users[k].pnpKey;
        const Handset& handset = *FindHandset(site, user.handsets.front());
        // Rebuilt from the new name: the user name, the handset name and the extension, joined by
        // commas.
        user.loggedOnUser = user.name + "," + handset.name + "," + handset.extension;
        legendUser.sysUserName = user.name;
    }
    // Keys that are given replace the ones the site was generated with.
    if (scenario.adminKeySecret)
        site.adminKeySecret = *scenario.adminKeySecret;
    if (scenario.siteKey)
        site.siteKey = *scenario.siteKey;
    // ValidateSite returns a fault text or nothing, and a fault text becomes the exception's
    // message.
    if (auto fault = ValidateSite(site))
        throw std::invalid_argument(*fault);
    return site;
}

}  // namespace dvsim
