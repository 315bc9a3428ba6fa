// The server login against the simulator: a generated configuration downloaded and parsed in
// both modes, every status of the login reached through the simulator's fault switches, and the
// user names the request can carry.
#include <gtest/gtest.h>

#include "tests/server/ServerSimTest.h"

namespace {

using ServerLogin = ServerSimTest;

TEST_F(ServerLogin, LocalLoginLoadsTheGeneratedConfiguration)
{
    const auto site = sim_->CurrentSite();
    const dvsim::User& user = site->users[0];
    const dvsim::Handset& handset = *dvsim::FindHandset(*site, user.handsets[0]);

    const Login login = LogInUser1();
    ASSERT_EQ(login.status, 0) << LogText();
    EXPECT_EQ(login.key, site->adminKeySecret);
    EXPECT_EQ(login.displayName, handset.name);  // the second part of "user1,<handset>,<ext>"
    ASSERT_EQ(login.handsets.size(), 1u);
    EXPECT_EQ(login.handsets[0]->id, handset.nodeId);
    EXPECT_EQ(login.handsets[0]->name, handset.name);
    EXPECT_EQ(login.handsets[0]->macAddress, handset.mac);
    EXPECT_EQ(login.handsets[0]->ipAddress, handset.phoneAddress);
    EXPECT_EQ(login.handsets[0]->port, handset.phonePort);

    ServerConfig_impl* config = config_.operator->();
    std::vector<const CfgExtension*> extensions;
    ASSERT_TRUE(config->GetExtensions(extensions));
    ASSERT_EQ(extensions.size(), site->extensions.size());
    EXPECT_EQ(extensions[3]->extension, site->extensions[3].extension);
    EXPECT_EQ(extensions[3]->name, site->extensions[3].name);
    std::vector<const CfgHandset*> handsets;
    ASSERT_TRUE(config->GetHandsets(handsets));
    EXPECT_EQ(handsets.size(), site->handsets.size());
    std::vector<const CfgCallQueue*> queues;
    ASSERT_TRUE(config->GetCallQueues(queues));
    EXPECT_EQ(queues.size(), site->callQueues.size());
    std::vector<const CfgParkingOrbit*> orbits;
    ASSERT_TRUE(config->GetParkingOrbits(orbits));
    ASSERT_EQ(orbits.size(), site->parkingOrbits.size());
    EXPECT_EQ(orbits.back()->number, site->parkingOrbits.back().number);
    for (const dvsim::SiteNode& node : dvsim::AllNodes(*site)) {
        BLFNodeType type = kBLFAcdNode;
        ASSERT_TRUE(config->GetBLFNodeType(node.nodeId, type)) << node.nodeId;
        EXPECT_EQ(static_cast<int>(type), static_cast<int>(node.kind)) << node.nodeId;
    }
    std::string address;
    ASSERT_TRUE(config->GetServerAddress(address));
    EXPECT_EQ(address, sim_.Address());
    std::int32_t port = 0;
    ASSERT_TRUE(config->GetBLFPort(port));
    EXPECT_EQ(port, site->blfPort);
    EXPECT_TRUE(config->IsCallQueueSupervisor());
}

TEST_F(ServerLogin, RemoteLoginWithThePlugAndPlayKeyLoadsToo)
{
    const Login login = LogIn("user2", "pass2", sim_.Address(), true, "pnpkey0000000002");
    ASSERT_EQ(login.status, 0) << LogText();
    EXPECT_EQ(login.key, sim_->CurrentSite()->adminKeySecret);
    const auto requests = sim_->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().localPort, sim_->RpcPort());
}

TEST_F(ServerLogin, LoggedOnUserWithoutACommaGivesNoDisplayNameAndHandsetsWithoutAddressAreDropped)
{
    sim_->EditSite([](dvsim::Site& site) {
        dvsim::User& user = site.users[0];
        user.loggedOnUser = "just-a-name";
        // A second handset for user1, without a phone address, listed first.
        user.handsets.insert(user.handsets.begin(), site.handsets[5].nodeId);
        site.handsets[5].phoneAddress.clear();
    });
    const Login login = LogInUser1();
    ASSERT_EQ(login.status, 0) << LogText();
    EXPECT_EQ(login.displayName, "");
    ASSERT_EQ(login.handsets.size(), 1u);
    EXPECT_EQ(login.handsets[0]->id, sim_->CurrentSite()->users[0].handsets[1]);
}

struct StatusCase {
    const char* fault;  // "" for none
    const char* user;
    const char* password;
    std::uint8_t status;
};

TEST_F(ServerLogin, EveryStatusIsReachedThroughTheSimulator)
{
    const StatusCase cases[] = {
        {"", "user1", "wrong", 1},          // the server refuses the logon with its own result 1
        {"status=3", "user1", "pass1", 3},  // any other result of the server's
        {"status=200", "user1", "pass1", 200},
        {"no-status", "user1", "pass1", 0},            // a server that states no result logs in
        {"download-no-length", "user1", "pass1", 97},  // an empty body: no version
        {"zero-version", "user1", "pass1", 97},
        {"zero-port", "user1", "pass1", 98},
        {"bad-key-lengths", "user1", "pass1", 98},
        {"download-404=2", "user1", "pass1", 99},
        {"download-404=1", "user1", "pass1", 0},  // the second try succeeds
        {"download-drop", "user1", "pass1", 99},
    };
    for (const StatusCase& item : cases) {
        SCOPED_TRACE(item.fault);
        sim_->SetFaults({});
        if (*item.fault != '\0')
            sim_.SetFault(item.fault);
        const Login login = LogIn(item.user, item.password, sim_.Address());
        EXPECT_EQ(login.status, item.status);
        if (login.status != 0) {
            EXPECT_TRUE(login.handsets.empty());
            EXPECT_EQ(login.key, (std::array<std::uint8_t, 8>{})) << "the key buffer is zeroed";
        }
    }
    EXPECT_EQ(CountLogged("SvrCfg", "Error", "ServerConfig_impl::parseAdminKeySecret(): Incorrect key secret length"),
              1);
}

TEST_F(ServerLogin, LoginsRefusedBeforeAnyRequest)
{
    const StatusCase cases[] = {
        {"127.0.0.1", "user1", "pass1", 99},
        // Other spellings of the same address, which inet_addr reads as 127.0.0.1.
        {"127.1", "user1", "pass1", 99},
        {"127.000.000.001", "user1", "pass1", 99},
        {"0x7f.0.0.1", "user1", "pass1", 99},
        {"2130706433", "user1", "pass1", 99},
        {"255.255.255.255", "user1", "pass1", 1},
        {"not an address", "user1", "pass1", 1},
        {"", "user1", "pass1", 1},
        {nullptr, "", "pass1", 1},
        {nullptr, "user1", "", 1},
    };
    for (const StatusCase& item : cases) {
        const std::string address = item.fault != nullptr ? item.fault : sim_.Address();
        SCOPED_TRACE(address);
        EXPECT_EQ(LogIn(item.user, item.password, address).status, item.status);
    }
    EXPECT_TRUE(sim_->Requests().empty());
    EXPECT_EQ(CountLogged("Login", "Error", "Loopback IP Address is NOT allowed"), 5);
}

// The login dialog asks whether a user name can be sent before it logs in: a name it may send is
// one the configuration request carries, any other is refused before a request.
TEST_F(ServerLogin, ANameIsSendableExactlyWhenTheRequestCarriesIt)
{
    struct NameCase {
        std::string name;
        bool sendable;
    };
    const NameCase cases[] = {
        {"user1", true},          {"first.last-2@site", true}, {"J\xc3\xb6rg", true}, {"first last", false},
        {"sales&support", false}, {"desk#2", false},           {"who?", false},       {"first\tlast", false},
        {"first\x7f", false},     {"\x1b[0m", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearRequests();
        EXPECT_EQ(LoginInfo::IsSendableUserName(c.name), c.sendable);
        LogIn(c.name, "pass1", sim_.Address());
        EXPECT_EQ(!sim_->Requests().empty(), c.sendable);
    }
    // The request would carry only the part before a NUL: such a name is never sendable.
    EXPECT_FALSE(LoginInfo::IsSendableUserName(std::string("user1\0x", 7)));
}

TEST_F(ServerLogin, APasswordNeverReachesTheLog)
{
    LogIn("user1", "pass1", sim_.Address());
    sim_.SetFault("download-404=2");
    LogIn("user1", "pass1", sim_.Address());
    EXPECT_EQ(LogText().find("pass1"), std::string::npos);
}

}  // namespace
