/*
 * Builds and holds the live favourite elements of every kind by matching the identifiers in the
 * store against the server configuration, and updates them from busy-lamp and presence records.
 * Load opens the store and indexes the configured extensions and handsets into one list of rows
 * sorted by text. It then loads each kind in a fixed order; an identifier the configuration lacks
 * is logged and stays stored. Handset, queue and monitor elements are held in maps keyed by
 * configuration id, which the busy-lamp updates look up by the record's node id. Each Get method
 * rebuilds a member pointer list under the lock.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

// Set by Create and reset by Destroy; null outside that span.
FavsMgr* FavsMgr::instance_ = nullptr;

namespace {

constexpr const char* kLogSource = "FavsMgr";

const char* KindName(std::uint8_t kind)
{
    // Index 0 is empty so that a kind indexes the table directly. Any value outside 1 to 7 is
    // logged as a plain "favourite".
    static constexpr const char* names[] = {
        "", "extension", "handset", "speed dial", "auto attendant", "call queue", "call monitor", "external number"};
    return IsFavKind(kind) ? names[kind] : "favourite";
}

// Each call makes its own ServerConfig and reads one list through the given getter. The getter's
// bool result is not looked at; the records are whatever it put into the vector.
template <class Record>
std::vector<const Record*> ConfigList(bool (ServerConfig_impl::*get)(std::vector<const Record*>&))
{
    std::vector<const Record*> records;
    ServerConfig config;
    (config.operator->()->*get)(records);
    return records;
}

template <class Record, class Test>
const Record* FirstMatch(const std::vector<const Record*>& records, Test matches)
{
    const auto found = std::find_if(records.begin(), records.end(), matches);
    return found == records.end() ? nullptr : *found;
}

// The extension text a system extensions row is listed under.
const std::string& RowText(const FavsMgr::HandsetExt& row)
{
    // The row's kind decides the cast; buildSystemExtensions makes rows only of handset or
    // extension kind.
    return row.kind == kFavHandset ? static_cast<const CfgHandset*>(row.record)->extension
                                   : static_cast<const CfgExtension*>(row.record)->extension;
}

// How many configuration records the kind is loaded against.
std::size_t ConfigCount(std::uint8_t kind)
{
    switch (kind) {
    case kFavExtension:
        return ConfigList(&ServerConfig_impl::GetExtensions).size();
    case kFavHandset:
        return ConfigList(&ServerConfig_impl::GetHandsets).size();
    case kFavSpeedDial:
        return ConfigList(&ServerConfig_impl::GetSpeedDials).size();
    case kFavAutoAtt:
        return ConfigList(&ServerConfig_impl::GetAutoAttendants).size();
    case kFavCallQ:
        return ConfigList(&ServerConfig_impl::GetCallQueues).size();
    case kFavCallMon:
        return ConfigList(&ServerConfig_impl::GetCallMonitors).size();
    // External numbers are not configured, so they count zero; loadKind checks that kind before it
    // asks.
    default:
        return 0;
    }
}

}  // namespace

bool FavsMgr::Create()
{
    // std::nothrow turns a failed allocation into a false return instead of an exception.
    if (instance_ != nullptr)
        return false;
    instance_ = new (std::nothrow) FavsMgr();
    return instance_ != nullptr;
}

void FavsMgr::Destroy()
{
    delete instance_;
    instance_ = nullptr;
}

FavsMgr& FavsMgr::Instance()
{
    if (instance_ == nullptr)
        THROW_APP_ERROR("FavsMgr is not created");
    return *instance_;
}

FavsMgr::~FavsMgr() = default;

bool FavsMgr::Load()
{
    // The configuration is read before the lock is taken, so the lock covers only the rebuild of
    // the indexes and elements.
    store_.Open();
    const auto extensions = ConfigList(&ServerConfig_impl::GetExtensions);
    const auto handsets = ConfigList(&ServerConfig_impl::GetHandsets);
    AutoLock lock(lock_);
    favHandsets_.clear();
    favExtensions_.clear();
    buildSystemExtensions(extensions, handsets);
    knownHandsets_.Assign(configuredHandsets_.Records());
    knownQueues_.Assign(ConfigList(&ServerConfig_impl::GetCallQueues));
    knownQueueWaits_.clear();
    knownMonitors_.Assign(ConfigList(&ServerConfig_impl::GetCallMonitors));
    // External numbers load first, then queues, monitors, attendants, handsets, extensions and
    // speed dials. In loose_ this puts extension favourites before speed-dial favourites.
    for (const std::uint8_t kind :
         {kFavExternalNum, kFavCallQ, kFavCallMon, kFavAutoAtt, kFavHandset, kFavExtension, kFavSpeedDial})
        loadKind(kind);
    return true;
}

void FavsMgr::loadKind(std::uint8_t kind)
{
    std::vector<FavID> ids;
    store_.GetFavIDs(kind, ids);
    if (ids.empty())
        return;
    AppLogger log;
    // With no records of this kind, nothing can match. The stored favourites are neither shown nor
    // removed, so an empty or unreadable list does not wipe them.
    if (kind != kFavExternalNum && ConfigCount(kind) == 0) {
        log.Warn(kLogSource, "the configuration holds no %s; the %zu stored %s favourites are kept unchecked\n",
                 KindName(kind), ids.size(), KindName(kind));
        return;
    }
    for (auto id = ids.begin(); id != ids.end(); ++id) {
        // A second copy would make a second element, and survive the removal of the first.
        if (std::find(ids.begin(), id, *id) != id) {
            // Only the later copies are removed. Equality is kind, id text and description, so
            // handsets stored as "0123" and "123" are not copies, and both match node 123.
            store_.Remove(*id);
            log.Warn(kLogSource, "%s favourite %s is stored twice; the copy is removed\n", KindName(kind),
                     id->GetIDText().c_str());
            continue;
        }
        // A favourite the server lacks for now (an extension briefly removed) must not be lost for
        // good: it stays stored, and shows again once the configuration has it.
        if (!loadOne(*id))
            log.Warn(kLogSource, "%s favourite %s is not in the configuration; it stays stored but is not shown\n",
                     KindName(kind), id->GetIDText().c_str());
    }
}

bool FavsMgr::loadOne(const FavID& id)
{
    switch (id.GetKind()) {
    case kFavExternalNum:
        // An external number needs no configuration record, so it always loads.
        externalNums_.push_back(std::make_unique<ExternalNum>(id.GetDescription(), id.GetIDText()));
        return true;
    case kFavCallQ:
        if (const auto* queue = FirstMatch(ConfigList(&ServerConfig_impl::GetCallQueues),
                                           [&](const CfgCallQueue* q) { return id.MatchesCallQ(*q); })) {
            // Keyed by the queue's configuration id. A second favourite naming the same queue
            // replaces the first element in the map.
            callQs_[queue->id] = std::make_unique<CallQ>(queue->name, queue->answerDialString, queue->number);
            return true;
        }
        return false;
    case kFavCallMon:
        if (const auto* monitor = FirstMatch(ConfigList(&ServerConfig_impl::GetCallMonitors),
                                             [&](const CfgCallMonitor* m) { return id.MatchesCallMon(*m); })) {
            callMons_[monitor->id] = std::make_unique<CallMon>(monitor->name, monitor->number);
            return true;
        }
        return false;
    case kFavAutoAtt:
        if (const auto* attendant = FirstMatch(ConfigList(&ServerConfig_impl::GetAutoAttendants),
                                               [&](const CfgAutoAttendant* a) { return id.MatchesAutoAttCfg(*a); })) {
            autoAtts_.push_back(std::make_unique<AutoAtt>(attendant->description, attendant->number));
            return true;
        }
        return false;
    case kFavHandset:
        return loadHandsetFav(id);
    case kFavExtension:
        return loadExtensionFav(id);
    case kFavSpeedDial:
        if (const auto* speedDial = FirstMatch(ConfigList(&ServerConfig_impl::GetSpeedDials),
                                               [&](const CfgSpeedDial* s) { return id.MatchesSpeedDial(*s); })) {
            loose_.push_back(std::make_unique<PhoneExt>(speedDial->name, "", speedDial->number));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Each handset gives one row. An extension gives a row only when no handset carries its text. For
// example, extensions "100" and "101" with handset H on "101" give the rows H and "100", which
// sort to "100", H. The sort compares strings, so "1000" comes before "200".
void FavsMgr::buildSystemExtensions(const std::vector<const CfgExtension*>& extensions,
                                    const std::vector<const CfgHandset*>& handsets)
{
    // The indexes point into the configuration just read; nothing of an earlier one may stay.
    configuredExtensions_.Assign(extensions);
    configuredHandsets_.Assign(handsets);
    // An extension a handset names is reached through the handset alone.
    ConfigRecordIndex<CfgHandset, &CfgHandset::extension> handsetsByText;
    handsetsByText.Assign(configuredHandsets_.Records());
    std::vector<const CfgExtension*> unnamed;
    std::copy_if(configuredExtensions_.Records().begin(), configuredExtensions_.Records().end(),
                 std::back_inserter(unnamed),
                 [&](const CfgExtension* extension) { return handsetsByText.Find(extension->extension) == nullptr; });
    // Sized exactly: at a large site the rows stay for the whole session.
    std::vector<HandsetExt> rows;
    rows.reserve(configuredHandsets_.Records().size() + unnamed.size());
    for (const CfgHandset* handset : configuredHandsets_.Records())
        rows.push_back(HandsetExt{kFavHandset, handset});
    for (const CfgExtension* extension : unnamed)
        rows.push_back(HandsetExt{kFavExtension, extension});
    // By text; handsets sharing one keep their id order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HandsetExt& a, const HandsetExt& b) { return RowText(a) < RowText(b); });
    systemExtensions_ = std::move(rows);
}

// Handset rows match by node id. The element is stored under the handset's id, so a later matching
// favourite for the same handset replaces the earlier element.
bool FavsMgr::loadHandsetFav(const FavID& id)
{
    for (const HandsetExt& row : systemExtensions_) {
        const auto* handset = static_cast<const CfgHandset*>(row.record);
        if (row.kind != kFavHandset || !id.MatchesHandset(*handset))
            continue;
        bound_[handset->id] =
            std::make_unique<PhoneExt>(handset->id, handset->name, handset->number, true, handset->extension, false);
        rememberHandsetFav(*handset);
        return true;
    }
    return false;
}

// Only extensions that no handset carries have extension rows. A favourite for an extension a
// handset names finds no row here, and is reported as not in the configuration.
bool FavsMgr::loadExtensionFav(const FavID& id)
{
    for (const HandsetExt& row : systemExtensions_) {
        const auto* extension = static_cast<const CfgExtension*>(row.record);
        if (row.kind != kFavExtension || !id.MatchesExtension(*extension))
            continue;
        loose_.push_back(std::make_unique<PhoneExt>(extension->name, extension->number, extension->extension));
        rememberExtensionFav(*extension);
        return true;
    }
    return false;
}

void FavsMgr::rememberHandsetFav(const CfgHandset& handset)
{
    // A handset without an extension of its own gives no favourite extension: an empty text is
    // what a log-off reports, never an extension to show.
    if (!handset.extension.empty())
        favExtensions_[handset.extension] = CfgExtension{handset.extension, handset.number, handset.name};
    favHandsets_[handset.id] = handset;
}

void FavsMgr::rememberExtensionFav(const CfgExtension& extension)
{
    // Unlike a handset, which is tested on its extension text, an extension is tested on its
    // number; one without a number gives no record.
    if (!extension.number.empty())
        favExtensions_[extension.extension] = extension;
}

// Recomputes favHandsets_ and favExtensions_ from what the store holds now, against the rows of
// the last Load. No element is touched. For each identifier, the first row of the right kind that
// matches wins.
void FavsMgr::rebuildFavRecords()
{
    favHandsets_.clear();
    favExtensions_.clear();
    for (const std::uint8_t kind : {kFavHandset, kFavExtension}) {
        std::vector<FavID> ids;
        store_.GetFavIDs(kind, ids);
        for (const FavID& id : ids) {
            for (const HandsetExt& row : systemExtensions_) {
                if (row.kind == kFavHandset && kind == kFavHandset &&
                    id.MatchesHandset(*static_cast<const CfgHandset*>(row.record))) {
                    rememberHandsetFav(*static_cast<const CfgHandset*>(row.record));
                    break;
                }
                if (row.kind == kFavExtension && kind == kFavExtension &&
                    id.MatchesExtension(*static_cast<const CfgExtension*>(row.record))) {
                    rememberExtensionFav(*static_cast<const CfgExtension*>(row.record));
                    break;
                }
            }
        }
    }
}

// Handset elements come first, then loose_ in the order it was filled. The returned reference is
// to a member rebuilt on each call, so an earlier caller's reference sees the new contents.
const std::vector<PhoneExt*>& FavsMgr::GetFavPhoneExts()
{
    AutoLock lock(lock_);
    phoneList_ = RawPointers(bound_);
    for (const auto& element : loose_)
        phoneList_.push_back(element.get());
    return phoneList_;
}

const std::vector<AutoAtt*>& FavsMgr::GetFavAutoAtts()
{
    AutoLock lock(lock_);
    autoAttList_ = RawPointers(autoAtts_);
    return autoAttList_;
}

const std::vector<CallQ*>& FavsMgr::GetFavCallQs()
{
    AutoLock lock(lock_);
    callQList_ = RawPointers(callQs_);
    return callQList_;
}

const std::vector<CallMon*>& FavsMgr::GetFavCallMons()
{
    AutoLock lock(lock_);
    callMonList_ = RawPointers(callMons_);
    return callMonList_;
}

const std::vector<ExternalNum*>& FavsMgr::GetFavExternalNums()
{
    AutoLock lock(lock_);
    externalNumList_ = RawPointers(externalNums_);
    return externalNumList_;
}

bool FavsMgr::UpdateBLFUserInfo(const UserInfoBLF& record, std::vector<PhoneExt*>& elements)
{
    elements.clear();
    // Speed dials have no user: an empty name is nobody's.
    if (record.userName.empty())
        return false;
    presences_[record.userName] = record.presence;
    // GetFavPhoneExts takes the lock and rebuilds the list that this loop walks. The presence is
    // remembered even when no favourite has the user, so presenceOf can answer for that user
    // later.
    for (PhoneExt* element : GetFavPhoneExts()) {
        if (element->GetUserName() == record.userName) {
            element->SetPresence(record.presence);
            elements.push_back(element);
        }
    }
    return !elements.empty();
}

std::string FavsMgr::presenceOf(const std::string& userName) const
{
    const auto presence = presences_.find(userName);
    // An empty name always gives an empty presence; UpdateBLFUserInfo never stores one.
    return userName.empty() || presence == presences_.end() ? std::string() : presence->second;
}

CallQ* FavsMgr::UpdateCallQBLF(const CallQBLF& record)
{
    // The record is remembered and the queue's wait followed even when the queue is no favourite.
    // A pointer is returned only when a favourite queue has this node id and its UpdateBLF returns
    // true.
    knownQueues_.Remember(record);
    knownQueueWaits_[static_cast<std::uint32_t>(record.nodeId)].Follow(record);
    const auto found = callQs_.find(static_cast<std::uint32_t>(record.nodeId));
    return found != callQs_.end() && found->second->UpdateBLF(record) ? found->second.get() : nullptr;
}

CallMon* FavsMgr::UpdateCallMonBLF(const CallMonBLF& record)
{
    // Remembered whether or not the monitor is a favourite.
    knownMonitors_.Remember(record);
    const auto found = callMons_.find(static_cast<std::uint32_t>(record.nodeId));
    return found != callMons_.end() && found->second->UpdateBLF(record) ? found->second.get() : nullptr;
}

void FavsMgr::Clear()
{
    // Empties every element, pointer list, index and remembered presence, so no Get list keeps
    // pointers to deleted elements. store_ is not touched, so the stored identifiers remain.
    AutoLock lock(lock_);
    favHandsets_.clear();
    favExtensions_.clear();
    loose_.clear();
    phoneList_.clear();
    bound_.clear();
    autoAtts_.clear();
    autoAttList_.clear();
    callQList_.clear();
    callQs_.clear();
    callMonList_.clear();
    callMons_.clear();
    externalNums_.clear();
    externalNumList_.clear();
    selections_.clear();
    externalNumIds_.clear();
    systemExtensions_.clear();
    configuredHandsets_.Clear();
    configuredExtensions_.Clear();
    presences_.clear();
    knownHandsets_.Clear();
    knownQueues_.Clear();
    knownQueueWaits_.clear();
    knownMonitors_.Clear();
}
