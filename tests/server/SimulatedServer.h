#pragma once
// The simulated phone-system server on a loopback address of its own: the download and RPC
// ports are fixed, so each test takes the first free address of 127.0.7.x. Test thread only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "tests/support/OwnLoopback.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

class SimulatedServer {
public:
    explicit SimulatedServer(const dvsim::Site& site = dvsim::GenerateSite(dvsim::SiteShape{}))
    {
        const auto started = testnet::OnOwnLoopback("127.0.7.", [&](const std::string& address) {
            dvsim::SimServerOptions options;
            options.address = address;
            auto server = std::make_unique<dvsim::SimServer>(site, options);
            try {
                server->Start();
            } catch (const std::system_error&) {
                return false;  // another test holds this address's ports
            }
            server_ = std::move(server);
            return true;
        });
        if (!started)
            ADD_FAILURE() << "no free loopback address for the simulator";
    }

    dvsim::SimServer* operator->() const { return server_.get(); }
    const std::string& Address() const { return server_->Address(); }

    void SetFault(const std::string& name)
    {
        dvsim::Faults faults = server_->CurrentFaults();
        ASSERT_FALSE(dvsim::ApplyFaultName(faults, name).has_value()) << name;
        server_->SetFaults(faults);
    }

private:
    std::unique_ptr<dvsim::SimServer> server_;
};
