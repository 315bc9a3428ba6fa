// The toolbar: the buttons each available-command mask enables, the order and captions of the
// Dial and Page menus, and the default paging zone.
#include <gtest/gtest.h>

#include <QAction>
#include <set>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/ToolbarRules.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// The nine toolbar buttons whose enabled state follows the valid-command mask; Dial, Page and
// Options are checked apart because they never follow it.
const char* const kMaskButtons[] = {"barbtnAnswer",    "barbtnRelease", "barbtnHoldResume",
                                    "barbtnPark",      "barbtnXfr",     "barbtnXfrToVmail",
                                    "barbtnCancelXfr", "barbtnDSS",     "barbtnRecord"};

// One mask report: the mask, whether recording is allowed, and the names in kMaskButtons that must
// end up enabled, every other name in that list being disabled.
struct MaskCase {
    std::uint32_t mask;
    bool recordAllowed;
    std::set<std::string> enabled;
};

TEST(MainFormToolbar, EachMaskEnablesItsButtonsAndNoOthers)
{
    // All cases run in order on one form, so each case also proves that buttons the previous one
    // enabled go off again. Bits 0x4, 0x8 and 0x10 all enable HoldResume, and 0x8000, 0x10000 and
    // 0x20000 enable Record only when recording is allowed. Bits 0x400 to 0x4000 enable nothing.
    // With 0xFFFFFFFF and recording not allowed, every mask button except Record is on.
    const MaskCase cases[] = {
        {0x0, true, {}},
        {0x1, false, {"barbtnAnswer"}},
        {0x2, false, {"barbtnRelease"}},
        {0x4, false, {"barbtnHoldResume"}},
        {0x8, false, {"barbtnHoldResume"}},
        {0x10, false, {"barbtnHoldResume"}},
        {0x20, false, {"barbtnPark"}},
        {0x40, false, {"barbtnXfr"}},
        {0x80, false, {"barbtnXfrToVmail"}},
        {0x100, false, {"barbtnCancelXfr"}},
        {0x200, false, {"barbtnDSS"}},
        {0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000, true, {}},
        {0x8000, true, {"barbtnRecord"}},
        {0x10000, true, {"barbtnRecord"}},
        {0x20000, true, {"barbtnRecord"}},
        {0x20000, false, {}},
        {0x1 | 0x2 | 0x20 | 0x20000, true, {"barbtnAnswer", "barbtnRelease", "barbtnPark", "barbtnRecord"}},
        {0xFFFFFFFF,
         false,
         {"barbtnAnswer", "barbtnRelease", "barbtnHoldResume", "barbtnPark", "barbtnXfr", "barbtnXfrToVmail",
          "barbtnCancelXfr", "barbtnDSS"}},
    };
    ScopedDataHome home;  // the favourites model loads its file
    TMainForm form;
    // A fresh form shows every mask button disabled until its first mask report.
    for (const char* name : kMaskButtons)
        EXPECT_FALSE(form.Button(name)->isEnabled()) << name << " before the first report";
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask << " record allowed " << c.recordAllowed);
        // The permission is applied before the mask, so that this case's report is judged with
        // this case's permission.
        form.SetRecordAllowed(c.recordAllowed);
        form.UpdatedValidCmds(c.mask);
        for (const char* name : kMaskButtons)
            EXPECT_EQ(form.Button(name)->isEnabled(), c.enabled.count(name) == 1) << name;
        // The buttons that do not follow the mask stay as they are.
        EXPECT_TRUE(form.Button("barbtnDial")->isEnabled());
        EXPECT_TRUE(form.Button("barbtnPage")->isEnabled());
        EXPECT_TRUE(form.Button("barbtnOptions")->isEnabled());
    }
}

TEST(MainFormToolbar, TheWindowOpensAtItsClientSizeWithTheBarsInside)
{
    ScopedDataHome home;
    const TMainForm form;
    EXPECT_EQ(form.size(), QSize(TMainForm::kClientWidth, TMainForm::kClientHeight));
}

// Builds an appearance with only its id and label set, which is all the ordering reads.
CallAppearanceDesc Appearance(const char* id, const char* label)
{
    CallAppearanceDesc desc;
    desc.appearanceName = id;
    desc.label = label;
    return desc;
}

// Joins each entry as "appearance:name", so one comparison checks both the order and which id each
// label went to.
std::vector<std::string> Names(const std::vector<std::unique_ptr<StationCallApp>>& apps)
{
    std::vector<std::string> names;
    for (const auto& app : apps)
        names.push_back(app->GetAppearance() + ":" + app->GetName());
    return names;
}

TEST(MainFormToolbar, TheDialMenuStartsWithTheOwnAppearanceThenSortsByName)
{
    struct Case {
        const char* name;
        CallAppearVec appearances;
        std::vector<std::string> expected;
    };
    // The own id always comes first, with an empty name ("own:") when no appearance carries it.
    // The rest sort by byte value, so "Alp" < "Alpha" < "alpha": a prefix comes before longer
    // names, and uppercase comes before lowercase.
    const Case cases[] = {
        {"three appearances, any order",
         {Appearance("a2", "Zed"), Appearance("own", "Desk"), Appearance("a1", "Alpha")},
         {"own:Desk", "a1:Alpha", "a2:Zed"}},
        {"no appearance carries the own id", {Appearance("a1", "Beta")}, {"own:", "a1:Beta"}},
        {"byte order, a prefix first",
         {Appearance("a1", "alpha"), Appearance("a2", "Alp"), Appearance("a3", "Alpha")},
         {"own:", "a2:Alp", "a3:Alpha", "a1:alpha"}},
        {"none at all", {}, {"own:"}},
    };
    ScopedDataHome home;  // each entry holds a phone-control handle, which logs
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(MakeStationCallApps("own", c.appearances)), c.expected);
    }
}

TEST(MainFormToolbar, PagingZonesSortByDialStringBytesAndFindTheirDefault)
{
    const CfgPagingZone twenty{"20", "Office & Hall"};
    const CfgPagingZone hundred{"100", "Warehouse"};
    const CfgPagingZone three{"3", "Yard"};
    // The zones sort by the bytes of their dial strings, not by number: "100" < "20" < "3",
    // because '1' < '2' < '3'.
    const auto zones = MakePagingZones({&twenty, &hundred, &three});
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0]->GetDialString(), "100");
    EXPECT_EQ(zones[1]->GetDialString(), "20");
    EXPECT_EQ(zones[2]->GetDialString(), "3");

    struct Case {
        const char* plan;
        int index;
    };
    // The result is the index in the sorted list of the zone whose dial string equals the plan.
    // "30" gives -1, which shows that the zone "3" is not matched as a prefix.
    for (const Case& c : {Case{"20", 1}, Case{"100", 0}, Case{"30", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.plan);
        EXPECT_EQ(DefaultPagingZoneIndex(zones, c.plan), c.index);
    }
    const CfgPagingZone empty{"", "Nameless"};
    // The empty dial string sorts before "3", so an empty plan matches it at index 0.
    EXPECT_EQ(DefaultPagingZoneIndex(MakePagingZones({&empty, &three}), ""), 0)
        << "an empty plan finds an empty dial string";
    EXPECT_EQ(DefaultPagingZoneIndex(MakePagingZones({}), "20"), -1);
}

TEST(MainFormToolbar, MenuCaptionsShowAmpersandsLiterally)
{
    // Each ampersand is doubled, because a single one in a Qt menu caption marks a shortcut letter
    // instead of showing.
    EXPECT_EQ(EscapeMenuCaption("Office & Hall"), "Office && Hall");
    EXPECT_EQ(EscapeMenuCaption("&&"), "&&&&");
    EXPECT_EQ(EscapeMenuCaption("Plain"), "Plain");
}

TEST(MainFormToolbar, PageAndDialTagsOutsideTheirListsDoNothing)
{
    ScopedDataHome home;
    TMainForm form;
    // No zones and no appearances: every tag is outside, and nothing reaches the commander.
    for (const int tag : {-1, 0, 5}) {
        form.barbtnPageClick(tag);
        form.barbtnDialClick(tag);
    }
    // The tags are out of range for both lists, so the Page button's tag keeps its initial 0.
    EXPECT_EQ(form.PageButtonTag(), 0);
}

}  // namespace
