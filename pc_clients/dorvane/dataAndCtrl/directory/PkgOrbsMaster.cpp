/*
 * Hands the work to a generic node model: the two viewer callbacks at construction, a factory that
 * makes each orbit from its record's number, and an update that passes each record to its orbit
 * and returns whether that orbit changed.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsMaster.h"

#include <memory>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

PkgOrbsMaster::PkgOrbsMaster() : model_(&PkgOrbsViewer::PkgOrbsChanged, &PkgOrbsViewer::PkgOrbChanged) {}

PkgOrbsMaster::~PkgOrbsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void PkgOrbsMaster::Populate(const std::vector<const CfgParkingOrbit*>& records)
{
    model_.Populate(records, [](const CfgParkingOrbit& record) { return std::make_unique<PkgOrb>(record.number); });
}

void PkgOrbsMaster::UpdateBLFNodes(const PkgOrbBLFVec& records)
{
    model_.UpdateNodes(records, [](PkgOrb& orbit, const PkgOrbBLF& record) { return orbit.UpdateBLF(record); });
}
