#pragma once
// The user's server configuration, loaded at every login and read afterwards by everything that
// shows or dials the directory.
//
// Threads: the load and every getter hold the object's lock, so a getter never sees a half-loaded
// configuration; in practice all callers run on the GUI thread. Record pointers handed out stay
// valid until the next load or until the last handle is gone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/server/BLFNodeTypeTable.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/CfgValueText.h"
#include "pc_clients/dorvane/server/ServerConfigSource.h"

// Results of a load besides the server's own ConfigResultStatus.
enum ServerConfigStatus : std::uint8_t {
    kCfgStatusLoaded = 0,
    kCfgStatusBadVersion = 97,  // ConfigFileVersion missing or 0
    kCfgStatusBadKeys = 98,     // busy-lamp port 0, or a key value missing or unreadable
    kCfgStatusNotLoaded = 99,   // the download, its parsing or its result status failed
};

struct RecordListSpec;

class ServerConfig_impl : public CriticalSection {
public:
    ServerConfig_impl() = default;
    ~ServerConfig_impl() override;
    ServerConfig_impl(const ServerConfig_impl&) = delete;
    ServerConfig_impl& operator=(const ServerConfig_impl&) = delete;

    // Clears the configuration and loads it again through the source; returns the status.
    std::uint8_t Load(ServerConfigSource& source, const std::string& userName, const std::string& passwordDigest,
                      const std::string& serverAddress, bool remote, const std::string& pnpKey);

    // Deletes every record and empties the lists, the node types and the admin key.
    void Clear();
    // Inserts or replaces the node's type; called by the parsers while the load holds the lock.
    void SetBLFNodeType(std::uint32_t nodeId, BLFNodeType type);

    // Every getter but the three noted ones returns false, leaving out untouched, while no
    // configuration is loaded.
    bool GetBLFNodeType(std::uint32_t nodeId, BLFNodeType& type);  // false for an unknown id
    bool GetActiveCallsViewable(std::uint8_t& out);
    bool GetServerAddress(std::string& out);
    bool GetAcdBlfNodes(std::vector<std::uint32_t>& out);
    bool GetAdminKeySecret(std::uint8_t* buffer, std::size_t length);  // copies exactly 8 bytes
    bool GetAutoAttendants(std::vector<const CfgAutoAttendant*>& out);
    bool GetBLFPort(std::int32_t& out);
    bool GetBLFSiteKey(SiteKey& out);  // also false while the site key is not valid
    bool GetBLFSecure(bool& out);
    bool GetCallMonitors(std::vector<const CfgCallMonitor*>& out);
    bool GetCallPickupPrefixPlan(std::string& out);
    bool GetCallQueues(std::vector<const CfgCallQueue*>& out);
    bool GetDefaultPagingNumberPlan(std::string& out);
    bool GetExtensions(std::vector<const CfgExtension*>& out);
    bool GetHandsets(std::vector<const CfgHandset*>& out);
    bool GetHDHandsets(std::vector<const CfgHDHandset*>& out);
    bool GetLineAccessPlan(std::string& out);
    bool GetLoggedOnUser(std::string& out);
    bool GetLoggedOnUserHandsets(UserHandsetVec& out);
    bool GetMaxCallsInQueue(std::int32_t& out);
    bool GetOutsideLines(std::vector<const CfgOutsideLine*>& out);
    bool GetPagingZones(std::vector<const CfgPagingZone*>& out);
    bool GetParkingOrbits(std::vector<const CfgParkingOrbit*>& out);
    bool GetSpeedDials(std::vector<const CfgSpeedDial*>& out);
    bool GetCallQueueSupervisor(std::vector<bool>& out);
    bool GetVoiceMailPrefixPlan(std::string& out);
    bool IsCallQueueSupervisor();  // no loaded test: any supervisor flag set
    bool GetRecordAllowed();       // no loaded test

    // The list parsers, run by the load under the lock. Each takes its key's whole value,
    // skips (and logs) records with a wrong field count, and returns true.
    bool parseAutoAttendants(const std::string& value);
    bool parseCallMonitors(const std::string& value);
    bool parseCallQueues(const std::string& value);
    bool parseExtensions(const std::string& value);
    bool parseHandsets(const std::string& value);
    bool parseHDHandsets(const std::string& value);
    bool parseLoggedOnUserHandsets(const std::string& value);
    bool parseOutsideLines(const std::string& value);
    bool parsePagingZones(const std::string& value);
    bool parseSpeedDials(const std::string& value);
    bool parsePkgOrbits(const std::string& value);
    bool parsePkgOrbitsNumPlan(const std::string& value);  // after parsePkgOrbits
    bool parseAcdBlfNodes(const std::string& value);
    bool parseCallQSupervisor(const std::string& value);
    // The two keys as 16 hex digits; false (logged, nothing changed) for a text of another
    // length.
    bool parseAdminKeySecret(const std::string& value);
    bool parseBLFSecret(const std::string& value);

private:
    // Splits the value into records of the spec's field counts and hands each good one to add.
    template <class Add>
    void parseRecords(const RecordListSpec& spec, const std::string& value, Add add);
    // The load's steps; each clears loaded_ on failure.
    void readResultStatus(ServerConfigSource& source);
    void readVersion(ServerConfigSource& source);
    void readKeyBlock(ServerConfigSource& source, const std::string& serverAddress);
    void readLists(ServerConfigSource& source);

    template <class T>
    bool getValue(const T& value, T& out);
    template <class Record>
    bool getRecords(const std::deque<Record>& records, std::vector<const Record*>& out);

    std::string serverAddress_;
    bool loaded_ = false;
    std::uint8_t status_ = 0;
    std::int32_t blfPort_ = 0;
    SiteKey siteKey_;
    bool blfSecure_ = false;
    std::uint8_t activeCallsViewable_ = 0;
    KeyBytes8 adminKey_{};
    BLFNodeTypeTable nodeTypes_;
    // The records live in deques: they never move as more are read, and a large site's thousands
    // of them are not each an allocation of their own.
    std::deque<CfgAutoAttendant> autoAttendants_;
    bool recordAllowed_ = false;
    std::vector<bool> callQueueSupervisor_;
    std::deque<CfgCallMonitor> callMonitors_;
    std::deque<CfgCallQueue> callQueues_;
    std::deque<CfgExtension> extensions_;
    std::deque<CfgHandset> handsets_;
    std::deque<CfgHDHandset> hdHandsets_;
    std::deque<CfgLoggedOnUserHandset> loggedOnUserHandsets_;
    std::string callPickupPrefixPlan_;
    std::string defaultPagingNumberPlan_;
    std::string lineAccessPlan_;
    std::string loggedOnUser_;
    std::int32_t maxCallsInQueue_ = 0;
    std::deque<CfgOutsideLine> outsideLines_;
    std::deque<CfgPagingZone> pagingZones_;
    std::deque<CfgParkingOrbit> parkingOrbits_;
    std::deque<CfgSpeedDial> speedDials_;
    std::string voiceMailPrefixPlan_;
    std::vector<std::uint32_t> acdBlfNodes_;
};

// Handle to the one process-wide configuration; any thread may make and drop handles.
class ServerConfig {
public:
    ServerConfig();
    ~ServerConfig();
    ServerConfig(const ServerConfig&) = delete;
    ServerConfig& operator=(const ServerConfig&) = delete;

    ServerConfig_impl* operator->() const { return impl_; }

    // Downloads the user's configuration and loads it; returns the status (0 loaded, 97, 98,
    // 99 or the server's own result). Throws AppError when the download cannot be set up.
    std::uint8_t GetServerConfig(const std::string& userName, const std::string& passwordDigest,
                                 const std::string& serverAddress, bool remote, const std::string& pnpKey);

private:
    ServerConfig_impl* impl_;
};
