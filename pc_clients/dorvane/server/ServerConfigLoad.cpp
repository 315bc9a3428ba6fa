// Loading the configuration: the result status, the version, the key block and then the lists,
// each step only while the earlier ones left the configuration loaded.
#include <climits>
#include <cstdlib>
#include <functional>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

// Tag passed with every log line this file writes, so they can be filtered together.
constexpr const char* kLogSource = "SvrCfg";

// The low 8 bits of the number as a 32-bit atol reads it.
std::uint8_t lowByteOfNumber(const std::string& text)
{
    // Text without leading digits, the empty text included, gives 0, and parsing stops at the
    // first non-digit, so "12abc" gives 12.
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is 64 bits, the value is clamped to the int range first, so "5000000000" becomes
    // INT_MAX and its low byte 255.
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    // Negative values wrap through the unsigned cast: "-1" gives 0xFFFFFFFF and so 255, while
    // "300" gives 44.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// Reads a text key for the lists step; a key without text logs its Warn line and is skipped.
void readTextKey(ServerConfigSource& source, const char* key, const char* logName,
                 const std::function<void(const std::string&)>& use)
{
    std::string value;
    // A missing key returns without calling use, so the field it would fill is left untouched and
    // the load goes on.
    if (!source.GetString(key, value)) {
        AppLogger log;
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of %s failed\n", logName);
        return;
    }
    use(value);
}

// Overload for keys whose log name is the key itself.
void readTextKey(ServerConfigSource& source, const char* key, const std::function<void(const std::string&)>& use)
{
    readTextKey(source, key, key, use);
}

}  // namespace

// The first step that fails sets status_ and clears loaded_, and the loaded_ tests below skip
// every later step, so the caller gets the status of the earliest failure.
std::uint8_t ServerConfig_impl::Load(ServerConfigSource& source, const std::string& userName,
                                     const std::string& passwordDigest, const std::string& serverAddress, bool remote,
                                     const std::string& pnpKey)
{
    // The object's lock is held for the whole load, so no reader sees the configuration between
    // Clear and the last step.
    AutoLock lock(*this);
    Clear();
    // The flag is read without the loaded test: a load that fails must not leave the previous
    // user's permission to record behind.
    recordAllowed_ = false;
    // Both start as a success; each later step can only clear loaded_, never set it again.
    loaded_ = true;
    status_ = kCfgStatusLoaded;
    bool fetched = false;
    try {
        fetched = source.Load(serverAddress, remote, pnpKey, userName, passwordDigest);
    } catch (...) {
        // The download could not even be set up: nothing is loaded, and the caller hears why.
        status_ = kCfgStatusNotLoaded;
        loaded_ = false;
        // Rethrown after the flags are reset, so the caller gets the exception instead of a
        // returned status.
        throw;
    }
    // A fetch that returned false leaves loaded_ false, so none of the read steps below runs and
    // NotLoaded is returned.
    if (!fetched) {
        status_ = kCfgStatusNotLoaded;
        loaded_ = false;
        AppLogger log;
        log.Error(kLogSource, "ServerConfig::GetServerConfig(): CCfg::Load() failed\n");
    }
    // The version and keys are read only from a configuration whose result status was a success,
    // and the lists only once the key block passed.
    if (loaded_)
        readResultStatus(source);
    if (loaded_)
        readVersion(source);
    if (loaded_)
        readKeyBlock(source, serverAddress);
    if (loaded_)
        readLists(source);
    return status_;
}

void ServerConfig_impl::readResultStatus(ServerConfigSource& source)
{
    AppLogger log;
    std::string text;
    // No text at all is treated like a failed fetch: NotLoaded, and every later step is skipped.
    if (!source.GetString("ConfigResultStatus", text)) {
        status_ = kCfgStatusNotLoaded;
        loaded_ = false;
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus failed\n");
        return;
    }
    // Some servers state no result: their configuration reads as a success (an empty text is 0),
    // and the versions and keys that follow still decide whether it is usable.
    if (text.empty())
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus failed\n");
    // A status text of "3" becomes 3 here and fails the comparison below; "259" also becomes 3
    // through the low-byte cut.
    status_ = lowByteOfNumber(text);
    if (status_ != kCfgStatusLoaded) {
        loaded_ = false;
        log.Error(kLogSource,
                  "ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus != CRS_Success (status = %d)\n",
                  static_cast<int>(static_cast<std::int8_t>(status_)));
        return;
    }
    log.Debug(kLogSource, "ServerConfig::GetServerConfig(): ConfigResultStatus = %d\n", static_cast<int>(status_));
}

void ServerConfig_impl::readVersion(ServerConfigSource& source)
{
    AppLogger log;
    // An unset key also reads as 0, so 0 covers both a missing and an invalid version; any other
    // value, negative included, passes.
    const std::int32_t version = source.GetLong("ConfigFileVersion");
    if (version == 0) {
        status_ = kCfgStatusBadVersion;
        loaded_ = false;
        log.Error(kLogSource,
                  "ServerConfig::GetServerConfig(): CCfg get of ConfigFileVersion failed or invalid version\n");
        return;
    }
    log.Debug(kLogSource, "ServerConfig::GetServerConfig(): ConfigFileVersion = %d\n", static_cast<int>(version));
}

void ServerConfig_impl::readKeyBlock(ServerConfigSource& source, const std::string& serverAddress)
{
    AppLogger log;
    std::string text;
    // Without its admin key the phone would be offered a credential of zeros: not a login.
    if (!source.GetString("AdminKeySecret", text)) {
        loaded_ = false;
        log.Error(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of AdminKeySecret failed\n");
    } else if (!parseAdminKeySecret(text)) {
        loaded_ = false;
    }
    std::uint32_t binding = 0;
    // A missing or malformed binding only warns; unlike the key, port and secret, it does not
    // clear loaded_.
    if (!source.GetIpAddr("BusyLampFieldBinding", binding))
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldBinding failed\n");
    // Port 0, which is also what an unset key reads as, fails the key block.
    blfPort_ = source.GetLong("BusyLampFieldPort");
    if (blfPort_ == 0) {
        loaded_ = false;
        log.Error(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldPort failed or value 0\n");
    }
    if (!source.GetString("BusyLampFieldSecret", text)) {
        loaded_ = false;
        log.Error(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldSecret failed\n");
    } else {
        parseBLFSecret(text);
    }
    // Each part above is checked even after an earlier one failed, so every bad part gets its own
    // log line before the status is set once.
    blfSecure_ = source.GetBool("BusyLampFieldSecure");
    // serverAddress_ is stored only for a configuration whose whole key block passed.
    if (!loaded_)
        status_ = kCfgStatusBadKeys;
    else
        serverAddress_ = serverAddress;
}

// No list key can fail the load: a missing text only warns, and status_ stays as the earlier steps
// left it.
void ServerConfig_impl::readLists(ServerConfigSource& source)
{
    AppLogger log;
    readTextKey(source, "AcdBlfNodes", [this](const std::string& v) { parseAcdBlfNodes(v); });
    // Only the low byte of the value is kept, so 257 reads as 1.
    activeCallsViewable_ =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(source.GetLong("ActiveCallsViewable")) & 0xFFu);
    readTextKey(source, "AutoAttendants", [this](const std::string& v) { parseAutoAttendants(v); });
    readTextKey(source, "CallMonitors", [this](const std::string& v) { parseCallMonitors(v); });
    // Keys given an empty action are read only so that a missing one is logged.
    readTextKey(source, "CallParkPlan", [](const std::string&) {});
    readTextKey(source, "CallPickupPrefixPlan", [this](const std::string& v) { callPickupPrefixPlan_ = v; });
    readTextKey(source, "CallQueues", [this](const std::string& v) { parseCallQueues(v); });
    // Read only for its warning; 0 covers both an unset and a zero time.
    if (source.GetULong("CurrentServerUTCTime") == 0)
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of CurrentServerUTCTime failed or value 0\n");
    readTextKey(source, "DefaultPagingNumberPlan", [this](const std::string& v) { defaultPagingNumberPlan_ = v; });
    readTextKey(source, "DialPlan", [](const std::string&) {});
    readTextKey(source, "Extensions", [this](const std::string& v) { parseExtensions(v); });
    readTextKey(source, "Handsets", [this](const std::string& v) { parseHandsets(v); });
    // Read under HDHandsets but named HD_Handsets in the warning.
    readTextKey(source, "HDHandsets", "HD_Handsets", [this](const std::string& v) { parseHDHandsets(v); });
    readTextKey(source, "LineAccessPlan", [this](const std::string& v) { lineAccessPlan_ = v; });
    readTextKey(source, "LoggedOnUser", [this](const std::string& v) { loggedOnUser_ = v; });
    readTextKey(source, "LoggedOnUserHandsets", [this](const std::string& v) { parseLoggedOnUserHandsets(v); });
    // An unset value leaves 0 here, which only warns.
    maxCallsInQueue_ = source.GetLong("MaxCallsInQueue");
    if (maxCallsInQueue_ == 0)
        log.Warn(kLogSource, "ServerConfig::GetServerConfig(): CCfg get of MaxCallsInQueue failed or value 0\n");
    readTextKey(source, "MessagesKeyBehaviorPlan", [](const std::string&) {});
    readTextKey(source, "OutsideLines", [this](const std::string& v) { parseOutsideLines(v); });
    readTextKey(source, "PagingZones", [this](const std::string& v) { parsePagingZones(v); });
    readTextKey(source, "ParkingOrbits", [this](const std::string& v) { parsePkgOrbits(v); });
    // Must come after ParkingOrbits, since the plan numbers the orbits already parsed, by
    // position.
    readTextKey(source, "ParkingOrbitsNumberPlan", [this](const std::string& v) { parsePkgOrbitsNumPlan(v); });
    readTextKey(source, "ServerHostName", [](const std::string&) {});
    readTextKey(source, "SpeedDials", [this](const std::string& v) { parseSpeedDials(v); });
    readTextKey(source, "VoiceMailPrefixPlan", [this](const std::string& v) { voiceMailPrefixPlan_ = v; });
    // Set from the configuration only here; a load that stopped at an earlier step keeps the false
    // set at its start.
    recordAllowed_ = source.GetBool("RecordAllowed");
    readTextKey(source, "CallQueueSupervisor", [this](const std::string& v) { parseCallQSupervisor(v); });
}
