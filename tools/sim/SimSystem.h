#pragma once
// The whole simulated phone system as dorvane-sim runs it: the server, the users' desk phones,
// the busy-lamp server (which starts from the site's current states, so that its first reports
// agree with the ACD status) and, for a demo, the life at the site, which rings at the first
// user's phone. One clock, the scenario's, gives every server time of the system and the time
// its phones report; the phones' transfers into call queues and the demo share the live site.
//
// Threads: construct, Start, Stop and destroy on one thread; the parts run on their own.
#include <memory>

#include "tools/sim/BlfServer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/Scenario.h"
#include "tools/sim/SimClock.h"
#include "tools/sim/SimServer.h"

namespace dvsim {

class DemoLife;

class SimSystem {
public:
    // Throws std::invalid_argument when the scenario makes no site or names an address the
    // simulator refuses.
    SimSystem(const Scenario& scenario, bool demoLife);
    ~SimSystem();
    SimSystem(const SimSystem&) = delete;
    SimSystem& operator=(const SimSystem&) = delete;

    // Starts every part; throws std::system_error when one cannot bind its port.
    void Start();
    // Stops the demo's life, the busy-lamp server and the server; the desk phones go with the
    // system.
    void Stop();

    SimServer& Server() { return server_; }
    BlfServer& Blf() { return blf_; }
    const BlfServerOptions& BlfOptions() const { return blfOptions_; }
    const DeskPhones& Phones() const { return phones_; }
    const SimClock& Clock() const { return clock_; }

private:
    const SimClock clock_;
    const Site site_;
    SimServer server_;
    const BlfServerOptions blfOptions_;
    // The phones' calls show on the busy-lamp server, which is made before them and goes after.
    BlfServer blf_;
    DeskPhones phones_;
    std::unique_ptr<DemoLife> life_;
};

}  // namespace dvsim
