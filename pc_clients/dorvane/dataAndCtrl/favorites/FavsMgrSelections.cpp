// The favourites manager's side of the selection dialog: the rows of system entries, the changes
// the user made to them, and the edited external numbers.
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

// True when some stored identifier of the kind passes the test; the store is read only when asked.
template <class Test>
bool AnyStored(FavsStore& store, std::uint8_t kind, Test matches)
{
    std::vector<FavID> ids;
    store.GetFavIDs(kind, ids);
    return std::any_of(ids.begin(), ids.end(), matches);
}

template <class Record, class Row, class Test>
void AppendRows(FavsStore& store, std::uint8_t kind, bool (ServerConfig_impl::*get)(std::vector<const Record*>&),
                Row row, Test matches, std::vector<FavSelection>& rows)
{
    std::vector<const Record*> records;
    ServerConfig config;
    (config.operator->()->*get)(records);
    if (records.empty())
        return;
    std::vector<FavID> ids;
    store.GetFavIDs(kind, ids);
    for (const Record* record : records) {
        FavSelection selection = row(*record);
        selection.kind = kind;
        selection.record = record;
        selection.selected = std::any_of(ids.begin(), ids.end(), [&](const FavID& id) { return matches(id, *record); });
        rows.push_back(selection);
    }
}

FavSelection Row(const std::string& number, const std::string& name)
{
    FavSelection row;
    row.number = number;
    row.name = name;
    return row;
}

}  // namespace

const std::vector<FavSelection>& FavsMgr::GetFavSelections()
{
    AutoLock lock(lock_);
    selections_.clear();
    if (!systemExtensions_.empty()) {
        std::vector<FavID> handsetIds;
        std::vector<FavID> extensionIds;
        store_.GetFavIDs(kFavHandset, handsetIds);
        store_.GetFavIDs(kFavExtension, extensionIds);
        for (const HandsetExt& system : systemExtensions_) {
            FavSelection row;
            row.kind = system.kind;
            row.record = system.record;
            if (system.kind == kFavHandset) {
                const auto& handset = *static_cast<const CfgHandset*>(system.record);
                row.number = handset.extension;
                row.name = handset.name;
                row.selected = std::any_of(handsetIds.begin(), handsetIds.end(),
                                           [&](const FavID& id) { return id.MatchesHandset(handset); });
            } else {
                const auto& extension = *static_cast<const CfgExtension*>(system.record);
                row.number = extension.extension;
                row.name = extension.name;
                row.selected = std::any_of(extensionIds.begin(), extensionIds.end(),
                                           [&](const FavID& id) { return id.MatchesExtension(extension); });
            }
            selections_.push_back(row);
        }
    }
    AppendRows(
        store_, kFavSpeedDial, &ServerConfig_impl::GetSpeedDials,
        [](const CfgSpeedDial& r) { return Row(r.number, r.name); },
        [](const FavID& id, const CfgSpeedDial& r) { return id.MatchesSpeedDial(r); }, selections_);
    AppendRows(
        store_, kFavAutoAtt, &ServerConfig_impl::GetAutoAttendants,
        [](const CfgAutoAttendant& r) { return Row(r.number, r.description); },
        [](const FavID& id, const CfgAutoAttendant& r) { return id.MatchesAutoAttCfg(r); }, selections_);
    AppendRows(
        store_, kFavCallQ, &ServerConfig_impl::GetCallQueues,
        [](const CfgCallQueue& r) { return Row(r.answerDialString, r.name); },
        [](const FavID& id, const CfgCallQueue& r) { return id.MatchesCallQ(r); }, selections_);
    AppendRows(
        store_, kFavCallMon, &ServerConfig_impl::GetCallMonitors,
        [](const CfgCallMonitor& r) { return Row(r.number, r.name); },
        [](const FavID& id, const CfgCallMonitor& r) { return id.MatchesCallMon(r); }, selections_);
    return selections_;
}

void FavsMgr::tellListsChanged() const
{
    if (listsChanged_)
        listsChanged_();
}

void FavsMgr::SetFavSelections(const std::vector<FavSelection>& rows)
{
    bool applied = false;
    {
        AutoLock lock(lock_);
        bool phoneFavsChanged = false;
        for (const FavSelection& row : rows) {
            if (!row.changed || row.record == nullptr || row.kind < kFavExtension || row.kind > kFavCallMon)
                continue;
            if (row.selected)
                removeSelection(row);
            else
                addSelection(row);
            applied = true;
            phoneFavsChanged = phoneFavsChanged || row.kind == kFavHandset || row.kind == kFavExtension;
        }
        // Hot desking follows the new favourites at once, and the field reports no handset again
        // until it changes: the new favourites take what it reported last.
        if (phoneFavsChanged) {
            rebuildFavRecords();
            takeKnownStates();
        }
    }
    if (applied)
        tellListsChanged();
}

void FavsMgr::addSelection(const FavSelection& row)
{
    switch (row.kind) {
    case kFavExtension: {
        const auto& r = *static_cast<const CfgExtension*>(row.record);
        // Logged on at a favourite handset, it shows there already; a loose copy would show idle.
        if (!isExtensionBound(r.extension)) {
            loose_.push_back(std::make_unique<PhoneExt>(r.name, r.number, r.extension));
            loose_.back()->SetPresence(presenceOf(r.number));
        }
        store_.Add(FavID(r));
        break;
    }
    case kFavHandset: {
        const auto& r = *static_cast<const CfgHandset*>(row.record);
        // A favourite extension bound there goes loose, not lost, until the handset's last report,
        // taken once the dialog's changes are in, shows it at the new favourite.
        releaseBound(r.id);
        auto element = std::make_unique<PhoneExt>(r.id, r.name, r.number, true, r.extension, false);
        element->SetPresence(presenceOf(r.number));
        bound_[r.id] = std::move(element);
        store_.Add(FavID(r));
        break;
    }
    case kFavSpeedDial: {
        const auto& r = *static_cast<const CfgSpeedDial*>(row.record);
        loose_.push_back(std::make_unique<PhoneExt>(r.name, "", r.number));
        store_.Add(FavID(r));
        break;
    }
    case kFavAutoAtt: {
        const auto& r = *static_cast<const CfgAutoAttendant*>(row.record);
        autoAtts_.push_back(std::make_unique<AutoAtt>(r.description, r.number));
        store_.Add(FavID(r));
        break;
    }
    case kFavCallQ: {
        const auto& r = *static_cast<const CfgCallQueue*>(row.record);
        auto queue = std::make_unique<CallQ>(r.name, r.answerDialString, r.number);
        // The field reports the node again only when it changes.
        if (const CallQBLF* known = knownQueues_.Find(r.id))
            queue->TakeKnownBLF(*known, knownQueueWaits_[r.id]);
        callQs_[r.id] = std::move(queue);
        store_.Add(FavID(r));
        break;
    }
    case kFavCallMon: {
        const auto& r = *static_cast<const CfgCallMonitor*>(row.record);
        auto monitor = std::make_unique<CallMon>(r.name, r.number);
        if (const CallMonBLF* known = knownMonitors_.Find(r.id))
            monitor->UpdateBLF(*known);
        callMons_[r.id] = std::move(monitor);
        store_.Add(FavID(r));
        break;
    }
    default:
        break;
    }
}

// A removal removes the stored entry whether or not an element was found for it, so that the
// favourite does not come back at the next start.
void FavsMgr::removeSelection(const FavSelection& row)
{
    switch (row.kind) {
    case kFavExtension: {
        const auto& r = *static_cast<const CfgExtension*>(row.record);
        removePhoneExtFav(FavID(r));
        removeStored(kFavExtension, [&](const FavID& id) { return id.MatchesExtension(r); });
        break;
    }
    case kFavHandset: {
        const auto& r = *static_cast<const CfgHandset*>(row.record);
        removeStored(kFavHandset, [&](const FavID& id) { return id.MatchesHandset(r); });
        // No longer a favourite handset: a favourite extension logged on there stays as a loose one,
        // and the handset's own extension goes unless it is a favourite in its own right.
        rebuildFavRecords();
        releaseBound(r.id);
        dropFormerFavExtension(r.extension);
        break;
    }
    case kFavSpeedDial: {
        const auto& r = *static_cast<const CfgSpeedDial*>(row.record);
        removePhoneExtFav(FavID(r));
        removeStored(kFavSpeedDial, [&](const FavID& id) { return id.MatchesSpeedDial(r); });
        break;
    }
    case kFavAutoAtt: {
        const auto& r = *static_cast<const CfgAutoAttendant*>(row.record);
        const FavID fav(r);
        const auto found = std::find_if(autoAtts_.begin(), autoAtts_.end(),
                                        [&](const auto& element) { return fav.MatchesAutoAtt(*element); });
        if (found != autoAtts_.end())
            autoAtts_.erase(found);
        removeStored(kFavAutoAtt, [&](const FavID& id) { return id.MatchesAutoAttCfg(r); });
        break;
    }
    case kFavCallQ: {
        const auto& r = *static_cast<const CfgCallQueue*>(row.record);
        callQs_.erase(r.id);
        removeStored(kFavCallQ, [&](const FavID& id) { return id.MatchesCallQ(r); });
        break;
    }
    case kFavCallMon: {
        const auto& r = *static_cast<const CfgCallMonitor*>(row.record);
        callMons_.erase(r.id);
        removeStored(kFavCallMon, [&](const FavID& id) { return id.MatchesCallMon(r); });
        break;
    }
    default:
        break;
    }
}

// The loose element, or else the element bound to a hot-desk handset while its extension is
// logged on there.
bool FavsMgr::removePhoneExtFav(const FavID& id)
{
    const auto loose =
        std::find_if(loose_.begin(), loose_.end(), [&](const auto& element) { return id.MatchesPhoneExt(*element); });
    if (loose != loose_.end()) {
        loose_.erase(loose);
        return true;
    }
    for (auto bound = bound_.begin(); bound != bound_.end(); ++bound) {
        if (!id.MatchesPhoneExt(*bound->second))
            continue;
        const std::uint32_t nodeId = bound->first;
        bound_.erase(bound);
        // A favourite handset keeps its row: its own extension, until the last report of the
        // handset, taken once the dialog's changes are in, says who is logged on there.
        if (isFavHandset(nodeId))
            restoreHandsetFav(nodeId);
        return true;
    }
    return false;
}

void FavsMgr::removeStored(std::uint8_t kind, const std::function<bool(const FavID&)>& matches)
{
    std::vector<FavID> ids;
    store_.GetFavIDs(kind, ids);
    const auto found = std::find_if(ids.begin(), ids.end(), matches);
    if (found != ids.end())
        store_.Remove(*found);
}

const std::vector<FavID>& FavsMgr::GetExternalNumFavIDs()
{
    externalNumIds_.clear();
    store_.GetFavIDs(kFavExternalNum, externalNumIds_);
    return externalNumIds_;
}

bool FavsMgr::SetExternalNumFavIDs(const std::vector<FavID>& edited)
{
    const std::vector<FavID> old = externalNumIds_;
    const auto findElement = [this](const FavID& id) {
        return std::find_if(externalNums_.begin(), externalNums_.end(),
                            [&](const auto& element) { return id.MatchesExternalNum(*element); });
    };
    bool changed = false;
    for (std::size_t j = 0; j < edited.size(); ++j) {
        if (j < old.size()) {
            if (edited[j] == old[j])
                continue;
            const auto element = findElement(old[j]);
            if (element != externalNums_.end()) {
                (*element)->SetNumber(edited[j].GetIDText());
                (*element)->SetFavName(edited[j].GetDescription());
            }
            store_.Replace(old[j], edited[j]);
        } else if (findElement(edited[j]) == externalNums_.end()) {
            externalNums_.push_back(std::make_unique<ExternalNum>(edited[j].GetDescription(), edited[j].GetIDText()));
            store_.Add(edited[j]);
        }
        changed = true;
    }
    for (std::size_t j = edited.size(); j < old.size(); ++j) {
        const auto element = findElement(old[j]);
        if (element != externalNums_.end())
            externalNums_.erase(element);
        store_.Remove(old[j]);
        changed = true;
    }
    if (changed)
        tellListsChanged();
    return changed;
}

bool FavsMgr::SaveFavs()
{
    AutoLock lock(lock_);
    return store_.Save();
}
