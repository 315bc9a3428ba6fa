/*
 * Connects the single favourites manager to the viewers of the favourites tab. The constructor
 * creates and loads the manager, then registers a handler so that list changes made inside the
 * manager become a full notification. Busy-lamp and presence batches go to the manager one record
 * at a time, and a viewer hears only about the element the manager reports as changed. When the
 * manager accepts a handset record without naming an element, the whole content is sent again.
 * Viewers are kept as raw pointers and must be removed by their owners.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"

#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"

namespace {

// Create returns false when a manager already exists; Instance then returns that existing one, and
// throws AppError only when none could be allocated.
FavsMgr& CreateManager()
{
    FavsMgr::Create();
    return FavsMgr::Instance();
}

}  // namespace

FavsMaster::FavsMaster() : manager_(&CreateManager())
{
    manager_->Load();
    manager_->ApplyHDHandsets();
    // The selection dialog changes the manager directly; the viewers must drop its old elements.
    manager_->SetListsChangedHandler([this] { NotifyFavsChanged(); });
}

FavsMaster::~FavsMaster()
{
    viewers_.clear();
    FavsMgr::Destroy();
}

void FavsMaster::AddViewer(FavsViewer* viewer) { AddUniqueViewer(viewers_, viewer); }

void FavsMaster::RemoveViewer(FavsViewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

bool FavsMaster::Refresh()
{
    NotifyFavsChanged();
    return true;
}

void FavsMaster::NotifyFavsChanged()
{
    const std::vector<PhoneExt*>& phoneExts = manager_->GetFavPhoneExts();
    const std::vector<CallQ*>& callQs = manager_->GetFavCallQs();
    const std::vector<CallMon*>& callMons = manager_->GetFavCallMons();
    const std::vector<AutoAtt*>& autoAtts = manager_->GetFavAutoAtts();
    const std::vector<ExternalNum*>& externalNums = manager_->GetFavExternalNums();
    NotifyViewers(viewers_, &FavsViewer::FavsChanged, phoneExts, callQs, callMons, autoAtts, externalNums);
}

void FavsMaster::UpdateHandsetBLFs(const std::vector<HandsetBLF>& records)
{
    for (const HandsetBLF& record : records) {
        PhoneExt* element = nullptr;
        // The manager can accept a record without pointing at one element. In that case every
        // viewer gets the whole content, because no single element can be named.
        if (!manager_->UpdateHandsetBLF(record, element))
            continue;
        if (element != nullptr)
            NotifyViewers(viewers_, &FavsViewer::FavPhoneExtChanged, element);
        else
            NotifyFavsChanged();
    }
}

void FavsMaster::UpdateCallQBLFs(const std::vector<CallQBLF>& records)
{
    for (const CallQBLF& record : records) {
        if (CallQ* queue = manager_->UpdateCallQBLF(record))
            NotifyViewers(viewers_, &FavsViewer::FavCallQChanged, queue);
    }
}

void FavsMaster::UpdateCallMonBLFs(const std::vector<CallMonBLF>& records)
{
    for (const CallMonBLF& record : records) {
        if (CallMon* monitor = manager_->UpdateCallMonBLF(record))
            NotifyViewers(viewers_, &FavsViewer::FavCallMonChanged, monitor);
    }
}

void FavsMaster::UpdateBLFUserInfos(const std::vector<UserInfoBLF>& records)
{
    // Reused for every record: UpdateBLFUserInfo clears it first, so each record notifies only the
    // elements whose user it names.
    std::vector<PhoneExt*> elements;
    for (const UserInfoBLF& record : records) {
        if (!manager_->UpdateBLFUserInfo(record, elements))
            continue;
        for (PhoneExt* element : elements)
            NotifyViewers(viewers_, &FavsViewer::FavPhoneExtChanged, element);
    }
}

void FavsMaster::Clear() { manager_->Clear(); }
