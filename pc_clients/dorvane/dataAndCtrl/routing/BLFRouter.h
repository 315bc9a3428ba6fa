#pragma once
#include <vector>

class ACDAgentsMaster;
class ActCallsMaster;
class BLFCallInfo;
class BLFDecUserInfo;
class BLFNodeInfo;
class CallMonsMaster;
class CallQsMaster;
class FavsMaster;
class LinesMaster;
class MyCallsMaster;
class PhoneExtsMaster;
class PkgOrbsMaster;

// The models a busy-lamp report can change; they outlive the router.
struct BLFRouterModels {
    MyCallsMaster& myCalls;
    PhoneExtsMaster& phoneExts;
    LinesMaster& lines;
    PkgOrbsMaster& pkgOrbs;
    CallQsMaster& callQs;
    CallMonsMaster& callMons;
    ACDAgentsMaster& acdAgents;
    ActCallsMaster& actCalls;
    FavsMaster& favs;
};

// Hands each record of one busy-lamp report to the models that show it. A node goes by the kind
// the server configuration gives its id (a node of no known kind is dropped) to the model of that
// kind; the favourites show handsets, queues and monitors too. The my-calls model hears each
// parking-orbit node as it comes, where the user's own parked calls wait; every other model hears
// at most one batch of each kind per report, none when the report holds nothing of that kind, and
// in one order whatever the order of the report's nodes.
//
// GUI thread only, as the models are.
class BLFRouter {
public:
    explicit BLFRouter(const BLFRouterModels& models) : models_(models) {}

    void RouteNodes(const std::vector<BLFNodeInfo>& nodes);
    void RouteCalls(const std::vector<BLFCallInfo>& calls);
    void RouteUserInfos(const std::vector<BLFDecUserInfo>& users);

private:
    BLFRouterModels models_;
};
