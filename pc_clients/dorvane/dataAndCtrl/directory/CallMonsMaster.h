#pragma once
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/NodeModel.h"

struct CfgCallMonitor;

// The model of the call-monitors tab: one element per call monitor of the configuration, by
// busy-lamp node id, with its waiting count kept current from the busy-lamp field.
//
// A member of the main window; GUI thread only, no lock.
class CallMonsMaster {
public:
    CallMonsMaster();
    ~CallMonsMaster();
    CallMonsMaster(const CallMonsMaster&) = delete;
    CallMonsMaster& operator=(const CallMonsMaster&) = delete;

    // Rebuilds the monitors; of two records with one id the first stays. The viewers hear of the
    // new list, and of an empty one only when monitors were there before.
    void Populate(const std::vector<const CfgCallMonitor*>& records);
    // Each record to the monitor of its node id; a changed waiting count is told.
    void UpdateBLFNodes(const CallMonBLFVec& records);
    // Deletes every monitor; nobody is told.
    void Clear() { model_.Clear(); }

    // A viewer stands once however often it is added.
    void AddViewer(CallMonsViewer* viewer) { model_.AddViewer(viewer); }
    void RemoveViewer(CallMonsViewer* viewer) { model_.RemoveViewer(viewer); }

private:
    NodeModel<CallMon, CallMonsViewer> model_;
};
