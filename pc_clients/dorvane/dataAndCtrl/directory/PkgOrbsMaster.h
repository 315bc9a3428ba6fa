#pragma once
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/NodeModel.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsViewer.h"

struct CfgParkingOrbit;

// The model of the parking-orbits tab: one element per parking orbit of the configuration, by
// busy-lamp node id, kept current from the busy-lamp field.
//
// A member of the main window; GUI thread only, no lock.
class PkgOrbsMaster {
public:
    PkgOrbsMaster();
    ~PkgOrbsMaster();
    PkgOrbsMaster(const PkgOrbsMaster&) = delete;
    PkgOrbsMaster& operator=(const PkgOrbsMaster&) = delete;

    // Rebuilds the orbits; of two records with one id the first stays. The viewers hear of the
    // new list, and of an empty one only when orbits were there before.
    void Populate(const std::vector<const CfgParkingOrbit*>& records);
    // Each record to the orbit of its node id; a change is told.
    void UpdateBLFNodes(const PkgOrbBLFVec& records);
    // Deletes every orbit; nobody is told.
    void Clear() { model_.Clear(); }

    // A viewer stands once however often it is added.
    void AddViewer(PkgOrbsViewer* viewer) { model_.AddViewer(viewer); }
    void RemoveViewer(PkgOrbsViewer* viewer) { model_.RemoveViewer(viewer); }

private:
    NodeModel<PkgOrb, PkgOrbsViewer> model_;
};
