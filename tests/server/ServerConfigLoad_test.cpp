// The load's status table, its loaded rules and what one load leaves for the next.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogTest.h"

namespace {

// Fixture built on LogTest, so a test can count the log lines a load writes. It holds one
// configuration object that the tests in this group load and then read back.
class ServerConfigLoad : public LogTest {
protected:
    // Loads config_ with one fixed user, digest and address, with the flag false and the last
    // argument empty, and returns the load's status byte, where 0 means success.
    std::uint8_t LoadFrom(MapConfigSource& source)
    {
        return config_.Load(source, "user1", "DIGEST", "127.0.7.1", false, "");
    }

    // Within one test this object is shared by every LoadFrom, so a second load sees what the
    // first one left.
    ServerConfig_impl config_;
};

// One row of the status table: a change made to a minimal source, the status that Load must then
// return, and an optional log line.
struct StatusCase {
    const char* name;
    // Edits the source before the load, for example by erasing a key, marking a key as having no
    // text, or overriding its value.
    std::function<void(MapConfigSource&)> change;
    std::uint8_t status;
    const char* logLine;  // level and message that must appear once ("" for none)
};

// Each row loads its own ServerConfig_impl, not config_, so no row sees state left by an earlier
// one.
TEST_F(ServerConfigLoad, StatusTable)
{
    // Statuses here are 0 for success, 97 for a missing or zero version, 98 for a zero busy-lamp
    // port or a bad admin key, 99 for a failed download or a result status without text, and
    // otherwise the server's result as a byte. So 200 is logged as 200 - 256 = -56, and 256 keeps
    // only its low byte, 0, so that load passes. Several rows return 0 and only log.
    const StatusCase cases[] = {
        {"complete", [](MapConfigSource&) {}, 0, ""},
        {"download fails", [](MapConfigSource& s) { s.loads = false; }, 99,
         "Error|ServerConfig::GetServerConfig(): CCfg::Load() failed"},
        {"no result status reads as success", [](MapConfigSource& s) { s.values.erase("ConfigResultStatus"); }, 0,
         "Warn|ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus failed"},
        {"result status without text", [](MapConfigSource& s) { s.withoutText.insert("ConfigResultStatus"); }, 99,
         "Warn|ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus failed"},
        {"server refuses the logon", [](MapConfigSource& s) { s.values["ConfigResultStatus"] = "1"; }, 1,
         "Error|ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus != CRS_Success (status = 1)"},
        {"server status 200 logs as a signed byte", [](MapConfigSource& s) { s.values["ConfigResultStatus"] = "200"; },
         200, "Error|ServerConfig::GetServerConfig(): CCfg get of ConfigResultStatus != CRS_Success (status = -56)"},
        {"status 256 keeps its low byte", [](MapConfigSource& s) { s.values["ConfigResultStatus"] = "256"; }, 0, ""},
        {"version 0", [](MapConfigSource& s) { s.values["ConfigFileVersion"] = "0"; }, 97,
         "Error|ServerConfig::GetServerConfig(): CCfg get of ConfigFileVersion failed or invalid version"},
        {"no version", [](MapConfigSource& s) { s.values.erase("ConfigFileVersion"); }, 97, ""},
        {"busy-lamp port 0", [](MapConfigSource& s) { s.values["BusyLampFieldPort"] = "0"; }, 98,
         "Error|ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldPort failed or value 0"},
        {"admin key of 15 digits", [](MapConfigSource& s) { s.values["AdminKeySecret"] = "0x010203040506070"; }, 98,
         "Error|ServerConfig_impl::parseAdminKeySecret(): Incorrect key secret length"},
        {"no admin key", [](MapConfigSource& s) { s.values.erase("AdminKeySecret"); }, 98,
         "Error|ServerConfig_impl::parseAdminKeySecret(): Incorrect key secret length"},
        {"admin key without text", [](MapConfigSource& s) { s.withoutText.insert("AdminKeySecret"); }, 98,
         "Error|ServerConfig::GetServerConfig(): CCfg get of AdminKeySecret failed"},
        {"busy-lamp secret without text", [](MapConfigSource& s) { s.withoutText.insert("BusyLampFieldSecret"); }, 98,
         "Error|ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldSecret failed"},
        {"busy-lamp secret of the wrong length", [](MapConfigSource& s) { s.values["BusyLampFieldSecret"] = "12"; }, 0,
         "Error|ServerConfig_impl::parseBLFSecret(): Incorrect secret key length"},
        {"busy-lamp binding unreadable", [](MapConfigSource& s) { s.values["BusyLampFieldBinding"] = "server"; }, 0,
         "Warn|ServerConfig::GetServerConfig(): CCfg get of BusyLampFieldBinding failed"},
        {"list without text", [](MapConfigSource& s) { s.withoutText.insert("HDHandsets"); }, 0,
         "Warn|ServerConfig::GetServerConfig(): CCfg get of HD_Handsets failed"},
        {"no server time", [](MapConfigSource& s) { s.values.erase("CurrentServerUTCTime"); }, 0,
         "Warn|ServerConfig::GetServerConfig(): CCfg get of CurrentServerUTCTime failed or value 0"},
    };
    // Each row starts from MinimalConfig, which loads with status 0 on its own, and then applies
    // only its own change.
    for (const StatusCase& item : cases) {
        SCOPED_TRACE(item.name);
        ServerConfig_impl config;
        MapConfigSource source = MinimalConfig();
        item.change(source);
        const std::string logLine = item.logLine;
        // Splits "Level|message" at the first bar. With "" no bar is found, so both parts are
        // empty and the log check below is skipped.
        const std::size_t bar = logLine.find('|');
        const std::string level = logLine.substr(0, bar);
        const std::string message = bar == std::string::npos ? "" : logLine.substr(bar + 1);
        // The count is taken before the load, so the check below sees only the lines this load
        // added, not those of earlier rows sharing the log.
        const int loggedBefore = CountLogged("SvrCfg", level, message);
        EXPECT_EQ(config.Load(source, "user1", "DIGEST", "127.0.7.1", false, ""), item.status);
        std::string address;
        // GetServerAddress answers true exactly when the load returned 0, so it shows whether the
        // configuration counts as loaded.
        EXPECT_EQ(config.GetServerAddress(address), item.status == 0);
        if (!message.empty()) {
            EXPECT_EQ(CountLogged("SvrCfg", level, message) - loggedBefore, 1);
        }
    }
}

// Load reads keys in order and stops at the first failing step, so keys past that point are never
// asked for.
TEST_F(ServerConfigLoad, AFailedStepReadsNoLaterKey)
{
    MapConfigSource source = MinimalConfig();
    // A version of 0 ends the load with 97 before the admin key or the extensions are read, even
    // though an extensions value is present.
    source.values["ConfigFileVersion"] = "0";
    source.values["Extensions"] = "200,Ann,2001";
    EXPECT_EQ(LoadFrom(source), 97);
    EXPECT_FALSE(source.WasAsked("AdminKeySecret"));
    EXPECT_FALSE(source.WasAsked("Extensions"));

    MapConfigSource badPort = MinimalConfig();
    badPort.values["BusyLampFieldPort"] = "0";
    EXPECT_EQ(LoadFrom(badPort), 98);
    // The key block runs to its end, and stops the load there.
    EXPECT_TRUE(badPort.WasAsked("BusyLampFieldSecure"));
    // AcdBlfNodes comes after the busy-lamp block, so a zero port leaves it unread.
    EXPECT_FALSE(badPort.WasAsked("AcdBlfNodes"));
}

// Reads back a successful load. The port 5050, the queue limit 10, the secure flag and the site
// key all come from MinimalConfig itself.
TEST_F(ServerConfigLoad, LoadedValuesReadBack)
{
    MapConfigSource source = MinimalConfig();
    source.values.insert({{"ActiveCallsViewable", "258"},
                          {"CallPickupPrefixPlan", "*7"},
                          {"DefaultPagingNumberPlan", "*77"},
                          {"LineAccessPlan", "9"},
                          {"LoggedOnUser", "u1,Ann Lee,x"},
                          {"VoiceMailPrefixPlan", "*5"},
                          {"RecordAllowed", "yes"}});
    ASSERT_EQ(LoadFrom(source), 0);
    std::uint8_t viewable = 0;
    EXPECT_TRUE(config_.GetActiveCallsViewable(viewable));
    // The count is kept as a byte, so "258" becomes 258 - 256 = 2.
    EXPECT_EQ(viewable, 2);
    std::int32_t number = 0;
    EXPECT_TRUE(config_.GetBLFPort(number));
    EXPECT_EQ(number, 5050);
    EXPECT_TRUE(config_.GetMaxCallsInQueue(number));
    EXPECT_EQ(number, 10);
    bool secure = false;
    EXPECT_TRUE(config_.GetBLFSecure(secure));
    EXPECT_TRUE(secure);
    EXPECT_TRUE(config_.GetRecordAllowed());
    // Pointers to the string getters, each paired with the text its key was given. The server
    // address is the one passed to Load, not a key of the source.
    const std::pair<bool (ServerConfig_impl::*)(std::string&), const char*> texts[] = {
        {&ServerConfig_impl::GetServerAddress, "127.0.7.1"},     {&ServerConfig_impl::GetCallPickupPrefixPlan, "*7"},
        {&ServerConfig_impl::GetDefaultPagingNumberPlan, "*77"}, {&ServerConfig_impl::GetLineAccessPlan, "9"},
        {&ServerConfig_impl::GetLoggedOnUser, "u1,Ann Lee,x"},   {&ServerConfig_impl::GetVoiceMailPrefixPlan, "*5"},
    };
    for (const auto& [get, expected] : texts) {
        std::string text;
        EXPECT_TRUE((config_.*get)(text));
        EXPECT_EQ(text, expected);
    }
    SiteKey siteKey;
    ASSERT_TRUE(config_.GetBLFSiteKey(siteKey));
    std::array<std::uint8_t, 8> key{};
    // GetKey copies the 8-byte key parsed from the busy-lamp secret into the buffer.
    ASSERT_TRUE(siteKey.GetKey(key.data(), key.size()));
    EXPECT_EQ(key, (std::array<std::uint8_t, 8>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
}

// Before any load, each getter here returns false and leaves its output untouched, even the
// vectors it could have cleared.
TEST_F(ServerConfigLoad, GettersRefuseWhileNotLoadedAndLeaveTheirOutputs)
{
    std::string text = "kept";
    std::int32_t number = 7;
    // Non-empty outputs and a filled key buffer make any write by a refusing getter visible.
    std::vector<const CfgExtension*> extensions(1, nullptr);
    std::vector<bool> flags(1, true);
    std::array<std::uint8_t, 8> key;
    key.fill(0xaa);
    EXPECT_FALSE(config_.GetServerAddress(text));
    EXPECT_FALSE(config_.GetBLFPort(number));
    EXPECT_FALSE(config_.GetExtensions(extensions));
    EXPECT_FALSE(config_.GetCallQueueSupervisor(flags));
    EXPECT_FALSE(config_.GetAdminKeySecret(key.data(), key.size()));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(extensions.size(), 1u);
    EXPECT_EQ(flags.size(), 1u);
    EXPECT_EQ(key[0], 0xaa);
}

// The permission to record has no loaded test: a failed load clears it.
TEST_F(ServerConfigLoad, AFailedLoadClearsThePermissionToRecord)
{
    MapConfigSource allowed = MinimalConfig();
    allowed.values["RecordAllowed"] = "yes";
    // A successful load with "yes" grants the permission, so the false result below can only come
    // from the failed load.
    ASSERT_EQ(LoadFrom(allowed), 0);
    ASSERT_TRUE(config_.GetRecordAllowed());
    MapConfigSource failing = MinimalConfig();
    failing.loads = false;
    EXPECT_EQ(LoadFrom(failing), 99);
    EXPECT_FALSE(config_.GetRecordAllowed());
}

TEST_F(ServerConfigLoad, AdminKeyCopiesExactlyEightBytesIntoABufferOfEightOrMore)
{
    MapConfigSource source = MinimalConfig();
    ASSERT_EQ(LoadFrom(source), 0);
    // The buffer is longer than the key and pre-filled with 0xee, so it shows exactly which bytes
    // the getter writes.
    std::array<std::uint8_t, 16> buffer;
    buffer.fill(0xee);
    // A size of 7 is too small, so the getter refuses and writes nothing, and buffer[0] keeps
    // 0xee.
    EXPECT_FALSE(config_.GetAdminKeySecret(buffer.data(), 7));
    EXPECT_EQ(buffer[0], 0xee);
    ASSERT_TRUE(config_.GetAdminKeySecret(buffer.data(), buffer.size()));
    // The first eight bytes hold the admin key of MinimalConfig, and the last eight still hold the
    // fill.
    const std::array<std::uint8_t, 16> expected = {1,    2,    3,    4,    5,    6,    7,    8,
                                                   0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee};
    EXPECT_EQ(buffer, expected);
}

TEST_F(ServerConfigLoad, ASecondLoadReplacesEverythingOfTheFirst)
{
    MapConfigSource first = MinimalConfig();
    // The first load lists node 42 as a handset, along with two ACD nodes and two supervisor
    // flags.
    first.values.insert({{"AcdBlfNodes", "17;18"}, {"CallQueueSupervisor", "1;1"}, {"Handsets", "42,H,3,1,"}});
    ASSERT_EQ(LoadFrom(first), 0);

    MapConfigSource second = MinimalConfig();
    second.values.insert({{"AcdBlfNodes", "19"}, {"CallQueueSupervisor", "0;1"}});
    // A secret of this length only logs an error; as the status table shows, the load still
    // returns 0.
    second.values["BusyLampFieldSecret"] = "too short";
    ASSERT_EQ(LoadFrom(second), 0);
    std::vector<std::uint32_t> nodes;
    ASSERT_TRUE(config_.GetAcdBlfNodes(nodes));
    // Only node 19 remains, and 17 and 18 are gone, so the lists are replaced, not merged.
    EXPECT_EQ(nodes, std::vector<std::uint32_t>{19});
    std::vector<bool> flags;
    ASSERT_TRUE(config_.GetCallQueueSupervisor(flags));
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
    BLFNodeType type;
    // Node 42 came only from the first load's handsets, so its type is no longer known.
    EXPECT_FALSE(config_.GetBLFNodeType(42, type));
    // A busy-lamp secret that does not read keeps the key of the earlier load.
    SiteKey siteKey;
    EXPECT_TRUE(config_.GetBLFSiteKey(siteKey));

    MapConfigSource failing = MinimalConfig();
    failing.loads = false;
    ASSERT_EQ(LoadFrom(failing), 99);
    // After status 99, neither node 19's type nor the node list can be read, so a failed load
    // empties what the last success left.
    EXPECT_FALSE(config_.GetBLFNodeType(19, type));
    EXPECT_FALSE(config_.GetAcdBlfNodes(nodes));
}

TEST_F(ServerConfigLoad, SiteKeyIsNotValidUntilASecretReads)
{
    MapConfigSource source = MinimalConfig();
    // An empty secret is no error for the load, which returns 0, but it yields no valid site key.
    source.values["BusyLampFieldSecret"] = "";
    ASSERT_EQ(LoadFrom(source), 0);
    SiteKey siteKey;
    EXPECT_FALSE(config_.GetBLFSiteKey(siteKey));
}

// ServerConfig acts as a handle, and the operator-> of every handle here returns the same
// ServerConfig_impl.
TEST(ServerConfigHandle, HandlesShareOneConfigurationWhileAnyLives)
{
    ServerConfig first;
    ServerConfig_impl* shared = nullptr;
    {
        ServerConfig second;
        shared = second.operator->();
        EXPECT_EQ(first.operator->(), shared);
    }
    // first is still alive when second goes out of scope, so third reaches the same object as
    // before.
    ServerConfig third;
    EXPECT_EQ(third.operator->(), shared);
}

}  // namespace
