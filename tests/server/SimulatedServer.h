#pragma once
// The simulated phone-system server on a loopback address of its own: the download and RPC
// ports are fixed, so each test takes the first free address of 127.0.7.x, starting at a place
// chosen by the test's name. Test thread only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

class SimulatedServer {
public:
    explicit SimulatedServer(const dvsim::Site& site = dvsim::GenerateSite(dvsim::SiteShape{}))
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::size_t start = std::hash<std::string>{}(std::string(test->test_suite_name()) + test->name());
        for (std::size_t attempt = 0; attempt < kAddresses && server_ == nullptr; ++attempt) {
            dvsim::SimServerOptions options;
            options.address = "127.0.7." + std::to_string(2 + (start + attempt) % kAddresses);
            auto server = std::make_unique<dvsim::SimServer>(site, options);
            try {
                server->Start();
                server_ = std::move(server);
            } catch (const std::system_error&) {
                // Another test holds this address's ports; try the next address.
            }
        }
        if (server_ == nullptr)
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
    static constexpr std::size_t kAddresses = 250;
    std::unique_ptr<dvsim::SimServer> server_;
};
