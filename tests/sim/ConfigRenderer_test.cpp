/*
 * Checks the simulator's client configuration text by rendering sites with RenderConfig and
 * reading the text back with test::ReadConfigText. The tests use a small hand-built site and a
 * larger generated one. They check that each key appears exactly once and that values follow the
 * list formats. They also check how each ConfigFault changes its key, that wrapped lists read back
 * as the same records, and that a refusal carries only its status line.
 */
#include "tools/sim/ConfigRenderer.h"

#include "tests/sim/SimTestClient.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/TextUtil.h"

#include <gtest/gtest.h>

namespace dvsim {
namespace {

// The address reappears in BusyLampFieldBinding and the time in CurrentServerUTCTime.
const ConfigContext kContext{"127.0.5.9", 1700000000, 0};

Site SmallSite()
{
    Site site;
    site.configFileVersion = 12;
    site.adminKeySecret = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    site.siteKey = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    site.blfPort = 5050;
    // Only handset 10 has a desk phone and is in the user's handsets, so only it appears in
    // LoggedOnUserHandsets. Handset 11's empty extension leaves a trailing comma in its Handsets
    // record.
    site.handsets = {{.nodeId = 10,
                      .name = "Ann Abel",
                      .number = "1000",
                      .extension = "1000",
                      .blfTracked = true,
                      .mac = "02:00:00:00:00:01",
                      .phoneAddress = "127.0.5.9",
                      .phonePort = 4100},
                     {.nodeId = 11, .name = "Lobby", .number = "1001", .extension = "", .blfTracked = false}};
    site.extensions = {{"1000", "Ann Abel", "1000"}};
    // The orbits split over two keys: their node ids in ParkingOrbits and their numbers in
    // ParkingOrbitsNumberPlan.
    site.parkingOrbits = {{30, "701"}, {31, "702"}};
    // The agents' last fields become AcdBlfNodes "60;61".
    site.acdAgents = {{"a1", "Ann", "1000", 60}, {"a2", "Ben", "1001", 61}};
    site.users = {{.name = "ann",
                   .password = "pw",
                   .pnpKey = "k",
                   .loggedOnUser = "ann,Ann,1000",
                   .handsets = {10},
                   .recordAllowed = false,
                   .activeCallsViewable = activecalls::kWithCallerIds,
                   .callQueueSupervisor = {true, false}}};
    return site;
}

TEST(ConfigRenderer, CarriesEveryKeyOnce)
{
    const Site site = SmallSite();
    const test::ConfigRead read = test::ReadConfigText(RenderConfig(site, site.users[0], kContext, {}));
    EXPECT_EQ(read.repeats, 0);
    // An equal count together with every expected key being present rules out extra keys.
    EXPECT_EQ(read.values.size(), test::ClientConfigKeys().size());
    for (const std::string& key : test::ClientConfigKeys()) {
        EXPECT_TRUE(read.values.contains(key)) << key;
    }
    // Ties the renderer's own key list to the client's.
    EXPECT_EQ(ConfigKeyNames().size(), test::ClientConfigKeys().size());
}

TEST(ConfigRenderer, WritesValuesInTheListFormats)
{
    const Site site = SmallSite();
    const auto values = test::ReadConfigText(RenderConfig(site, site.users[0], kContext, {})).values;
    // Keys render as 0x followed by two uppercase hex digits per byte. Lists of records join them
    // with ';' and fields with ','.
    const std::pair<const char*, const char*> expected[] = {
        {"ConfigResultStatus", "0"},
        {"ConfigFileVersion", "12"},
        {"AdminKeySecret", "0x0123456789ABCDEF"},
        {"BusyLampFieldSecret", "0xFEDCBA9876543210"},
        {"BusyLampFieldPort", "5050"},
        {"BusyLampFieldBinding", "127.0.5.9:5050"},
        {"Handsets", "10,Ann Abel,1000,1,1000;11,Lobby,1001,0,"},
        {"LoggedOnUserHandsets", "10,Ann Abel,02:00:00:00:00:01,127.0.5.9,4100"},
        {"Extensions", "1000,Ann Abel,1000"},
        {"ParkingOrbits", "30,31"},
        {"ParkingOrbitsNumberPlan", "701,702"},
        {"AcdBlfNodes", "60;61"},
        {"CallQueueSupervisor", "1;0"},
        {"RecordAllowed", "0"},
        {"ActiveCallsViewable", "2"},
        {"LoggedOnUser", "ann,Ann,1000"},
        {"CurrentServerUTCTime", "1700000000"},
        {"AutoAttendants", ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(values.at(key), value) << key;
}

// The value has three meanings (hidden, without caller ids, with them) and any other value means
// the second: each goes out as it is.
TEST(ConfigRenderer, WritesActiveCallsViewableAsItsNumber)
{
    Site site = SmallSite();
    // 7 is outside the three named values and is still written as "7".
    for (const std::uint8_t viewable :
         {activecalls::kHidden, activecalls::kWithoutCallerIds, activecalls::kWithCallerIds, std::uint8_t{7}}) {
        site.users[0].activeCallsViewable = viewable;
        const auto values = test::ReadConfigText(RenderConfig(site, site.users[0], kContext, {})).values;
        EXPECT_EQ(values.at("ActiveCallsViewable"), std::to_string(viewable));
    }
}

TEST(ConfigRenderer, FaultsChangeTheirKeys)
{
    struct Case {
        const char* what;
        ConfigFaults faults;
        const char* key;
        std::optional<std::string> value;  // nothing: the key is left out
    };
    // One badKeyLengths fault drops the last hex digit of both keys. omitResultStatus removes the
    // key instead of emptying it.
    const Case cases[] = {
        {"status", {.resultStatus = 200}, "ConfigResultStatus", "200"},
        {"no status", {.omitResultStatus = true}, "ConfigResultStatus", std::nullopt},
        {"zero version", {.zeroVersion = true}, "ConfigFileVersion", "0"},
        {"zero port", {.zeroBlfPort = true}, "BusyLampFieldPort", "0"},
        {"short admin key", {.badKeyLengths = true}, "AdminKeySecret", "0x0123456789ABCDE"},
        {"short site key", {.badKeyLengths = true}, "BusyLampFieldSecret", "0xFEDCBA987654321"},
    };
    const Site site = SmallSite();
    for (const Case& c : cases) {
        const auto values = test::ReadConfigText(RenderConfig(site, site.users[0], kContext, c.faults)).values;
        if (c.value) {
            // Stops this test before values.at could throw on a missing key.
            ASSERT_TRUE(values.contains(c.key)) << c.what;
            EXPECT_EQ(values.at(c.key), *c.value) << c.what;
        } else {
            EXPECT_FALSE(values.contains(c.key)) << c.what;
        }
    }
}

// Wrapped lists read back, with the client's joining blank trimmed off each record, as the
// unwrapped ones.
TEST(ConfigRenderer, WrappedListsReadBackAsTheSameRecords)
{
    SiteShape shape;
    // These sizes make the lists long enough that more than ten continuation lines are expected.
    shape.extensions = 300;
    shape.callQueues = 6;
    shape.parkingOrbits = 40;
    const Site site = GenerateSite(shape);
    const std::string flat = RenderConfig(site, site.users[0], kContext, {});
    ConfigContext wrapping = kContext;
    wrapping.wrapWidth = 80;
    const std::string wrapped = RenderConfig(site, site.users[0], wrapping, {});

    std::size_t continuation = 0;
    for (std::string_view line : Split(wrapped, '\n')) {
        if (line.starts_with(' '))
            ++continuation;
        // Only lists wrap; a single record may still run past the width.
        if (line.starts_with(' ') || line.starts_with("Extensions:") || line.starts_with("Handsets:")) {
            // The extra 40 allows for a record that is never split across lines.
            EXPECT_LE(line.size(), 80u + 40u) << line;
        }
    }
    EXPECT_GT(continuation, 10u);

    const auto flatValues = test::ReadConfigText(flat).values;
    const auto wrappedValues = test::ReadConfigText(wrapped).values;
    for (const auto& [key, value] : flatValues) {
        // ParkingOrbits uses commas rather than ';', so every wrapping blank is removed before
        // comparing.
        if (key == "ParkingOrbits") {
            std::string joined = wrappedValues.at(key);
            std::erase(joined, ' ');
            EXPECT_EQ(joined, value);
            continue;
        }
        // A value without ';' is compared as a single record.
        const auto flatRecords = Split(value, ';');
        const auto wrappedRecords = Split(wrappedValues.at(key), ';');
        // Stops the test before indexing past the shorter wrapped list.
        ASSERT_EQ(flatRecords.size(), wrappedRecords.size()) << key;
        for (std::size_t i = 0; i < flatRecords.size(); ++i) {
            EXPECT_EQ(Trim(wrappedRecords[i]), flatRecords[i]) << key;
        }
    }
}

TEST(ConfigRenderer, RefusalCarriesTheStatusAlone)
{
    // A refusal is the status line alone, with codes 1 and 3.
    EXPECT_EQ(RenderConfigStatus(kConfigInvalidLogon), "ConfigResultStatus: 1\n");
    EXPECT_EQ(RenderConfigStatus(kConfigMalformedRequest), "ConfigResultStatus: 3\n");
}

}  // namespace
}  // namespace dvsim
