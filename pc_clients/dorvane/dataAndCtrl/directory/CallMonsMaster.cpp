/*
 * Adapts NodeModel to call monitors. It hands the model the two viewer callbacks and builds each
 * monitor from its record's name and number. It routes each busy-lamp record to
 * CallMon::UpdateBLF, whose result tells the model whether that monitor changed.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsMaster.h"

#include <memory>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

CallMonsMaster::CallMonsMaster() : model_(&CallMonsViewer::CallMonsChanged, &CallMonsViewer::CallMonChanged) {}

CallMonsMaster::~CallMonsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void CallMonsMaster::Populate(const std::vector<const CfgCallMonitor*>& records)
{
    model_.Populate(records,
                    [](const CfgCallMonitor& record) { return std::make_unique<CallMon>(record.name, record.number); });
}

void CallMonsMaster::UpdateBLFNodes(const CallMonBLFVec& records)
{
    model_.UpdateNodes(records, [](CallMon& monitor, const CallMonBLF& record) { return monitor.UpdateBLF(record); });
}
