/*
 * Maps the switchboard tabs to their stored names and keeps the tab selection and the dial-pad
 * flag in the application's key-value store. A static table pairs each id with a name;
 * initTabNames fills the names once, and every lookup calls it first, so lookups work even before
 * start-up does. Saving joins names with commas, and loading splits them back and falls back to
 * all tabs. Each store access runs through WithStore, which turns a store error into a log line
 * instead of an exception.
 */
#include "pc_clients/dorvane/presentation/dialogs/SWBTABOPTS.h"

#include <array>
#include <mutex>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/StringUtils.h"

namespace SWBTABOPTS {
namespace {

struct TabName {
    SwbTabID id;
    std::string name;
};

// The table in id order, closed by the end marker; the names come with initTabNames.
std::array<TabName, kTabCount + 1>& Table()
{
    // Entries are in id order, so entry i holds id i; the last entry, with id kTabCount, is where
    // the lookup loops stop.
    static std::array<TabName, kTabCount + 1> table{{{kTabDir, {}},
                                                     {kTabAutoAtt, {}},
                                                     {kTabPkgOrb, {}},
                                                     {kTabCallQ, {}},
                                                     {kTabCallMon, {}},
                                                     {kTabHist, {}},
                                                     {kTabActCall, {}},
                                                     {kTabFav, {}},
                                                     {kTabCount, {}}}};
    return table;
}

void LogStoreFailure(const char* operation, const char* reason)
{
    // The operation and reason are format arguments rather than the format itself, so a '%' in an
    // error message is printed as it is.
    LogSafely([&](AppLogger& log) { log.Error("Main", "SWBTABOPTS::%s() failed -- %s\n", operation, reason); });
}

// Runs one settings operation; a failing settings store is logged, and whatever the operation
// did before it failed stays.
template <typename Operation>
void WithStore(const char* operation, Operation run)
{
    try {
        // A fresh store is opened for each operation; if opening throws, run never executes and
        // only the log entry remains.
        AppKeyValStore store;
        run(store);
    } catch (const AppError& error) {
        LogStoreFailure(operation, error.GetMessage().c_str());
    } catch (const std::exception& error) {
        LogStoreFailure(operation, error.what());
    }
}

}  // namespace

void initTabNames()
{
    static std::once_flag once;
    // call_once fills the names once even when callers race, and later calls return at once.
    std::call_once(once, [] {
        static constexpr const char* kNames[kTabCount] = {"Dir",     "AutoAtt", "PkgOrb",  "CallQ",
                                                          "CallMon", "Hist",    "ActCall", "Fav"};
        for (int i = 0; i < kTabCount; ++i)
            Table()[static_cast<std::size_t>(i)].name = kNames[i];
    });
}

bool GetTabName(int id, std::string& name)
{
    // A table used before start-up filled it would save empty names over the user's choice.
    initTabNames();
    for (const TabName& entry : Table()) {
        // Stopping at the end marker keeps kTabCount itself from counting as a tab, so
        // GetTabName(8) returns false.
        if (entry.id == kTabCount)
            break;
        if (entry.id == id) {
            name = entry.name;
            return true;
        }
    }
    return false;
}

bool GetTabID(const std::string& name, SwbTabID& id)
{
    initTabNames();
    for (const TabName& entry : Table()) {
        if (entry.id == kTabCount)
            break;
        // The comparison is exact and case-sensitive, so "dir" matches nothing.
        if (entry.name == name) {
            id = entry.id;
            return true;
        }
    }
    return false;
}

TabSelection DefaultTabs()
{
    TabSelection tabs;
    for (int id = 0; id < kTabCount; ++id)
        tabs.push_back(static_cast<SwbTabID>(id));
    return tabs;
}

void SaveSelectedTabs(const TabSelection& tabs)
{
    std::string text;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        std::string name;
        // An id that is not a tab adds no name but still gets its comma, so {kTabDir, 99, kTabFav}
        // saves "Dir,,Fav"; loading skips the empty piece.
        if (GetTabName(tabs[i], name))
            text += name;
        if (i + 1 < tabs.size())
            text += ",";
    }
    WithStore("SaveSelectedTabs", [&](AppKeyValStore& store) { store.SetString(kSelectedTabsKey, text); });
}

void LoadSelectedTabs(TabSelection& tabs)
{
    tabs.clear();
    bool stored = false;
    WithStore("LoadSelectedTabs", [&](AppKeyValStore& store) {
        std::string text;
        // With no stored value, stored stays false and the defaults below apply.
        if (!store.GetString(kSelectedTabsKey, text))
            return;
        stored = true;
        std::vector<std::string> names;
        splitAtChar(text, ',', names);
        for (const std::string& name : names) {
            SwbTabID id;
            // Empty pieces from doubled or trailing commas and names matching no tab are skipped;
            // duplicate names are kept.
            if (!name.empty() && GetTabID(name, id))
                tabs.push_back(id);
        }
    });
    // If the store threw part-way, any tabs read before the error are kept, as long as there are
    // some.
    if (!stored || tabs.empty())
        tabs = DefaultTabs();
}

void SaveDisplayOptions(const DisplayOptions& options)
{
    // An empty options vector writes nothing, leaving the stored value as it was.
    if (options.empty())
        return;
    WithStore("SaveDisplayOptions", [&](AppKeyValStore& store) { store.SetBool(kDisplayEnabledKey, options.front()); });
}

void LoadDisplayOptions(DisplayOptions& options)
{
    options.clear();
    // Starting at true means a store that throws still yields true.
    bool enabled = true;
    WithStore("LoadDisplayOptions", [&](AppKeyValStore& store) { store.GetBool(kDisplayEnabledKey, enabled); });
    // Exactly one flag is pushed on every path, even when the store fails.
    options.push_back(enabled);
}

}  // namespace SWBTABOPTS
