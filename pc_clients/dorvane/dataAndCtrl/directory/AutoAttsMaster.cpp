/*
 * Keeps the auto-attendant elements built from the configuration records and tells the registered
 * viewers when the list is rebuilt. Populate clears the elements, builds one per record and then
 * notifies. Clear only drops the elements and tells nobody, so viewers' pointers go stale without
 * a call.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsMaster.h"

#include <algorithm>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

AutoAttsMaster::~AutoAttsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void AutoAttsMaster::Populate(const std::vector<const CfgAutoAttendant*>& records)
{
    // An empty record list returns before Clear, so the old elements stay and the pointers viewers
    // hold stay valid.
    if (records.empty()) {
        return;
    }
    Clear();
    for (const CfgAutoAttendant* record : records) {
        autoAtts_.push_back(std::make_unique<AutoAtt>(record->description, record->number));
    }
    NotifyAutoAttsChanged();
}

void AutoAttsMaster::Clear() { autoAtts_.clear(); }

void AutoAttsMaster::AddViewer(AutoAttsViewer* viewer) { AddUniqueViewer(viewers_, viewer); }

void AutoAttsMaster::RemoveViewer(AutoAttsViewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

void AutoAttsMaster::NotifyAutoAttsChanged()
{
    // With no elements nothing is sent, so viewers are never shown an empty list.
    if (autoAtts_.empty()) {
        return;
    }
    const std::vector<AutoAtt*> shown = RawPointers(autoAtts_);
    NotifyViewers(viewers_, &AutoAttsViewer::AutoAttsChanged, shown);
}
