/*
 * Runs the simulated site for a test on a loopback address of its own. The constructor tries
 * addresses until StartAt succeeds there. StartAt builds the site from its shape, then the server,
 * the busy-lamp server and the desk phones, and starts all three. Happen and HotDesk then push
 * node states through the busy-lamp server. Stop tears everything down, and so does the
 * destructor.
 */
#include "tests/app/SimulatedSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "tests/support/OwnLoopback.h"
#include "tools/sim/HandsetLamps.h"
#include "tools/sim/SiteActivity.h"

using namespace std::chrono_literals;

dvsim::SiteShape SimulatedSite::SmallShape()
{
    dvsim::SiteShape shape;
    // Only the extension and user counts are set here; StartAt fills in the phone address and
    // ports.
    shape.extensions = 30;
    shape.users = 2;
    return shape;
}

SimulatedSite::SimulatedSite(const dvsim::Faults& faults, dvsim::SiteShape shape, SiteSystem system)
    : clock_(dvsim::OffsetClock(system.clockOffsetSeconds))
{
    // Each address tried is handed to StartAt, whose false return (a port already held) leaves
    // nothing running, so the next address starts clean.
    const auto address =
        testnet::OnOwnLoopback("127.0.134.", [&](const std::string& at) { return StartAt(at, faults, shape, system); });
    if (!address)
        ADD_FAILURE() << "no free loopback address for the simulated site";
}

bool SimulatedSite::StartAt(const std::string& address, const dvsim::Faults& faults, dvsim::SiteShape shape,
                            const SiteSystem& system)
{
    shape.phoneAddress = address;
    // The phone port is fixed, so two sites on one address would collide; the busy-lamp port is
    // taken free each time.
    shape.firstPhonePort = 4134;
    shape.blfPort = testnet::FreeUdpPort();
    // The agents began their states by the system's clock.
    if (shape.statusTime == 0)
        shape.statusTime = clock_();
    site_ = dvsim::GenerateSite(shape);
    address_ = address;
    dvsim::SimServerOptions options;
    options.address = address;
    server_ = std::make_unique<dvsim::SimServer>(site_, options);
    server_->SetFaults(faults);
    auto blfOptions = dvsim::BlfServer::OptionsFor(site_, address);
    blfOptions.beaconInterval = 0ms;
    blfOptions.refreshInterval = system.blfRefresh;
    blf_ = std::make_unique<dvsim::BlfServer>(dvsim::IdleNodeStates(site_), blfOptions);
    // The desk phones keep a pointer to the busy-lamp server, so it must exist before them and
    // outlive them.
    phones_ = std::make_unique<dvsim::DeskPhones>(site_, blf_.get(), clock_);
    phones_->SetFaults(faults.phone);
    // A system_error from any Start tears down whatever was already built and started.
    try {
        server_->Start();
        phones_->Start();
        blf_->Start();
    } catch (const std::system_error&) {
        Stop();
        return false;
    }
    return true;
}

void SimulatedSite::Stop()
{
    // The phones go first, as they point at the busy-lamp server that is destroyed below; each
    // server is stopped before it is freed.
    phones_.reset();
    if (blf_)
        blf_->Stop();
    if (server_)
        server_->Stop();
    blf_.reset();
    server_.reset();
}

std::string SimulatedSite::FavouriteHandsetEntry(std::size_t handset) const
{
    // at() throws for an index past the site's handsets.
    return "<ID>" + std::to_string(site_.handsets.at(handset).nodeId) + "</ID>";
}

std::string SimulatedSite::FavouritesXml(const std::vector<std::size_t>& handsets) const
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Favorites><Handsets>";
    for (const std::size_t handset : handsets)
        xml += FavouriteHandsetEntry(handset);
    // The site must have at least one speed dial: front() takes the first.
    return xml + "</Handsets><SpeedDials><ID>" + site_.speedDials.front().number + "</ID></SpeedDials></Favorites>";
}

bool SimulatedSite::Happen(const std::function<void(dvsim::Site&, std::uint32_t now)>& edit,
                           const std::vector<dvsim::NodeId>& nodes)
{
    server_->EditSite([&](dvsim::Site& site) { edit(site, clock_()); });
    const auto site = server_->CurrentSite();
    std::vector<dvsim::BlfNodeState> states;
    // Only the listed nodes' states are handed to the busy-lamp server; the others are left as
    // they were.
    for (dvsim::BlfNodeState& state : dvsim::CurrentNodeStates(*site)) {
        if (std::find(nodes.begin(), nodes.end(), state.nodeId) != nodes.end())
            states.push_back(std::move(state));
    }
    blf_->SetNodeStates(states);
    // The node result is taken first, so the calls are still sent when sending the nodes failed.
    const bool nodesSent = blf_->SendNodes(nodes);
    return blf_->SendCalls(dvsim::ActiveCallStates(*site)) && nodesSent;
}

bool SimulatedSite::HotDesk(dvsim::NodeId handset, const std::string& extension)
{
    // The server's own site stays as it was downloaded: the report alone tells the program.
    dvsim::Site changed = site_;
    const auto state =
        extension.empty() ? dvsim::HotDeskLogOff(changed, handset) : dvsim::HotDeskLogOn(changed, handset, extension);
    // An empty state (no such handset) or a site that never started sends nothing.
    if (!state || !blf_)
        return false;
    blf_->SetNodeStates({*state});
    return blf_->SendNodes(std::vector<dvsim::NodeId>{state->nodeId});
}
