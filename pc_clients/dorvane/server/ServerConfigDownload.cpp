// The configuration as the server delivers it at login: downloaded and read through CCfg.
#include <array>
#include <climits>
#include <string>

#include "pc_clients/common/cfg/CCfg.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

// The key names handed to the configuration manager. The array's size fixes the size of the
// factory table, so a new key needs only its name here.
constexpr std::array<const char*, 34> kConfigKeys = {
    "AcdBlfNodes",
    "ActiveCallsViewable",
    "AdminKeySecret",
    "AutoAttendants",
    "BusyLampFieldBinding",
    "BusyLampFieldPort",
    "BusyLampFieldSecret",
    "BusyLampFieldSecure",
    "CallMonitors",
    "CallParkPlan",
    "CallPickupPrefixPlan",
    "CallQueues",
    "CallQueueSupervisor",
    "ConfigFileVersion",
    "ConfigResultStatus",
    "CurrentServerUTCTime",
    "DefaultPagingNumberPlan",
    "DialPlan",
    "Extensions",
    "Handsets",
    "HDHandsets",
    "LineAccessPlan",
    "LoggedOnUser",
    "LoggedOnUserHandsets",
    "MaxCallsInQueue",
    "MessagesKeyBehaviorPlan",
    "OutsideLines",
    "PagingZones",
    "ParkingOrbits",
    "ParkingOrbitsNumberPlan",
    "RecordAllowed",
    "ServerHostName",
    "SpeedDials",
    "VoiceMailPrefixPlan",
};

// Every key starts as the empty text, may be set by the downloaded text, and is volatile.
std::array<CFG_FactoryParam, kConfigKeys.size()> makeFactoryTable()
{
    std::array<CFG_FactoryParam, kConfigKeys.size()> table{};
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i)
        table[i] = CFG_FactoryParam{kConfigKeys[i], "", 1, 1, 0};
    return table;
}

// Built once. Its data pointer goes to CCfg::GetInstance, and as a namespace-scope object it
// outlives every instance.
const std::array<CFG_FactoryParam, kConfigKeys.size()> kFactoryTable = makeFactoryTable();

// The configuration manager for one load; it exists from the fetch to the end of the load.
class DownloadSource : public ServerConfigSource {
public:
    DownloadSource() = default;
    ~DownloadSource() override
    {
        // Only a source whose Load ran has an instance to destroy.
        if (cfg_ != nullptr)
            CCfg::DestroyInstance();
    }
    DownloadSource(const DownloadSource&) = delete;
    DownloadSource& operator=(const DownloadSource&) = delete;

    bool Load(const std::string& serverAddress, bool remote, const std::string& pnpKey, const std::string& userName,
              const std::string& passwordDigest) override
    {
        // Every getter below goes through cfg_, so Load must run before any of them.
        cfg_ = CCfg::GetInstance(kFactoryTable.data(), static_cast<int>(kFactoryTable.size()), "config.cfg");
        return cfg_->Load(serverAddress.c_str(), remote, pnpKey.c_str(), userName.c_str(), passwordDigest.c_str());
    }
    bool GetString(const char* name, std::string& out) override
    {
        // Null means there is no text for the key, so the result is false and out is left
        // untouched. Otherwise the manager's copy is given back through FreeString once out holds
        // it.
        char* copy = cfg_->GetString(name);
        if (copy == nullptr)
            return false;
        out = copy;
        cfg_->FreeString(copy);
        return true;
    }
    std::int32_t GetLong(const char* name) override
    {
        // A 32-bit atol: beyond the range it gives the nearest limit.
        const long value = cfg_->GetLong(name);
        // Where long is 64 bits, 3000000000 becomes 2147483647 and -3000000000 becomes
        // -2147483648; where long is 32 bits, nothing is clamped.
        return static_cast<std::int32_t>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
    }
    std::uint32_t GetULong(const char* name) override
    {
        const unsigned long value = cfg_->GetULong(name);
        // Likewise, 5000000000 becomes 4294967295 where unsigned long is wider than 32 bits.
        return static_cast<std::uint32_t>(value > UINT_MAX ? UINT_MAX : value);
    }
    bool GetBool(const char* name) override { return cfg_->GetBool(name); }
    bool GetIpAddr(const char* name, std::uint32_t& address) override { return cfg_->GetIpAddr(name, address); }

private:
    CCfg* cfg_ = nullptr;
};

}  // namespace

std::uint8_t ServerConfig::GetServerConfig(const std::string& userName, const std::string& passwordDigest,
                                           const std::string& serverAddress, bool remote, const std::string& pnpKey)
{
    // The source, and with it the CCfg instance, is destroyed as soon as Load returns, so the load
    // must take everything it needs from it before then.
    DownloadSource source;
    return impl_->Load(source, userName, passwordDigest, serverAddress, remote, pnpKey);
}
