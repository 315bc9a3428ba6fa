/*
 * Sorts the nodes, calls and user records of a busy-lamp report into per-kind vectors and passes
 * each vector to the models that show it. RouteNodes looks up each node's kind by id and builds a
 * record of that kind. Once the whole report is sorted, it hands over the batches in a fixed
 * order: handsets, lines, orbits, queues, monitors, then agents. The exception is each parking
 * orbit, which the my-calls model gets at once. The models are held by reference in models_ and
 * are not owned.
 */
#include "pc_clients/dorvane/dataAndCtrl/routing/BLFRouter.h"

#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

void BLFRouter::RouteNodes(const std::vector<BLFNodeInfo>& nodes)
{
    HandsetBLFVec handsets;
    OutsideLineBLFVec lines;
    PkgOrbBLFVec orbits;
    CallQBLFVec queues;
    CallMonBLFVec monitors;
    ACDBLFVec agents;
    ServerConfig config;
    for (const BLFNodeInfo& node : nodes) {
        BLFNodeType kind{};
        // A failed lookup drops the node, and kind is never read.
        if (!config->GetBLFNodeType(node.GetNodeId(), kind))
            continue;
        switch (kind) {
        case kBLFParkingOrbit:
            // Told once per node, while the batch for pkgOrbs is still being built.
            models_.myCalls.UpdateBLFNodes(node);
            orbits.push_back(MakePkgOrbBLF(node));
            break;
        case kBLFCallMonitor:
            monitors.push_back(MakeCallMonBLF(node));
            break;
        case kBLFCallQueue:
            queues.push_back(MakeCallQBLF(node));
            break;
        case kBLFOutsideLine:
            lines.push_back(MakeOutsideLineBLF(node));
            break;
        case kBLFHandset:
            handsets.push_back(MakeHandsetBLF(node));
            break;
        case kBLFAcdNode:
            agents.push_back(MakeACDBLF(node));
            break;
        // Kinds with no model here are dropped, as unknown ones are.
        default:
            break;
        }
    }
    // An empty batch is skipped, so a model whose kind is absent from the report is not called at
    // all.
    if (!handsets.empty()) {
        models_.phoneExts.UpdateBLFNodes(handsets);
        models_.favs.UpdateHandsetBLFs(handsets);
    }
    if (!lines.empty())
        models_.lines.UpdateBLFNodes(lines);
    if (!orbits.empty())
        models_.pkgOrbs.UpdateBLFNodes(orbits);
    if (!queues.empty()) {
        models_.callQs.UpdateBLFNodes(queues);
        models_.favs.UpdateCallQBLFs(queues);
    }
    if (!monitors.empty()) {
        models_.callMons.UpdateBLFNodes(monitors);
        models_.favs.UpdateCallMonBLFs(monitors);
    }
    if (!agents.empty())
        models_.acdAgents.UpdateBLFNodes(agents);
}

void BLFRouter::RouteCalls(const std::vector<BLFCallInfo>& calls)
{
    // An empty report calls no model.
    if (calls.empty())
        return;
    ActCallBLFVec records;
    // One record per call, in report order.
    records.reserve(calls.size());
    for (const BLFCallInfo& call : calls)
        records.push_back(MakeActCallBLF(call));
    models_.actCalls.UpdateBLFCalls(records);
}

void BLFRouter::RouteUserInfos(const std::vector<BLFDecUserInfo>& users)
{
    if (users.empty())
        return;
    UserInfoBLFVec records;
    records.reserve(users.size());
    for (const BLFDecUserInfo& user : users)
        records.push_back(MakeUserInfoBLF(user));
    // The extensions model gets the records before the favourites.
    models_.phoneExts.UpdateBLFUserInfos(records);
    models_.favs.UpdateBLFUserInfos(records);
}
