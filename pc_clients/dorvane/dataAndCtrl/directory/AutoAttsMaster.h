#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsViewer.h"

struct CfgAutoAttendant;

// The model of the auto-attendants tab: one element per auto attendant of the configuration, in
// its order. Auto attendants have no busy-lamp state, so the list changes only when populated.
//
// A member of the main window; GUI thread only, no lock.
class AutoAttsMaster {
public:
    AutoAttsMaster() = default;
    ~AutoAttsMaster();
    AutoAttsMaster(const AutoAttsMaster&) = delete;
    AutoAttsMaster& operator=(const AutoAttsMaster&) = delete;

    // An empty list keeps the present elements and tells nobody; otherwise the elements are
    // rebuilt in the records' order (duplicates too) and the viewers hear of the new list.
    void Populate(const std::vector<const CfgAutoAttendant*>& records);
    // Deletes every element; nobody is told.
    void Clear();

    // A viewer stands once however often it is added.
    void AddViewer(AutoAttsViewer* viewer);
    void RemoveViewer(AutoAttsViewer* viewer);

private:
    void NotifyAutoAttsChanged();

    std::vector<std::unique_ptr<AutoAtt>> autoAtts_;
    std::vector<AutoAttsViewer*> viewers_;
};
