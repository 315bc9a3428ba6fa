/*
 * Checks scenario loading and site building. LoadScenarioFile fills a Scenario from a file and
 * returns either nothing or a refusal message. ApplySetting sets one named setting, and
 * SettingForOption maps a command-line option to its setting name. BuildSite turns a Scenario into
 * a Site of extensions, queues, users, handsets and keys. The demo file comes from the test data
 * directory.
 */
#include "tools/sim/Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>

namespace dvsim {
namespace {

const std::string kDemo = std::string(DORVANE_TEST_DATA) + "/sim/demo.scenario";

TEST(Scenario, ReadsAFileIntoSiteSettingsAndFaults)
{
    Scenario scenario;
    // nullopt means the file loaded with no refusal.
    ASSERT_EQ(LoadScenarioFile(scenario, kDemo), std::nullopt);
    EXPECT_EQ(scenario.server.address, "127.0.5.40");
    EXPECT_EQ(scenario.server.httpPort, 0);
    EXPECT_EQ(scenario.faults.download.notFoundCount, 1);

    const Site site = BuildSite(scenario);
    EXPECT_EQ(site.extensions.size(), 12u);
    EXPECT_EQ(site.acdQueues.size(), 3u);
    EXPECT_EQ(site.adminKeySecret, (Key8{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(site.siteKey, (Key8{0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    ASSERT_EQ(site.users.size(), 3u);
    const User& reception = site.users[2];
    EXPECT_EQ(reception.name, "reception");
    EXPECT_EQ(reception.password, "front-desk-pw");
    EXPECT_EQ(reception.pnpKey, "receptionkey0001");
    // A user names handsets by id, and FindHandset must resolve that id to a handset in the site.
    const Handset* handset = FindHandset(site, reception.handsets.at(0));
    ASSERT_NE(handset, nullptr);
    EXPECT_EQ(handset->phoneAddress, "127.0.5.40");  // the server's address by default
    EXPECT_EQ(handset->phonePort, 4202);
    EXPECT_EQ(site.legend.users[2].sysUserName, "reception");
}

TEST(Scenario, OptionsNameTheSameSettings)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--http-port", "HttpPort"},
        {"--hdhandsets", "HDHandsets"},
        {"--fault", "Fault"},
        {"--admin-key-secret", "AdminKeySecret"},
        {"--idle-timeout-ms", "IdleTimeoutMs"},
        {"--blf-refresh-ms", "BlfRefreshMs"},
        {"--blf-beacon-ms", "BlfBeaconMs"},
    };
    for (const auto& [option, setting] : cases)
        EXPECT_EQ(SettingForOption(option), setting);
    EXPECT_EQ(SettingForOption("--no-such-thing"), std::nullopt);
    // The settings help must also list an option that isn't in the table above.
    EXPECT_NE(SettingsHelp().find("--agents-per-queue"), std::string::npos);
}

TEST(Scenario, BusyLampPaceDefaultsAndSettings)
{
    Scenario scenario;
    EXPECT_EQ(scenario.blfRefresh, std::chrono::milliseconds(5000));
    EXPECT_EQ(scenario.blfBeacon, std::chrono::milliseconds(5000));
    EXPECT_EQ(ApplySetting(scenario, "BlfRefreshMs", "250"), std::nullopt);
    // A beacon pace of 0 is accepted like any other value.
    EXPECT_EQ(ApplySetting(scenario, "BlfBeaconMs", "0"), std::nullopt);
    EXPECT_EQ(scenario.blfRefresh, std::chrono::milliseconds(250));
    EXPECT_EQ(scenario.blfBeacon, std::chrono::milliseconds(0));
}

// The system's clock runs off the machine's by the offset: the site's agents began their states
// by it.
TEST(Scenario, ClockOffsetSetsTheSystemsClockOffTheMachines)
{
    Scenario scenario;
    EXPECT_EQ(ApplySetting(scenario, "ClockOffset", "-7200"), std::nullopt);
    EXPECT_EQ(scenario.clockOffsetSeconds, -7200);
    // A returned message means refusal: an offset of 90000 and a non-numeric value are both
    // refused.
    EXPECT_NE(ApplySetting(scenario, "ClockOffset", "90000"), std::nullopt);
    EXPECT_NE(ApplySetting(scenario, "ClockOffset", "soon"), std::nullopt);
    EXPECT_EQ(SettingForOption("--clock-offset"), "ClockOffset");

    // Machine time is read before BuildSite, so site times derived from the offset can't lag
    // behind it by much.
    const auto machine = static_cast<std::uint32_t>(std::time(nullptr));
    const Site site = BuildSite(scenario);
    ASSERT_FALSE(site.acdQueues.empty());
    for (const AcdQueue& queue : site.acdQueues) {
        for (const AcdMembership& member : queue.members)
            EXPECT_LE(member.lastStatusChange, machine - 7200 + 5) << queue.description;
    }
}

TEST(Scenario, RefusalsNameTheSettingAndLine)
{
    // Each bad file text pairs with a fragment the refusal must contain; a refused value shows its
    // line number, so the second line of the two-line case appears as :2:.
    const std::pair<const char*, const char*> cases[] = {
        {"HttpPort: 70000\n", ":1: HttpPort"},
        {"# fine\nExtensions: many\n", ":2: Extensions"},
        {"Colour: blue\n", "unknown setting 'Colour'"},
        {"AdminKeySecret: 0x0011\n", "16 hex digits"},
        {"SiteKey: 00112233445566zz\n", "16 hex digits"},
        {"User: solo\n", "name,password"},
        {"Fault: rpc-401\n", "needs =N"},
        {"Fault: melt\n", "unknown fault"},
        {"Users 3\n", "no ':'"},
    };
    const std::string path = ::testing::TempDir() + "/refused.scenario";
    for (const auto& [text, fragment] : cases) {
        // The same file is rewritten for each case, and ofstream truncates it first.
        std::ofstream(path) << text;
        Scenario scenario;
        const auto refusal = LoadScenarioFile(scenario, path);
        ASSERT_TRUE(refusal.has_value()) << text;
        EXPECT_NE(refusal->find(fragment), std::string::npos) << *refusal;
    }
    std::remove(path.c_str());
    Scenario scenario;
    // Once the file is removed, loading it must give a refusal rather than an empty scenario.
    EXPECT_NE(LoadScenarioFile(scenario, path), std::nullopt);
}

TEST(Scenario, RefusesMoreUsersThanHandsets)
{
    Scenario scenario;
    scenario.shape.extensions = 3;
    scenario.shape.users = 2;
    scenario.users = {{"a", "b", ""}, {"c", "d", ""}};
    // BuildSite reports this shape by throwing invalid_argument, not through a refusal message.
    EXPECT_THROW(BuildSite(scenario), std::invalid_argument);
}

}  // namespace
}  // namespace dvsim
