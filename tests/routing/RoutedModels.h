#pragma once
// Every model a busy-lamp report can change, and the router that hands the reports to them, as
// the main window holds them. Made once the server configuration is loaded (the node kinds, the
// favourites' directory) in a data folder of the test's own (favorites.xml). Test thread only.
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/routing/BLFRouter.h"

struct RoutedModels {
    MyCallsMaster myCalls;
    PhoneExtsMaster phoneExts;
    LinesMaster lines;
    PkgOrbsMaster pkgOrbs;
    CallQsMaster callQs;
    CallMonsMaster callMons;
    ACDAgentsMaster acdAgents;
    ActCallsMaster actCalls{ActCallsMaster::kViewableWithCallerIds};
    FavsMaster favs;
    BLFRouter router{{myCalls, phoneExts, lines, pkgOrbs, callQs, callMons, acdAgents, actCalls, favs}};
};
