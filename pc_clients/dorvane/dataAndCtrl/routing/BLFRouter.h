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
// kind; the favourites show handsets, queues and monitors too, and the my-calls model the
// parking orbits, where the user's own parked calls wait. Each model hears one batch per report,
// and none when the report holds nothing of its kind.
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
