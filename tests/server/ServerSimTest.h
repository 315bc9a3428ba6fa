#pragma once
// A fixture for the server access against the simulator: a private data folder, the web client
// and the RPC layer set up as start-up sets them, and a simulated server of its own.
#include <array>
#include <cstdint>
#include <string>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/LogTest.h"

class ServerSimTest : public LogTest {
protected:
    ServerSimTest()
    {
        InitWebClient();
        InitRpcLayer();
    }

    // What one server login returned.
    struct Login {
        std::uint8_t status = 0xFF;
        std::array<std::uint8_t, 8> key{};
        UserHandsetVec handsets;
        std::string displayName;
    };

    Login LogIn(const std::string& user, const std::string& password, const std::string& address, bool remote = false,
                const std::string& pnpKey = "")
    {
        Login login;
        login.key.fill(0xaa);
        LoginInfo info(home_.DataDir());
        login.status = info.GetServerInfo(user, password, address, remote, pnpKey, login.key.data(), login.key.size(),
                                          login.handsets, login.displayName);
        return login;
    }
    Login LogInUser1() { return LogIn("user1", "pass1", sim_.Address()); }

    SimulatedServer sim_;
    // Held for the whole test, as start-up holds them for the whole run: the records a login
    // hands out live in these singletons.
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
};
