/*
 * Builds one simulated system from a scenario and starts and stops its parts together. The server
 * gets its own copy of the built site, and the busy-lamp server starts from that site's derived
 * node states. The desk phones report to the busy-lamp server and edit the server's live store.
 */
#include "tools/sim/SimSystem.h"

#include <ctime>

#include "tools/sim/DemoLife.h"
#include "tools/sim/SiteActivity.h"

namespace dvsim {
namespace {

BlfServerOptions BlfOptionsFor(const Site& site, const Scenario& scenario)
{
    BlfServerOptions options = BlfServer::OptionsFor(site, scenario.server.address);
    options.refreshInterval = scenario.blfRefresh;
    options.beaconInterval = scenario.blfBeacon;
    return options;
}

}  // namespace

SimSystem::SimSystem(const Scenario& scenario, bool demoLife)
    : clock_(OffsetClock(scenario.clockOffsetSeconds)),
      site_(BuildSite(scenario)),
      server_(site_, scenario.server),
      blfOptions_(BlfOptionsFor(site_, scenario)),
      blf_(CurrentNodeStates(site_), blfOptions_),
      phones_(site_, &blf_, clock_, &server_.Store())
{
    server_.SetFaults(scenario.faults);
    phones_.SetFaults(scenario.faults.phone);
    // The demo is made only when the first user owns a handset. Its random seed is the current
    // time, so demo runs differ.
    if (demoLife && !site_.users.empty() && !site_.users.front().handsets.empty()) {
        life_ = std::make_unique<DemoLife>(server_, blf_, phones_.LinkOf(site_.users.front().handsets.front()),
                                           static_cast<std::uint32_t>(std::time(nullptr)), clock_);
    }
}

SimSystem::~SimSystem() { Stop(); }

// Parts start in this order. If one throws, the parts started before it keep running until Stop or
// the destructor.
void SimSystem::Start()
{
    server_.Start();
    phones_.Start();
    blf_.Start();
    if (life_)
        life_->Start(DemoLife::kStepInterval);
}

void SimSystem::Stop()
{
    if (life_)
        life_->Stop();
    blf_.Stop();
    server_.Stop();
}

}  // namespace dvsim
