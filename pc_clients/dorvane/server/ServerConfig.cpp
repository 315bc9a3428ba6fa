/*
 * Gives the process one shared ServerConfig_impl and implements its clearing and getters. A
 * ServerConfig handle acquires the instance in its constructor, passing a factory that makes it,
 * and releases it in its destructor. Every getter takes the object's lock. Value getters copy the
 * field out, while record getters hand out pointers into the deques; those pointers stay valid
 * while records are only appended, and end at the next Clear.
 */
#include "pc_clients/dorvane/server/ServerConfig.h"

#include <algorithm>
#include <memory>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/SharedInstance.h"

ServerConfig::ServerConfig()
    : impl_(SharedInstance<ServerConfig_impl>::Acquire([] { return std::make_unique<ServerConfig_impl>(); }))
{
}

ServerConfig::~ServerConfig() { SharedInstance<ServerConfig_impl>::Release(); }

ServerConfig_impl::~ServerConfig_impl()
{
    RunDestructorStep([this] { Clear(); });
}

void ServerConfig_impl::Clear()
{
    AutoLock lock(*this);
    // The key is zeroed in place so no earlier admin key lingers; loaded_ and the scalar and text
    // fields are left as they are.
    adminKey_.fill(0);
    nodeTypes_.Clear();
    autoAttendants_.clear();
    callMonitors_.clear();
    callQueues_.clear();
    // Emptying the deques destroys the records, so every pointer handed out by the record getters
    // dangles from here on.
    extensions_.clear();
    handsets_.clear();
    hdHandsets_.clear();
    loggedOnUserHandsets_.clear();
    outsideLines_.clear();
    pagingZones_.clear();
    parkingOrbits_.clear();
    speedDials_.clear();
    acdBlfNodes_.clear();
    callQueueSupervisor_.clear();
}

// Takes no lock of its own, so the caller must already hold it.
void ServerConfig_impl::SetBLFNodeType(std::uint32_t nodeId, BLFNodeType type) { nodeTypes_.Set(nodeId, type); }

template <class T>
bool ServerConfig_impl::getValue(const T& value, T& out)
{
    AutoLock lock(*this);
    if (!loaded_)
        return false;
    out = value;
    return true;
}

template <class Record>
bool ServerConfig_impl::getRecords(const std::deque<Record>& records, std::vector<const Record*>& out)
{
    AutoLock lock(*this);
    if (!loaded_)
        return false;
    // out is emptied only once loaded_ is known to be true. It then holds one pointer per record
    // in stored order (three extensions give three pointers), with room reserved up front.
    out.clear();
    out.reserve(records.size());
    for (const Record& record : records)
        out.push_back(&record);
    return true;
}

bool ServerConfig_impl::GetBLFNodeType(std::uint32_t nodeId, BLFNodeType& type)
{
    AutoLock lock(*this);
    // No loaded_ test: the node table answers even before a load.
    return nodeTypes_.Get(nodeId, type);
}

bool ServerConfig_impl::GetAdminKeySecret(std::uint8_t* buffer, std::size_t length)
{
    AutoLock lock(*this);
    // A buffer shorter than the key's 8 bytes gets nothing. A longer one, say 16 bytes, gets the
    // key in its first 8 bytes and keeps bytes 8 to 15 as they were.
    if (!loaded_ || buffer == nullptr || length < adminKey_.size())
        return false;
    std::copy(adminKey_.begin(), adminKey_.end(), buffer);
    return true;
}

bool ServerConfig_impl::GetBLFSiteKey(SiteKey& out)
{
    AutoLock lock(*this);
    if (!loaded_ || !siteKey_.IsValid())
        return false;
    out = siteKey_;
    return true;
}

bool ServerConfig_impl::IsCallQueueSupervisor()
{
    AutoLock lock(*this);
    // True when any entry is set; an empty list gives false.
    return std::find(callQueueSupervisor_.begin(), callQueueSupervisor_.end(), true) != callQueueSupervisor_.end();
}

bool ServerConfig_impl::GetRecordAllowed()
{
    AutoLock lock(*this);
    return recordAllowed_;
}

// Each of these getters copies its field through getValue, so each gives false before a load.
bool ServerConfig_impl::GetActiveCallsViewable(std::uint8_t& out) { return getValue(activeCallsViewable_, out); }
bool ServerConfig_impl::GetServerAddress(std::string& out) { return getValue(serverAddress_, out); }
bool ServerConfig_impl::GetAcdBlfNodes(std::vector<std::uint32_t>& out) { return getValue(acdBlfNodes_, out); }
bool ServerConfig_impl::GetBLFPort(std::int32_t& out) { return getValue(blfPort_, out); }
bool ServerConfig_impl::GetBLFSecure(bool& out) { return getValue(blfSecure_, out); }
bool ServerConfig_impl::GetCallPickupPrefixPlan(std::string& out) { return getValue(callPickupPrefixPlan_, out); }
bool ServerConfig_impl::GetDefaultPagingNumberPlan(std::string& out) { return getValue(defaultPagingNumberPlan_, out); }
bool ServerConfig_impl::GetLineAccessPlan(std::string& out) { return getValue(lineAccessPlan_, out); }
bool ServerConfig_impl::GetLoggedOnUser(std::string& out) { return getValue(loggedOnUser_, out); }
bool ServerConfig_impl::GetMaxCallsInQueue(std::int32_t& out) { return getValue(maxCallsInQueue_, out); }
bool ServerConfig_impl::GetCallQueueSupervisor(std::vector<bool>& out) { return getValue(callQueueSupervisor_, out); }
bool ServerConfig_impl::GetVoiceMailPrefixPlan(std::string& out) { return getValue(voiceMailPrefixPlan_, out); }

// Each record getter lists its deque through getRecords.
bool ServerConfig_impl::GetAutoAttendants(std::vector<const CfgAutoAttendant*>& out)
{
    return getRecords(autoAttendants_, out);
}
bool ServerConfig_impl::GetCallMonitors(std::vector<const CfgCallMonitor*>& out)
{
    return getRecords(callMonitors_, out);
}
bool ServerConfig_impl::GetCallQueues(std::vector<const CfgCallQueue*>& out) { return getRecords(callQueues_, out); }
bool ServerConfig_impl::GetExtensions(std::vector<const CfgExtension*>& out) { return getRecords(extensions_, out); }
bool ServerConfig_impl::GetHandsets(std::vector<const CfgHandset*>& out) { return getRecords(handsets_, out); }
bool ServerConfig_impl::GetHDHandsets(std::vector<const CfgHDHandset*>& out) { return getRecords(hdHandsets_, out); }
bool ServerConfig_impl::GetLoggedOnUserHandsets(UserHandsetVec& out) { return getRecords(loggedOnUserHandsets_, out); }
bool ServerConfig_impl::GetOutsideLines(std::vector<const CfgOutsideLine*>& out)
{
    return getRecords(outsideLines_, out);
}
bool ServerConfig_impl::GetPagingZones(std::vector<const CfgPagingZone*>& out) { return getRecords(pagingZones_, out); }
bool ServerConfig_impl::GetParkingOrbits(std::vector<const CfgParkingOrbit*>& out)
{
    return getRecords(parkingOrbits_, out);
}
bool ServerConfig_impl::GetSpeedDials(std::vector<const CfgSpeedDial*>& out) { return getRecords(speedDials_, out); }
