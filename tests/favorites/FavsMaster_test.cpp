#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/favorites/FavsTestEnv.h"

namespace {

// The model made as the main window makes it, after the configuration is loaded.
class FavsMasterTest : public FavsTest {
protected:
    FavsMaster& Model()
    {
        if (!model_) {
            LoadDirectory();
            model_ = std::make_unique<FavsMaster>();
            model_->AddViewer(&viewer_);
        }
        return *model_;
    }
    ~FavsMasterTest() override { model_.reset(); }

    // The selection dialog confirmed with the check of the row of the kind and number turned.
    void Toggle(std::uint8_t kind, const std::string& number)
    {
        toggleRows([&](const FavSelection& row) { return row.kind == kind && row.number == number; });
    }
    // The same for the row of one handset, when several share its extension.
    void ToggleHandset(std::uint32_t nodeId)
    {
        toggleRows([&](const FavSelection& row) {
            return row.kind == kFavHandset && static_cast<const CfgHandset*>(row.record)->id == nodeId;
        });
    }

    RecordingFavsViewer viewer_;
    std::unique_ptr<FavsMaster> model_;

private:
    void toggleRows(const std::function<bool(const FavSelection&)>& turned)
    {
        FavsMgr& manager = (Model(), FavsMgr::Instance());
        std::vector<FavSelection> rows = manager.GetFavSelections();
        for (FavSelection& row : rows)
            row.changed = turned(row);
        manager.SetFavSelections(rows);
    }
};

TEST_F(FavsMasterTest, RefreshSendsTheWholeContentInTheListsOrder)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"},
               {"Handsets", "<ID>7</ID>"},
               {"CallQs", "<ID>*71</ID>"},
               {"CallMons", "<ID>9100</ID>"},
               {"AutoAtts", "<ID>500</ID>"},
               {"ExternalNums", "<ID>123<Description>Office</Description></ID>"}});
    EXPECT_TRUE(Model().Refresh());
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h7 201 Desk 7 bob] [202 Carl carl] [q Sales] "
                                                       "[m Lobby] [a Main Menu] [x 123 Office]"});
}

TEST_F(FavsMasterTest, ConstructionLoadsAndBindsTheHotDeskHandsetsWithoutTellingAnyone)
{
    lists_["HDHandsets"] = "9,202;9,305";
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    RecordingFavsViewer early;
    Model();
    EXPECT_TRUE(viewer_.Take().empty());
    Model().Refresh();
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h9 202 Carl carl *]"});
}

TEST_F(FavsMasterTest, ViewersRegisterOnceAndLeaveCompletely)
{
    Model().AddViewer(&viewer_);
    Model().Refresh();
    EXPECT_EQ(viewer_.Take().size(), 1u);
    Model().RemoveViewer(&viewer_);
    Model().Refresh();
    EXPECT_TRUE(viewer_.Take().empty());
}

// One busy-lamp message and exactly what the tab hears of it, with the phone list afterwards.
struct Step {
    const char* what;
    std::vector<HandsetBLF> records;
    std::vector<std::string> heard;
};

void RunSteps(FavsMaster& model, RecordingFavsViewer& viewer, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        model.UpdateHandsetBLFs(step.records);
        EXPECT_EQ(viewer.Take(), step.heard) << step.what;
    }
}

TEST_F(FavsMasterTest, AFavouriteExtensionFollowsItsUserToAHotDeskHandsetAndBack)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    RunSteps(
        Model(), viewer_,
        {
            {"202 logs on at handset 9, which is no favourite", {{9, 202, 1, false}}, {"favs [h9 202 Carl carl *]"}},
            // The binding took the state of the report that caused it.
            {"the same report again", {{9, 202, 1, false}}, {}},
            {"its state changes", {{9, 202, 2, false}}, {"phone [h9 202 Carl carl *] state 2"}},
            {"202 logs off", {{9, -1, 0, false}}, {"favs [202 Carl carl]"}},
            {"a handset nobody favours, without a user", {{9, -1, 0, false}}, {}},
            {"an extension nobody favours", {{9, 305, 1, false}}, {}},
        });
}

TEST_F(FavsMasterTest, AFavouriteHandsetShowsWhoeverIsLoggedOnThere)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}});
    RunSteps(Model(), viewer_,
             {
                 {"its own extension reports a state", {{7, 201, 1, false}}, {"phone [h7 201 Desk 7 bob] state 1"}},
                 // 305 is no favourite: the handset's row shows it, and its own extension 201 (a
                 // favourite through the handset) gets a loose row.
                 {"305 logs on", {{7, 305, 1, false}}, {"favs [h7 305 Dora dora *] [201 Desk 7 bob]"}},
                 {"305 logs off", {{7, -1, 0, false}}, {"favs [h7 201 Desk 7 bob]"}},
             });
}

TEST_F(FavsMasterTest, TheHotDeskFlagSaysWhetherTheShownExtensionIsTheHandsetsOwn)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID><ID>203</ID>"}});
    RunSteps(
        Model(), viewer_,
        {
            {"202 logs on at 7", {{7, 202, 1, false}}, {"favs [h7 202 Carl carl *] [203 Dee dee] [201 Desk 7 bob]"}},
            // A second hot-desk log-on in a row is still a hot desk (a toggled flag would clear).
            {"203 logs on at 7", {{7, 203, 1, false}}, {"favs [h7 203 Dee dee *] [201 Desk 7 bob] [202 Carl carl]"}},
            {"7's own extension again",
             {{7, 201, 1, false}},
             {"favs [h7 201 Desk 7 bob] [202 Carl carl] [203 Dee dee]"}},
            // Its own extension shown without hot desking: nobody logged on is no change of extension.
            {"nobody logged on", {{7, -1, 0, false}}, {"phone [h7 201 Desk 7 bob] state 0"}},
        });
}

TEST_F(FavsMasterTest, ARestoredFavouriteHandsetIsNotHotDesked)
{
    // The speed dial 999 shows as a loose element, as a favourite extension would.
    lists_["Handsets"] = "7,Desk 7,bob,1,999;9,Hot Desk 9,,1,";
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID>"}});
    FavsMgr& manager = (Model(), FavsMgr::Instance());
    PhoneExt* changed = nullptr;
    ASSERT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{7, 202, 1, false}, changed));
    // The user removes 202 while it is logged on at 7: the favourite handset goes on showing it.
    manager.SetFavSelections([&] {
        std::vector<FavSelection> rows = manager.GetFavSelections();
        for (FavSelection& row : rows)
            row.changed = row.kind == kFavExtension && row.number == "202";
        return rows;
    }());
    // The model shows the dialog's change at once.
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h7 202 Carl carl *] [999 Desk 7 bob]"});
    RunSteps(Model(), viewer_,
             {
                 {"202, no favourite now, is still logged on", {{7, 202, 1, false}}, {}},
                 {"it logs off", {{7, -1, 0, false}}, {"favs [h7 999 Desk 7 bob]"}},
             });
}

TEST_F(FavsMasterTest, AFavouriteHandsetShowsAnExtensionNothingConfiguresAndTheSpeedDialStaysLoose)
{
    // Speed dial 999 is a loose phone element with extension 999, which no handset or extension
    // of the configuration has.
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"SpeedDials", "<ID>999</ID>"}});
    RunSteps(Model(), viewer_,
             {
                 {"999 reported at the favourite handset",
                  {{7, 999, 1, false}},
                  {"favs [h7 999   *] [999 Pizza ] [201 Desk 7 bob]"}},
                 {"999 logs off", {{7, -1, 0, false}}, {"favs [h7 201 Desk 7 bob] [999 Pizza ]"}},
                 {"at a handset nobody favours it changes nothing", {{9, 999, 1, false}}, {}},
             });
}

TEST_F(FavsMasterTest, EveryRebindingInOneMessageSendsTheContent)
{
    WriteFavs({{"Extensions", "<ID>202</ID><ID>203</ID>"}, {"Handsets", "<ID>7</ID>"}});
    lists_["Handsets"] = "7,Desk 7,bob,1,201;9,Hot Desk 9,,1,;10,Hot Desk 10,,1,";
    RunSteps(Model(), viewer_,
             {
                 {"two log-ons and a state",
                  {{9, 202, 1, false}, {7, 201, 2, false}, {10, 203, 1, false}},
                  {"favs [h7 201 Desk 7 bob] [h9 202 Carl carl *] [203 Dee dee]", "phone [h7 201 Desk 7 bob] state 2",
                   "favs [h7 201 Desk 7 bob] [h9 202 Carl carl *] [h10 203 Dee dee *]"}},
             });
}

TEST_F(FavsMasterTest, PresenceOfAUserWithTwoFavouritesIsSentForEach)
{
    lists_["Extensions"] = "201,Ann,ann;202,Carl,bob";
    WriteFavs({{"Extensions", "<ID>202</ID>"}, {"Handsets", "<ID>7</ID>"}});
    Model().UpdateBLFUserInfos({{"bob", "Lunch"}, {"nobody", "Away"}});
    EXPECT_EQ(viewer_.Take(), (std::vector<std::string>{"phone [h7 201 Desk 7 bob (Lunch)] state 0",
                                                        "phone [202 Carl bob (Lunch)] state 0"}));
}

TEST_F(FavsMasterTest, QueuesAndMonitorsAreSentWhenTheyChange)
{
    WriteFavs({{"CallQs", "<ID>*71</ID>"}, {"CallMons", "<ID>9100</ID>"}});
    Model().UpdateCallQBLFs(
        {{9001, 2, static_cast<int>(kNow), 3}, {9999, 2, 0, 1}, {9001, 2, static_cast<int>(kNow), 3}});
    Model().UpdateCallMonBLFs({{9100, 1, 2}, {9100, 1, 2}, {9555, 1, 1}});
    EXPECT_EQ(viewer_.Take(), (std::vector<std::string>{"queue Sales", "monitor Lobby"}));
}

TEST_F(FavsMasterTest, AQueueAndAMonitorTickedAfterTheirReportsShowTheCallsWaitingThere)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    // Reported while no favourite: the field reports them again only when they change.
    Model().UpdateCallQBLFs({{9001, 2, static_cast<int>(kNow) - 30, 3}});
    Model().UpdateCallMonBLFs({{9100, 1, 2}});
    now_ += 95;
    Toggle(kFavCallQ, "*71");
    Toggle(kFavCallMon, "700");
    FavsMgr& manager = FavsMgr::Instance();
    ASSERT_EQ(manager.GetFavCallQs().size(), 1u);
    ASSERT_EQ(manager.GetFavCallMons().size(), 1u);
    EXPECT_EQ(manager.GetFavCallQs()[0]->GetWaitingCount(), 3);
    EXPECT_EQ(manager.GetFavCallQs()[0]->GetLongestWaitText(), "2:05")
        << "the 30 s the calls had waited when first seen count too, as the queues tab counts them";
    EXPECT_TRUE(manager.GetFavCallQs()[0]->CanAnswer());
    EXPECT_EQ(manager.GetFavCallMons()[0]->GetWaitingCount(), 2);
    EXPECT_TRUE(manager.GetFavCallMons()[0]->CanAnswer());

    // Unticked, the queue still hears the field; ticked again it shows the count now.
    Toggle(kFavCallQ, "*71");
    Model().UpdateCallQBLFs({{9001, 2, static_cast<int>(kNow) - 30, 1}});
    Toggle(kFavCallQ, "*71");
    ASSERT_EQ(manager.GetFavCallQs().size(), 1u);
    EXPECT_EQ(manager.GetFavCallQs()[0]->GetWaitingCount(), 1);
    viewer_.Take();
    // The same report again is no change.
    Model().UpdateCallQBLFs({{9001, 2, static_cast<int>(kNow) - 30, 1}});
    Model().UpdateCallMonBLFs({{9100, 1, 2}});
    EXPECT_TRUE(viewer_.Take().empty());
}

// Handset 7 (own extension 201) ticked and unticked in the dialog while others log on and off.
// The favourites beside it: extension 202 and queue Sales, and in some cases handset 8, which
// shares extension 201.
struct UntickCase {
    const char* what;
    bool secondHandset;  // handset 8 with extension 201 is a favourite too
    std::vector<HandsetBLF> beforeTick;
    std::vector<HandsetBLF> afterTick;
    std::string afterUntick;   // the tab the dialog's change sends
    std::string afterLogOffs;  // the tab once everyone logged off at 7, 8 and 9
};

TEST_F(FavsMasterTest, AnUntickedHandsetLeavesNoElementOfItsOwnExtensionBehind)
{
    const std::string others = "[202 Carl carl] [q Sales]";
    const UntickCase cases[] = {
        {"305 on at 7 when ticked", false, {{7, 305, 1, false}}, {}, "favs " + others, "favs " + others},
        {"305 logs on at 7 after the tick",
         false,
         {{7, 201, 0, false}},
         {{7, 305, 1, false}},
         "favs " + others,
         "favs " + others},
        {"201 logs on at hot-desk handset 9", false, {}, {{9, 201, 1, false}}, "favs " + others, "favs " + others},
        // The favourite extension stays, and 7's last report binds it there again.
        {"favourite 202 logged on at 7",
         false,
         {{7, 202, 1, false}},
         {},
         "favs [h7 202 Carl carl *] [q Sales]",
         "favs " + others},
        // 201 stays a favourite through handset 8, which shows it: no loose copy beside it.
        {"handset 8 shares 201",
         true,
         {},
         {{7, 305, 1, false}},
         "favs [h8 201 Desk 8 bob] " + others,
         "favs [h8 201 Desk 8 bob] " + others},
        // While 8 has a user of its own, 201 has one loose element, which 8 takes back.
        {"handset 8 shares 201 and has a user",
         true,
         {},
         {{7, 305, 1, false}, {8, 203, 1, false}},
         "favs [h8 203 Dee dee *] [202 Carl carl] [201 Desk 8 bob] [q Sales]",
         "favs [h8 201 Desk 8 bob] " + others},
    };
    lists_["Handsets"] = "7,Desk 7,bob,1,201;8,Desk 8,bob,1,201;9,Hot Desk 9,,1,";
    for (const UntickCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFavs({{"Extensions", "<ID>202</ID>"},
                   {"CallQs", "<ID>*71</ID>"},
                   {"Handsets", c.secondHandset ? "<ID>8</ID>" : ""}});
        Model().UpdateHandsetBLFs(c.beforeTick);
        ToggleHandset(7);
        Model().UpdateHandsetBLFs(c.afterTick);
        viewer_.Take();
        ToggleHandset(7);
        EXPECT_EQ(viewer_.Take(), std::vector<std::string>{c.afterUntick});
        EXPECT_EQ(Stored(kFavHandset), c.secondHandset ? std::vector<std::string>{"8"} : std::vector<std::string>{});
        Model().UpdateHandsetBLFs({{7, -1, 0, false}, {8, -1, 0, false}, {9, -1, 0, false}});
        Model().Refresh();
        EXPECT_EQ(viewer_.Take().back(), c.afterLogOffs);
        model_.reset();
    }
}

TEST_F(FavsMasterTest, TickingTheHandsetAFavouriteExtensionIsBoundToKeepsThatFavourite)
{
    // 202 bound to hot-desk handset 9 by the configuration; no report of 9 yet.
    lists_["HDHandsets"] = "9,202";
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    Model().Refresh();
    ASSERT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h9 202 Carl carl *]"});
    ToggleHandset(9);
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h9  Hot Desk 9 ] [202 Carl carl]"});
    // The first report of 9 binds it there again.
    Model().UpdateHandsetBLFs({{9, 202, 1, false}});
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h9 202 Carl carl *]"});
}

TEST_F(FavsMasterTest, WithoutViewersTheElementsStillFollowTheBusyLampField)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    Model().RemoveViewer(&viewer_);
    Model().UpdateHandsetBLFs({{9, 202, 2, false}});
    Model().AddViewer(&viewer_);
    Model().Refresh();
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [h9 202 Carl carl *]"});
    EXPECT_EQ(FavsMgr::Instance().GetFavPhoneExts()[0]->GetState(), 2);
}

TEST_F(FavsMasterTest, ClearDeletesTheElementsAndTellsNobody)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    Model().Clear();
    EXPECT_TRUE(viewer_.Take().empty());
    EXPECT_TRUE(FavsMgr::Instance().GetFavPhoneExts().empty());
    // The file keeps the favourites for the next start.
    model_.reset();
    EXPECT_EQ(Stored(kFavExtension), std::vector<std::string>{"202"});
}

TEST_F(FavsMasterTest, AFavouriteHandsetWithAUserButNoExtensionGainsNoGhostRowFromHotDesking)
{
    lists_["Handsets"] = "7,Desk 7,bob,1,201;9,Hot Desk 9,hank,1,";
    WriteFavs({{"Handsets", "<ID>9</ID>"}, {"Extensions", "<ID>202</ID>"}});
    const std::vector<std::string> loggedOn{"favs [h9 202 Carl carl *]"};
    const std::vector<std::string> loggedOff{"favs [h9  Hot Desk 9 hank] [202 Carl carl]"};
    RunSteps(Model(), viewer_,
             {
                 {"202 logs on at 9", {{9, 202, 1, false}}, loggedOn},
                 {"202 logs off", {{9, -1, 0, false}}, loggedOff},
                 {"202 logs on again", {{9, 202, 1, false}}, loggedOn},
                 {"and off again", {{9, -1, 0, false}}, loggedOff},
             });
}

TEST_F(FavsMasterTest, ARebindingShowsThePresenceOfTheUserNowShown)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID>"}});
    Model().UpdateBLFUserInfos({{"bob", "Lunch"}, {"carl", "Meeting"}, {"dora", "Away"}});
    viewer_.Take();
    RunSteps(
        Model(), viewer_,
        {
            {"202 logs on at 7",
             {{7, 202, 1, false}},
             {"favs [h7 202 Carl carl (Meeting) *] [201 Desk 7 bob (Lunch)]"}},
            {"305, no favourite, follows at 7",
             {{7, 305, 1, false}},
             {"favs [h7 305 Dora dora (Away) *] [201 Desk 7 bob (Lunch)] [202 Carl carl (Meeting)]"}},
            {"nobody logged on", {{7, -1, 0, false}}, {"favs [h7 201 Desk 7 bob (Lunch)] [202 Carl carl (Meeting)]"}},
        });
}

TEST_F(FavsMasterTest, APresenceWithoutAUserNameIsNobodys)
{
    WriteFavs({{"SpeedDials", "<ID>999</ID>"}, {"Extensions", "<ID>204</ID>"}});
    Model().UpdateBLFUserInfos({{"", "Away"}});
    EXPECT_TRUE(viewer_.Take().empty());
    Model().Refresh();
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [204 Nobody ] [999 Pizza ]"});
}

TEST_F(FavsMasterTest, EachDialogOperationThatChangesTheListsIsSentOnceAndOnlyThen)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}, {"ExternalNums", "<ID>123<Description>Office</Description></ID>"}});
    FavsMgr& manager = (Model(), FavsMgr::Instance());
    std::vector<FavSelection> rows = manager.GetFavSelections();
    manager.SetFavSelections(rows);
    EXPECT_TRUE(viewer_.Take().empty()) << "no row marked changed";
    for (FavSelection& row : rows)
        row.changed = row.kind == kFavExtension && row.number == "202";
    manager.SetFavSelections(rows);
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [x 123 Office]"});

    std::vector<FavID> numbers = manager.GetExternalNumFavIDs();
    EXPECT_FALSE(manager.SetExternalNumFavIDs(numbers));
    EXPECT_TRUE(viewer_.Take().empty()) << "nothing edited";
    numbers.emplace_back(kFavExternalNum, "456", "Home");
    EXPECT_TRUE(manager.SetExternalNumFavIDs(numbers));
    EXPECT_EQ(viewer_.Take(), std::vector<std::string>{"favs [x 123 Office] [x 456 Home]"});
}

}  // namespace
