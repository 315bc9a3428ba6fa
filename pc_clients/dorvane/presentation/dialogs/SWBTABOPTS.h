#pragma once
#include <string>
#include <vector>

// The switchboard's tabs and the two settings that choose them: which tabs show
// ("SwbSelectedTabs") and whether the dial pad opens by itself ("SwbDisplayEnabled").
// Toolkit-free, so that the main window and the options dialog share it. GUI thread.
namespace SWBTABOPTS {

enum SwbTabID {
    kTabDir = 0,
    kTabAutoAtt = 1,
    kTabPkgOrb = 2,
    kTabCallQ = 3,
    kTabCallMon = 4,
    kTabHist = 5,
    kTabActCall = 6,
    kTabFav = 7,
    kTabCount = 8,  // the end marker of the name table
};

using TabSelection = std::vector<SwbTabID>;
// Only the first flag is used: the automatic dial pad.
using DisplayOptions = std::vector<bool>;

inline constexpr const char* kSelectedTabsKey = "SwbSelectedTabs";
inline constexpr const char* kDisplayEnabledKey = "SwbDisplayEnabled";

// Fills the name column of the tab table. The program entry calls it once at start-up; later
// calls change nothing, and the look-ups below make sure of it themselves.
void initTabNames();

// The stored name of the id; false when the id is not a tab.
bool GetTabName(int id, std::string& name);
// The id whose name equals the text exactly (case-sensitive); false when none does.
bool GetTabID(const std::string& name, SwbTabID& id);

// All eight tabs, in id order: the selection when nothing usable is stored.
TabSelection DefaultTabs();

// The names of the selection in order, joined by "," without blanks.
void SaveSelectedTabs(const TabSelection& tabs);
// The stored names in stored order, unknown names skipped. A missing setting, or one that names
// no tab at all, gives all eight tabs (not written back): the switchboard never comes up empty.
void LoadSelectedTabs(TabSelection& tabs);
// Stores the first flag as a boolean.
void SaveDisplayOptions(const DisplayOptions& options);
// One flag: the stored boolean, true when it is absent or no boolean word.
void LoadDisplayOptions(DisplayOptions& options);

}  // namespace SWBTABOPTS
