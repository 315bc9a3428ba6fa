#pragma once
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsViewer.h"

// The model of the favourites tab. It holds no elements itself: it makes and loads the one
// favourites manager, hands it the busy-lamp and presence records, and turns its answers into
// viewer notifications. The selection dialog's changes reach the viewers as soon as the manager
// made them, whether or not favorites.xml could be written. GUI thread only.
class FavsMaster {
public:
    // Creates and loads the manager; AppError when it cannot be had.
    FavsMaster();
    // Forgets the viewers and destroys the manager, which saves favorites.xml once more.
    ~FavsMaster();
    FavsMaster(const FavsMaster&) = delete;
    FavsMaster& operator=(const FavsMaster&) = delete;

    void AddViewer(FavsViewer* viewer);
    void RemoveViewer(FavsViewer* viewer);
    // Sends the whole content to every viewer. True.
    bool Refresh();
    void UpdateHandsetBLFs(const std::vector<HandsetBLF>& records);
    void UpdateCallQBLFs(const std::vector<CallQBLF>& records);
    void UpdateCallMonBLFs(const std::vector<CallMonBLF>& records);
    void UpdateBLFUserInfos(const std::vector<UserInfoBLF>& records);
    // Deletes every favourite element; nobody is told.
    void Clear();
    // Where loading set a damaged favorites.xml aside; empty when it did not.
    const std::string& GetSetAsidePath() const { return manager_->GetSetAsidePath(); }

private:
    void NotifyFavsChanged();

    FavsMgr* manager_;
    std::vector<FavsViewer*> viewers_;
};
