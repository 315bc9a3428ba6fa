// The presence legend over RPC against the simulated server's "GetBLFUserLegend", alone and
// behind the busy-lamp client: a presence packet of an unknown version makes the client fetch
// the legend and report the users' texts as 0x8063.
#include "pc_clients/dorvane/blf/BLFUserLegend.h"

#include <gtest/gtest.h>

#include "clientlib/web/web.h"
#include "clientlib/web/webRpc.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// RPC goes to port 8081, so each test has a loopback address of its own.
dvsim::PresenceLegend SiteLegend()
{
    // Version 12 with three users. Carol has no texts, so whatever index she gets, she is left out
    // of a report.
    return {12,
            {{"alice", {"Available", "In a meeting", "On holiday"}},
             {"bob", {"Available", "Out to lunch"}},
             {"carol", {}}}};
}

class BLFUserLegendTest : public ::testing::Test {
protected:
    // Starts the simulated server on its own loopback address, with HTTP port option 0 and a
    // generated site whose legend is replaced by SiteLegend. It then sets up the web layer and RPC
    // with the built-in body key.
    void StartServer(const char* address)
    {
        dvsim::SimServerOptions options;
        options.address = address;
        options.httpPort = 0;
        dvsim::Site site = dvsim::GenerateSite(dvsim::SiteShape{});
        site.legend = SiteLegend();
        sim = std::make_unique<dvsim::SimServer>(site, options);
        sim->Start();
        WEB_init();
        WEB_setRpcBodyKey(builtin::kRpcBodyKey.data(), static_cast<int>(builtin::kRpcBodyKey.size()));
        WEB_rpcInit();
    }

    std::string Log() { return LogFileText(home.DataDir()); }

    ScopedDataHome home;
    std::unique_ptr<dvsim::SimServer> sim;
};

TEST_F(BLFUserLegendTest, TheLegendIsFetchedWithTheBuiltInCredentialsAndCopiedDeep)
{
    StartServer("127.0.0.81");
    const auto legend = MakeBLFUserLegendSource("127.0.0.81");
    BULLegend none;
    EXPECT_FALSE(legend->GetUserLegend(none)) << "nothing before the first fetch";

    // GetFromServer fills the cache. GetUserLegend then copies it into the caller's BULLegend,
    // including every user's list of texts.
    ASSERT_TRUE(legend->GetFromServer());
    BULLegend copy;
    ASSERT_TRUE(legend->GetUserLegend(copy));
    EXPECT_EQ(copy.version, 12u);
    ASSERT_EQ(copy.users.size(), 3u);
    EXPECT_EQ(copy.users[0].systemUserName, "alice");
    EXPECT_EQ(copy.users[0].presences, (std::vector<std::string>{"Available", "In a meeting", "On holiday"}));
    EXPECT_EQ(copy.users[1].presences[1], "Out to lunch");
    EXPECT_TRUE(copy.users[2].presences.empty());

    // A second handle is the same cache, and setting it up again registers nothing twice.
    const auto second = MakeBLFUserLegendSource("127.0.0.81");
    BULLegend shared;
    EXPECT_TRUE(second->GetUserLegend(shared));
    EXPECT_EQ(shared.version, 12u);
    EXPECT_EQ(Log().find("failed to register"), std::string::npos);
}

TEST_F(BLFUserLegendTest, AFailedFetchLeavesTheCacheEmpty)
{
    StartServer("127.0.0.82");
    const auto legend = MakeBLFUserLegendSource("127.0.0.82");
    ASSERT_TRUE(legend->GetFromServer());
    // With the server stopped, the second fetch fails and clears what the first one cached: the
    // copy comes back with version 0 and no users.
    sim->Stop();
    EXPECT_FALSE(legend->GetFromServer());
    BULLegend after;
    EXPECT_FALSE(legend->GetUserLegend(after));
    EXPECT_EQ(after.version, 0u);
    EXPECT_TRUE(after.users.empty());
}

TEST_F(BLFUserLegendTest, TheCredentialsAreSiteSettings)
{
    StartServer("127.0.0.83");
    AppKeyValStore settings;
    // Set before the source is made, this user replaces the built-in one, and the server refuses
    // it.
    settings.SetString(builtin::kRpcUserSetting, "SomeoneTheServerDoesNotKnow");
    const auto legend = MakeBLFUserLegendSource("127.0.0.83");
    EXPECT_FALSE(legend->GetFromServer()) << "the server refuses other credentials";
    EXPECT_EQ(Log().find(builtin::kRpcDefaultPassword), std::string::npos) << "no credential is logged";
}

TEST_F(BLFUserLegendTest, PresenceOfANewVersionReachesTheWindowAfterTheFetch)
{
    constexpr const char* kServer = "127.0.0.84";
    StartServer(kServer);
    TestWindow window;
    BLFNCListenerCBMgr manager(window.Handle());
    SiteKey key;
    key.SetKey(blftest::kTestKey.data(), blftest::kTestKey.size());
    // Port 0 lets the system choose; GetPort then tells the simulator where to send.
    BLFNCListener client(kServer, 0, true, key, &manager, false);

    dvsim::BlfServerOptions options;
    options.address = kServer;
    options.clientAddress = kServer;
    options.clientPort = client.GetPort();
    options.siteKey = blftest::kTestKey;
    dvsim::BlfServer blf({}, options);
    blf.Start();
    // Indices 2, 1 and 0 go to alice, bob and carol under version 12, which the client has not
    // fetched yet, so the window hears only after the fetch.
    ASSERT_TRUE(blf.SendPresence({12, {2, 1, 0}}));

    TestWindow::Msg got;
    ASSERT_TRUE(window.WaitForMessage(got, 10000));
    ASSERT_EQ(got.msg, blf::kMsgUpdateUserInfos);
    // lParam is the id under which the manager holds this report until it is taken.
    const auto users = manager.GetUpdateBLFUserInfosParams(static_cast<std::uint32_t>(got.lParam));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->users.size(), 2u) << "carol has no text for her index";
    EXPECT_EQ(users->users[0].GetPresenceText(), "On holiday");
    EXPECT_EQ(users->users[1].GetSystemUserName(), "bob");
    EXPECT_EQ(users->users[1].GetPresenceText(), "Out to lunch");
}

}  // namespace
