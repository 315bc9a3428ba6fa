/*
 * Checks the switchboard tab options: the two-way lookup between tab ids and their fixed names,
 * loading the saved tab list and display flag from the settings store with their fallbacks, and
 * saving both so they show in config.ini and load back. The fixture builds a LoginDialogsEnv and
 * fills the name table before each test body; the last test builds no environment at all.
 */
#include "pc_clients/dorvane/presentation/dialogs/SWBTABOPTS.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

using namespace SWBTABOPTS;

class SwbTabOptsTest : public ::testing::Test {
protected:
    // initTabNames fills the table that GetTabName and GetTabID read, so it must run before any
    // lookup.
    SwbTabOptsTest() { initTabNames(); }

    std::string ConfigIni() const { return ReadFileText(env_.Home().File("config.ini")); }

    LoginDialogsEnv env_;
};

TEST_F(SwbTabOptsTest, NamesAndIdsMatchBothWays)
{
    // Listed in id order, so names[id] is the name expected for tab id.
    const char* names[kTabCount] = {"Dir", "AutoAtt", "PkgOrb", "CallQ", "CallMon", "Hist", "ActCall", "Fav"};
    for (int id = 0; id < kTabCount; ++id) {
        std::string name;
        ASSERT_TRUE(GetTabName(id, name));
        EXPECT_EQ(name, names[id]);
        // Starts at kTabCount, which no successful lookup returns, so the check below sees a real
        // write.
        SwbTabID back = kTabCount;
        ASSERT_TRUE(GetTabID(name, back));
        EXPECT_EQ(back, id);
    }
    // A failed lookup must leave its output untouched; the preset values show it.
    std::string name = "kept";
    EXPECT_FALSE(GetTabName(kTabCount, name));
    EXPECT_FALSE(GetTabName(-1, name));
    EXPECT_EQ(name, "kept");
    SwbTabID id = kTabHist;
    // Matching is exact: another case, a trailing space, empty text or a longer word all fail.
    for (const char* unknown : {"dir", "DIR", "Dir ", "", "Favourites"}) {
        EXPECT_FALSE(GetTabID(unknown, id)) << unknown;
    }
    EXPECT_EQ(id, kTabHist);
}

struct LoadCase {
    const char* label;
    std::optional<std::string> stored;
    TabSelection expected;
};

TEST_F(SwbTabOptsTest, LoadsTheStoredSelection)
{
    // Each case stores a text, or removes the key, then loads. The rules the results show: order
    // and repeats are kept, empty and unknown pieces are skipped, and DefaultTabs comes back when
    // no known name is left.
    const LoadCase cases[] = {
        {"absent gives all eight", std::nullopt, DefaultTabs()},
        {"stored order is kept", "Fav,Dir", {kTabFav, kTabDir}},
        {"empty pieces are dropped", ",Dir,,Hist,", {kTabDir, kTabHist}},
        {"unknown names are skipped", "Bogus,CallQ,fav", {kTabCallQ}},
        {"a repeated name repeats", "Dir,Dir", {kTabDir, kTabDir}},
        {"names in another case name no tab", "dir,fav", DefaultTabs()},
        {"only unknown names", "Switchboard", DefaultTabs()},
        {"an empty text", "", DefaultTabs()},
    };
    // One handle for the whole test keeps the settings in memory, where a removal shows at once.
    AppKeyValStore store;
    for (const LoadCase& c : cases) {
        if (c.stored) {
            store.SetString(kSelectedTabsKey, *c.stored);
        } else {
            store.Remove(kSelectedTabsKey);
        }
        // Starts non-empty, so an expected list such as Fav,Dir proves the load replaces the list
        // instead of appending to it.
        TabSelection tabs{kTabPkgOrb};
        LoadSelectedTabs(tabs);
        EXPECT_EQ(tabs, c.expected) << c.label;
    }
    // The default is not written back.
    store.Remove(kSelectedTabsKey);
    TabSelection tabs;
    LoadSelectedTabs(tabs);
    EXPECT_FALSE(store.Has(kSelectedTabsKey));
}

TEST_F(SwbTabOptsTest, SelectionRoundTripsThroughConfigIni)
{
    // Each setting is written as its key, a colon and a space, then the value and a CRLF line end;
    // the tabs are names joined by commas with no spaces.
    SaveSelectedTabs({kTabDir, kTabAutoAtt, kTabFav});
    SaveDisplayOptions({false});
    // Dropping the last settings handle wrote the file.
    const std::string ini = ConfigIni();
    EXPECT_NE(ini.find("SwbSelectedTabs: Dir,AutoAtt,Fav\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SwbDisplayEnabled: false\r\n"), std::string::npos) << ini;

    TabSelection tabs;
    LoadSelectedTabs(tabs);
    EXPECT_EQ(tabs, (TabSelection{kTabDir, kTabAutoAtt, kTabFav}));
    DisplayOptions options;
    LoadDisplayOptions(options);
    EXPECT_EQ(options, DisplayOptions{false});

    // A second save replaces the stored list in the file.
    SaveSelectedTabs({kTabHist});
    EXPECT_NE(ConfigIni().find("SwbSelectedTabs: Hist\r\n"), std::string::npos);
}

TEST_F(SwbTabOptsTest, DisplayOptionIsTrueUnlessStoredFalse)
{
    const struct {
        std::optional<std::string> stored;
        bool expected;
    } cases[] = {{std::nullopt, true}, {"true", true}, {"false", false}, {"0", false}, {"sometimes", true}, {"", true}};
    AppKeyValStore store;
    for (const auto& c : cases) {
        if (c.stored) {
            store.SetString(kDisplayEnabledKey, *c.stored);
        } else {
            store.Remove(kDisplayEnabledKey);
        }
        // Preset with false, so each true result can only come from the load.
        DisplayOptions options{false, false};
        LoadDisplayOptions(options);
        EXPECT_EQ(options, DisplayOptions{c.expected}) << c.stored.value_or("(absent)");
    }
}

// Without a settings store (no data folder) the loads still give a usable switchboard.
TEST(SwbTabOptsWithoutStoreTest, LoadsFallBackToTheDefaults)
{
    // This test has no fixture, so it fills the name table itself.
    initTabNames();
    TabSelection tabs;
    LoadSelectedTabs(tabs);
    EXPECT_EQ(tabs, DefaultTabs());
    DisplayOptions options;
    LoadDisplayOptions(options);
    EXPECT_EQ(options, DisplayOptions{true});
    SaveSelectedTabs({kTabDir});  // logged and dropped, never thrown
}

}  // namespace
