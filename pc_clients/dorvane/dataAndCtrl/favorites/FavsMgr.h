#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/QueueWait.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ConfigRecordIndex.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/KnownNodeStates.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

// One row of the favourites selection dialog's list of system entries.
struct FavSelection {
    bool selected = false;  // a stored favourite when the list was built
    bool changed = false;   // set by the dialog where the user changed the check
    std::uint8_t kind = 0;  // 1 to 6
    std::string number;
    std::string name;
    const void* record = nullptr;  // the configuration record of the kind; not owned
};

// The favourites: the store and one live element per favourite, kept current from the busy-lamp
// field. Handset and extension favourites follow hot-desk log-ons: an element moves between the
// loose phone elements and the elements bound under a handset's node id.
//
// One instance per process, made by Create and read through Instance. GUI thread only; the lock
// guards loading, clearing, the selections and the list getters as the dialog expects.
class FavsMgr {
public:
    // Makes the instance; false when there is one already or it could not be made.
    static bool Create();
    static void Destroy();
    // The instance; AppError when there is none, so nothing ever works on a null manager.
    static FavsMgr& Instance();

    // Opens the store and loads the stored favourites against the configuration. Entries the
    // configuration lacks stay stored, unshown and logged, so that a favourite briefly missing on
    // the server comes back; a second copy of an entry is removed from the store. True.
    bool Load();
    // Binds the favourite extensions the configuration's hot-desk handsets carry. True.
    bool ApplyHDHandsets();

    // Bound elements by ascending node id, then the loose ones.
    const std::vector<PhoneExt*>& GetFavPhoneExts();
    const std::vector<AutoAtt*>& GetFavAutoAtts();
    const std::vector<CallQ*>& GetFavCallQs();
    const std::vector<CallMon*>& GetFavCallMons();
    const std::vector<ExternalNum*>& GetFavExternalNums();

    // Called once after each of the two dialog operations below that changed the lists, whether
    // or not favorites.xml could be written: every element pointer handed out before may be gone,
    // so the model shows the lists anew at once. Null: nobody is told.
    void SetListsChangedHandler(std::function<void()> handler) { listsChanged_ = std::move(handler); }

    const std::vector<FavSelection>& GetFavSelections();
    // Applies the rows the dialog marked changed: a selected row is removed, another added. A new
    // extension or handset favourite shows at once the state and presence the busy-lamp field
    // last reported for its handset and user, a new queue or monitor the calls last reported
    // waiting there, as the other tabs do.
    void SetFavSelections(const std::vector<FavSelection>& rows);
    const std::vector<FavID>& GetExternalNumFavIDs();
    // Applies the edited external numbers position by position; true when anything changed.
    bool SetExternalNumFavIDs(const std::vector<FavID>& edited);
    // Writes favorites.xml as the favourites are now; false (logged) when it could not be written,
    // so the selection dialog can tell the user that the choices were not kept.
    bool SaveFavs();
    // Where loading set a damaged favorites.xml aside; empty when it did not.
    const std::string& GetSetAsidePath() const { return store_.GetSetAsidePath(); }

    // True when the lists changed (element null) or one element's state did (element set). The
    // record is kept as its handset's last known state.
    bool UpdateHandsetBLF(const HandsetBLF& record, PhoneExt*& element);
    bool UpdateBLFUserInfo(const UserInfoBLF& record, std::vector<PhoneExt*>& elements);
    // The favourite that changed, or null. The record is kept as its node's last known state.
    CallQ* UpdateCallQBLF(const CallQBLF& record);
    CallMon* UpdateCallMonBLF(const CallMonBLF& record);

    void Clear();

    FavsMgr(const FavsMgr&) = delete;
    FavsMgr& operator=(const FavsMgr&) = delete;
    ~FavsMgr();

    // One row of the system extensions: a handset (kind 2) or an extension no handset names (1).
    struct HandsetExt {
        std::uint8_t kind;
        const void* record;
    };

private:
    FavsMgr() = default;

    // Loading.
    void buildSystemExtensions(const std::vector<const CfgExtension*>& extensions,
                               const std::vector<const CfgHandset*>& handsets);
    void loadKind(std::uint8_t kind);
    bool loadOne(const FavID& id);
    bool loadHandsetFav(const FavID& id);
    bool loadExtensionFav(const FavID& id);
    void rememberHandsetFav(const CfgHandset& handset);
    void rememberExtensionFav(const CfgExtension& extension);
    // The two records maps anew from the stored handset and extension favourites.
    void rebuildFavRecords();

    // The dialog.
    void tellListsChanged() const;
    void applySelection(const FavSelection& row);
    void addSelection(const FavSelection& row);
    void removeSelection(const FavSelection& row);
    bool removePhoneExtFav(const FavID& id);
    // Removes the first stored entry of the kind the test accepts.
    void removeStored(std::uint8_t kind, const std::function<bool(const FavID&)>& matches);

    // Hot desking.
    bool isFavExtension(const std::string& text) const { return favExtensions_.count(text) != 0; }
    bool isFavHandset(std::uint32_t nodeId) const { return favHandsets_.count(nodeId) != 0; }
    bool isExtensionBound(const std::string& text) const;
    // True when the extension is the handset's own one in the configuration.
    bool isOwnExtension(std::uint32_t nodeId, const std::string& text) const;
    std::unique_ptr<PhoneExt> takeLooseExt(const std::string& text);
    bool bindHandsetExtension(std::uint32_t nodeId, const std::string& text);
    bool restoreHandsetFav(std::uint32_t nodeId);
    // UpdateHandsetBLF without keeping the record.
    bool applyHandsetBLF(const HandsetBLF& record, PhoneExt*& element);
    // The element now bound under the record's node id takes the record's state. True.
    bool takeReportedState(const HandsetBLF& record);
    // Every handset's last known record once more, so that favourites made or rebound since show
    // who is logged on there and its state; a record an element already shows changes nothing.
    void takeKnownStates();
    void handsetExtensionChanged(PhoneExt& element, std::uint32_t nodeId, const std::string& text);
    // Takes the element under the node id out of the bound ones: a favourite extension no other
    // handset shows goes back to the loose list, anything else is deleted.
    void releaseBound(std::uint32_t nodeId);
    // Deletes the elements an extension that is no favourite any more still has: the loose one,
    // and those bound to handsets that are no favourites.
    void dropFormerFavExtension(const std::string& text);
    // The user's last presence from the busy-lamp field; empty for no user or none heard yet.
    std::string presenceOf(const std::string& userName) const;
    // The element shows the extension and user, with that user's presence.
    void showExtension(PhoneExt& element, const std::string& text, const std::string& name, const std::string& userName,
                       bool hotDesk) const;

    static FavsMgr* instance_;

    CriticalSection lock_;
    FavsStore store_;
    std::map<std::uint32_t, CfgHandset> favHandsets_;
    std::map<std::string, CfgExtension> favExtensions_;
    ConfigRecordIndex<CfgExtension, &CfgExtension::extension> configuredExtensions_;
    ConfigRecordIndex<CfgHandset, &CfgHandset::id> configuredHandsets_;
    std::vector<std::unique_ptr<PhoneExt>> loose_;
    std::vector<PhoneExt*> phoneList_;
    std::map<std::uint32_t, std::unique_ptr<PhoneExt>> bound_;
    std::vector<std::unique_ptr<AutoAtt>> autoAtts_;
    std::vector<AutoAtt*> autoAttList_;
    std::vector<CallQ*> callQList_;
    std::map<std::uint32_t, std::unique_ptr<CallQ>> callQs_;
    std::vector<CallMon*> callMonList_;
    std::map<std::uint32_t, std::unique_ptr<CallMon>> callMons_;
    std::vector<std::unique_ptr<ExternalNum>> externalNums_;
    std::vector<ExternalNum*> externalNumList_;
    std::vector<FavSelection> selections_;
    std::vector<FavID> externalNumIds_;
    std::vector<HandsetExt> systemExtensions_;
    std::function<void()> listsChanged_;
    // The last presence of every user the busy-lamp field named, so that an element taking
    // another user by hot desking shows that user's presence at once.
    std::map<std::string, std::string> presences_;
    KnownNodeStates<HandsetBLF> knownHandsets_;
    KnownNodeStates<CallQBLF> knownQueues_;
    // Since when the calls known to wait in each queue wait, as the queues tab counts it.
    std::map<std::uint32_t, QueueWait> knownQueueWaits_;
    KnownNodeStates<CallMonBLF> knownMonitors_;
};
