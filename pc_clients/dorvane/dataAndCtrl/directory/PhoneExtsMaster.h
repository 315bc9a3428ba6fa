#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ExtensionTable.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/HandsetTemplates.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsViewer.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

// The model behind the extensions tab: one element per handset that shows an extension and one
// per extension or speed dial that no handset shows, kept current from the busy-lamp field
// (handset state, do not disturb, the extension logged on at a handset by hot desking) and from
// the users' presence.
//
// Hot desking, seen from one handset: not shown (no extension, nobody logged on); its own
// extension (an element made from its configured template); or hot desk (the element of the
// extension that is logged on, moved under the handset's node id with the hot-desk flag).
//
// An element the model deletes leaves the phone commander's stack by its own destructor, so the
// commander never keeps one. A viewer hears only of changes it can see.
//
// GUI thread only; no lock.
class PhoneExtsMaster {
public:
    using HandsetList = std::vector<const CfgHandset*>;
    using HDHandsetList = std::vector<const CfgHDHandset*>;
    using ExtensionList = std::vector<const CfgExtension*>;
    using SpeedDialList = std::vector<const CfgSpeedDial*>;

    PhoneExtsMaster() = default;
    ~PhoneExtsMaster();
    PhoneExtsMaster(const PhoneExtsMaster&) = delete;
    PhoneExtsMaster& operator=(const PhoneExtsMaster&) = delete;

    // Builds the elements from the server configuration (a CfgHandset's and a CfgExtension's
    // number field is the owner's user name) and sends the list. All of handsets, extensions and
    // speed dials empty: nothing changes and nobody hears.
    void Populate(const HandsetList& handsets, const HDHandsetList& hdHandsets, const ExtensionList& extensions,
                  const SpeedDialList& speedDials);
    // Deletes every element and tells nobody.
    void Clear();

    void UpdateBLFNodes(const HandsetBLFVec& nodes);
    void UpdateBLFUserInfos(const UserInfoBLFVec& users);

    // A viewer already present is not added twice; RemoveViewer removes every occurrence.
    void AddViewer(PhoneExtsViewer* viewer);
    void RemoveViewer(PhoneExtsViewer* viewer);

    // The elements as the viewers are shown them: shown handsets by node id, then the free ones.
    std::vector<PhoneExt*> Elements() const;

private:
    using Element = std::unique_ptr<PhoneExt>;

    void addHandset(const CfgHandset& handset);
    void addExtension(const std::string& name, const std::string& userName, const std::string& number);
    void addHDHandset(std::uint32_t handsetId, const std::string& extension);
    // The handset shows its own extension again, or nothing when it has none.
    void revertToOwnExtension(PhoneExt* element, const HandsetTemplate* handsetTemplate, std::uint32_t nodeId);
    // The extension is now logged on at the element's handset.
    void bindToExtension(PhoneExt* element, const std::string& extension);
    // An extension is logged on at a handset that shows nothing yet.
    // False when nothing could be shown.
    bool showHandset(const HandsetTemplate& handsetTemplate, const HandsetBLF& record);
    void NotifyPhoneExtsChanged();
    void NotifyPhoneExtChanged(PhoneExt* element);

    // Whether the extension table (the configured extensions, handsets and speed dials) has it.
    bool IsConfiguredExtension(const std::string& extension) const;
    // The element takes the extension, with the extension table's name and user name (empty for
    // an extension the table lacks) and that user's last presence.
    void TakeExtension(PhoneExt& element, const std::string& extension, bool hotDesk);
    void TakeExtension(PhoneExt& element, const std::string& extension, const std::string& name,
                       const std::string& userName, bool hotDesk);
    // The user's last presence; empty for an unknown user or none.
    std::string PresenceOf(const std::string& userName) const;
    PhoneExt* FindShown(std::uint32_t nodeId) const;
    // The handset's slot among the shown ones; null for a handset not configured.
    Element* ShownSlot(std::uint32_t nodeId);
    // The shown handset element with the extension, other than the one given; null when none.
    PhoneExt* FindShownWithExtension(const std::string& extension, const PhoneExt* except = nullptr) const;
    std::vector<Element>::iterator FindFree(const std::string& extension);
    void DeleteFree(const std::string& extension);

    HandsetTemplates templates_;
    // One slot per configured handset, in the templates' order (by node id); empty while the
    // handset shows nothing. A shown handset always has a template.
    std::vector<Element> shown_;
    std::vector<Element> free_;
    ExtensionTable extensionTable_;
    // The last presence of every user the busy-lamp field named, so that an element that takes
    // another user by hot desking shows that user's presence at once.
    std::map<std::string, std::string> presences_;
    // Only while Populate adds handsets, extensions and speed dials: the extensions the shown
    // handsets have (taken once the handsets are in, as no shown element changes after) and where
    // each free extension is among the free elements, so that each record costs a lookup instead
    // of a scan; and the records of the extension table to come.
    struct PopulatingIndex {
        std::unordered_set<std::string> shown;
        std::unordered_map<std::string, std::size_t> free;
        ExtensionTable::Builder table;
    };
    std::optional<PopulatingIndex> populating_;
    std::vector<PhoneExtsViewer*> viewers_;
    // The viewers hold pointers to the elements of the last list they were sent.
    bool viewersHoldElements_ = false;
};
