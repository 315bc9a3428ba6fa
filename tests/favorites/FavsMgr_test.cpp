/*
 * Unit tests for the favourites manager singleton, run against configuration lists and stored
 * favourite lists that the shared fixture supplies. Each test writes stored entries with
 * WriteFavs, edits configuration records through lists_, gets a loaded manager, and then drives it
 * with dialog selections, external-number edits, handset busy-lamp reports and presence reports.
 * It compares the elements held (through Describe, Names or Lamps) and the stored entries (through
 * Stored) with literal expectations. Loops that rebuild the manager for each case call Destroy
 * first, so each case loads only from the entries it has just written.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "tests/favorites/FavsTestEnv.h"

namespace {

using FavsMgrTest = FavsTest;

// Turns each attendant into "number name", so one vector comparison checks both the order and the
// content of the favourite attendants. An empty input gives an empty vector.
std::vector<std::string> Names(const std::vector<AutoAtt*>& attendants)
{
    std::vector<std::string> names;
    for (const AutoAtt* attendant : attendants)
        names.push_back(attendant->GetNumber() + " " + attendant->GetName());
    return names;
}

TEST_F(FavsMgrTest, WithoutAManagerThereIsAnAppErrorNotANullManager)
{
    // Instance throws AppError rather than handing back a null reference. It throws both before
    // any Create call and again after Destroy.
    EXPECT_THROW(FavsMgr::Instance(), AppError);
    EXPECT_TRUE(FavsMgr::Create());
    // Create returns true only for the call that makes the manager. A second call while one exists
    // returns false.
    EXPECT_FALSE(FavsMgr::Create());
    EXPECT_NO_THROW(FavsMgr::Instance());
    FavsMgr::Destroy();
    EXPECT_THROW(FavsMgr::Instance(), AppError);
}

// Entries with no matching configuration record are not shown but stay in the file. Each one logs
// one line, in the order in which the kinds are loaded.
TEST_F(FavsMgrTest, LoadingShowsWhatTheConfigurationHasAndKeepsTheRestStoredWithALogLine)
{
    WriteFavs({
        {"ExternalNums", "<ID>123<Description>Office</Description></ID>"},
        {"CallQs", "<ID>*72</ID><ID>*71</ID>"},
        {"CallMons", "<ID>09100</ID><ID>9200</ID>"},
        {"AutoAtts", "<ID>501</ID><ID>500</ID>"},
        {"Handsets", "<ID>7</ID><ID>8</ID>"},
        // 201 is named by handset 7, so only the handset reaches it.
        {"Extensions", "<ID>201</ID><ID>202</ID><ID>0202</ID>"},
        {"SpeedDials", "<ID>998</ID><ID>999</ID>"},
    });
    FavsMgr& manager = LoadedManager();

    // No separate 201 element appears because handset 7 already shows 201. 0202 does not reach
    // extension 202, although the monitor entry 09100 still finds Lobby (the configuration's
    // 9100), as the expectations here require.
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()),
              (std::vector<std::string>{"h7 201 Desk 7 bob", "202 Carl carl", "999 Pizza "}));
    ASSERT_EQ(manager.GetFavCallQs().size(), 1u);
    EXPECT_EQ(manager.GetFavCallQs()[0]->GetName(), "Sales");
    ASSERT_EQ(manager.GetFavCallMons().size(), 1u);
    EXPECT_EQ(manager.GetFavCallMons()[0]->GetName(), "Lobby");
    EXPECT_EQ(Names(manager.GetFavAutoAtts()), std::vector<std::string>{"500 Main Menu"});
    ASSERT_EQ(manager.GetFavExternalNums().size(), 1u);
    EXPECT_EQ(manager.GetFavExternalNums()[0]->GetFavName(), "Office");

    // Nothing is lost while the server lacks a favourite for a while: the file keeps every entry.
    struct Case {
        std::uint8_t kind;
        std::vector<std::string> stored;
    };
    // Stored is expected to return each kind's entries verbatim and in file order, including
    // leading zeros and the entries that were not shown. An external number is kept as
    // number|description.
    const Case cases[] = {
        {kFavExternalNum, {"123|Office"}}, {kFavCallQ, {"*72", "*71"}}, {kFavCallMon, {"09100", "9200"}},
        {kFavAutoAtt, {"501", "500"}},     {kFavHandset, {"7", "8"}},   {kFavExtension, {"201", "202", "0202"}},
        {kFavSpeedDial, {"998", "999"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stored(c.kind), c.stored) << "kind " << int(c.kind);
    // In the order of loading: queues, monitors, attendants, handsets, extensions, speed dials.
    EXPECT_EQ(PurgeLines(),
              (std::vector<std::string>{
                  "call queue favourite *72 is not in the configuration; it stays stored but is not shown",
                  "call monitor favourite 9200 is not in the configuration; it stays stored but is not shown",
                  "auto attendant favourite 501 is not in the configuration; it stays stored but is not shown",
                  "handset favourite 8 is not in the configuration; it stays stored but is not shown",
                  "extension favourite 201 is not in the configuration; it stays stored but is not shown",
                  "extension favourite 0202 is not in the configuration; it stays stored but is not shown",
                  "speed dial favourite 998 is not in the configuration; it stays stored but is not shown",
              }));
}

// A missing record does not delete the stored entry. After Destroy and a reload with 202 present
// in the configuration, the favourite shows again, still in its file order.
TEST_F(FavsMgrTest, AFavouriteTheConfigurationLackedForOneLoginShowsAgainAtTheNext)
{
    WriteFavs({{"Extensions", "<ID>202</ID><ID>203</ID>"}});
    lists_["Extensions"] = "201,Ann,ann;203,Dee,dee";
    EXPECT_EQ(Describe(LoadedManager().GetFavPhoneExts()), std::vector<std::string>{"203 Dee dee"});
    FavsMgr::Destroy();
    lists_["Extensions"] = "201,Ann,ann;202,Carl,carl;203,Dee,dee";
    EXPECT_EQ(Describe(LoadedManager().GetFavPhoneExts()), (std::vector<std::string>{"202 Carl carl", "203 Dee dee"}));
}

// The file names *72 twice, but only one Support element is built. Queues are ordered by node id,
// so 9001 Sales comes before 9002 Support, even though *72 comes first in the file.
TEST_F(FavsMgrTest, TwoEntriesForOneQueueLeaveOneElement)
{
    lists_["CallQueues"] = "9001,Sales,*71,600;9002,Support,*72,601";
    WriteFavs({{"CallQs", "<ID>*72</ID><ID>*71</ID><ID>*72</ID>"}});
    FavsMgr& manager = LoadedManager();
    ASSERT_EQ(manager.GetFavCallQs().size(), 2u);
    // By ascending node id, whatever the file's order.
    EXPECT_EQ(manager.GetFavCallQs()[0]->GetName(), "Sales");
    EXPECT_EQ(manager.GetFavCallQs()[1]->GetName(), "Support");
}

// An empty configuration list for a kind means the entries are not checked one by one. The entry
// stays stored, and one summary line with the count is logged instead of a purge line per entry.
TEST_F(FavsMgrTest, AKindWhoseConfigurationListIsEmptyIsNotPurged)
{
    struct Case {
        const char* list;     // emptied in the configuration
        const char* favList;  // the stored list
        std::uint8_t kind;
        const char* entry;
        const char* kindName;
    };
    const Case cases[] = {
        {"CallQueues", "CallQs", kFavCallQ, "*71", "call queue"},
        {"CallMonitors", "CallMons", kFavCallMon, "9100", "call monitor"},
        {"AutoAttendants", "AutoAtts", kFavAutoAtt, "500", "auto attendant"},
        {"Handsets", "Handsets", kFavHandset, "7", "handset"},
        {"Extensions", "Extensions", kFavExtension, "202", "extension"},
        {"SpeedDials", "SpeedDials", kFavSpeedDial, "999", "speed dial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        FavsMgr::Destroy();
        // The list is emptied only for this load and put back afterwards, so the next case sees
        // the full configuration again.
        const std::string saved = lists_[c.list];
        lists_[c.list] = "";
        WriteFavs({{c.favList, std::string("<ID>") + c.entry + "</ID>"}});
        // PurgeLines may already hold lines from earlier cases, so the check below counts only the
        // one line this load adds.
        const std::size_t before = PurgeLines().size();
        LoadedManager();
        lists_[c.list] = saved;
        EXPECT_EQ(Stored(c.kind), std::vector<std::string>{c.entry});
        const std::vector<std::string> lines = PurgeLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), std::string("the configuration holds no ") + c.kindName + "; the 1 stored " +
                                    c.kindName + " favourites are kept unchecked");
    }
}

// Elements bound to a handset come first, ordered by handset id (3 before 7, although the file
// lists 7 first). Loose extensions follow in file order (305 before 202), then speed dials.
// Handset 3 has no extension, so its number field is empty.
TEST_F(FavsMgrTest, BoundElementsComeBeforeTheLooseOnesWhateverTheFileOrder)
{
    lists_["Handsets"] = "7,Desk 7,bob,1,201;9,Hot Desk 9,,1,;3,Desk 3,cy,1,";
    WriteFavs({{"Extensions", "<ID>305</ID><ID>202</ID>"},
               {"SpeedDials", "<ID>999</ID>"},
               {"Handsets", "<ID>7</ID><ID>3</ID>"}});
    FavsMgr& manager = LoadedManager();
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()),
              (std::vector<std::string>{"h3  Desk 3 cy", "h7 201 Desk 7 bob", "305 Dora dora", "202 Carl carl",
                                        "999 Pizza "}));
}

// Rows are sorted by kind and then by number as text. A handset row shows its own extension as the
// number and the handset's name as the name. Extensions 201 and 210 get no rows of their own
// because handsets claim them. The stored 012 matches handset 12, so only Twin B is marked with +.
TEST_F(FavsMgrTest, SelectionRowsListTheSystemEntriesAndWhichAreFavourites)
{
    // Two handsets with one extension text, and numbers in byte order ("10" before "2").
    lists_["Handsets"] = "12,Twin B,,1,210;11,Twin A,,1,210;7,Desk 7,bob,1,201";
    lists_["Extensions"] = "2,Two,two;10,Ten,ten;201,Ann,ann;210,Shared,sh";
    WriteFavs({{"Handsets", "<ID>012</ID>"}, {"Extensions", "<ID>2</ID>"}, {"CallQs", "<ID>*71</ID>"}});
    FavsMgr& manager = LoadedManager();

    std::vector<std::string> rows;
    for (const FavSelection& row : manager.GetFavSelections()) {
        rows.push_back(std::to_string(row.kind) + " " + row.number + " " + row.name + (row.selected ? " +" : "") +
                       (row.changed ? " changed" : "") + (row.record ? "" : " no record"));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 10 Ten", "1 2 Two +", "2 201 Desk 7", "2 210 Twin A", "2 210 Twin B +",
                                              "3 999 Pizza", "4 500 Main Menu", "5 *71 Sales +", "6 700 Lobby"}));
}

// The rows of the dialog whose kind and number are given, marked changed.
std::vector<FavSelection> Toggled(FavsMgr& manager, const std::vector<std::pair<std::uint8_t, std::string>>& keys)
{
    // The rows start from the manager's current rows, so their selected flags reflect what is
    // already a favourite. The OR keeps a row marked once any key has matched it, so a later,
    // non-matching key cannot clear it.
    std::vector<FavSelection> rows = manager.GetFavSelections();
    for (FavSelection& row : rows) {
        for (const auto& [kind, number] : keys)
            row.changed = row.changed || (row.kind == kind && row.number == number);
    }
    return rows;
}

// Marking an unselected row as changed adds it, and marking a selected row removes it. The handset
// row is keyed by its extension 201 but stored by handset id 7. The monitor row 700 is stored as
// 9100.
TEST_F(FavsMgrTest, SelectionChangesAddAndRemoveEachKind)
{
    FavsMgr& manager = LoadedManager();
    manager.SetFavSelections(Toggled(manager, {{kFavExtension, "202"},
                                               {kFavHandset, "201"},
                                               {kFavSpeedDial, "999"},
                                               {kFavAutoAtt, "500"},
                                               {kFavCallQ, "*71"},
                                               {kFavCallMon, "700"}}));
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()),
              (std::vector<std::string>{"h7 201 Desk 7 bob", "202 Carl carl", "999 Pizza "}));
    EXPECT_EQ(Names(manager.GetFavAutoAtts()), std::vector<std::string>{"500 Main Menu"});
    EXPECT_EQ(manager.GetFavCallQs().size(), 1u);
    EXPECT_EQ(manager.GetFavCallMons().size(), 1u);
    // added is indexed by kind minus one, so its order must follow the kind numbers from
    // kFavExtension up to kFavCallMon.
    const std::vector<std::vector<std::string>> added = {{"202"}, {"7"}, {"999"}, {"500"}, {"*71"}, {"9100"}};
    for (std::uint8_t kind = kFavExtension; kind <= kFavCallMon; ++kind)
        EXPECT_EQ(Stored(kind), added[kind - 1]) << "kind " << int(kind);

    // The same rows again are now selected: each is removed.
    manager.SetFavSelections(Toggled(manager, {{kFavExtension, "202"},
                                               {kFavHandset, "201"},
                                               {kFavSpeedDial, "999"},
                                               {kFavAutoAtt, "500"},
                                               {kFavCallQ, "*71"},
                                               {kFavCallMon, "700"}}));
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
    EXPECT_TRUE(manager.GetFavAutoAtts().empty());
    EXPECT_TRUE(manager.GetFavCallQs().empty());
    EXPECT_TRUE(manager.GetFavCallMons().empty());
    for (std::uint8_t kind = kFavExtension; kind <= kFavCallMon; ++kind)
        EXPECT_TRUE(Stored(kind).empty()) << "kind " << int(kind);
}

// Only the changed flag drives SetFavSelections. Flipping selected on every row leaves both the
// elements and the stored entries as they were.
TEST_F(FavsMgrTest, RowsNotMarkedChangedAreLeftAlone)
{
    WriteFavs({{"AutoAtts", "<ID>500</ID>"}});
    FavsMgr& manager = LoadedManager();
    std::vector<FavSelection> rows = manager.GetFavSelections();
    for (FavSelection& row : rows)
        row.selected = !row.selected;  // the dialog's checks, but nothing confirmed as changed
    manager.SetFavSelections(rows);
    EXPECT_EQ(Names(manager.GetFavAutoAtts()), std::vector<std::string>{"500 Main Menu"});
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
}

// Clear drops the elements but leaves the stored entry 07 in place. The handset row's removal must
// still find that entry through the handset it names.
TEST_F(FavsMgrTest, UncheckingAHandsetWithoutItsElementStillRemovesTheStoredEntry)
{
    WriteFavs({{"Handsets", "<ID>07</ID>"}});
    FavsMgr& manager = LoadedManager();
    const std::vector<FavSelection> rows = Toggled(manager, {{kFavHandset, "201"}});
    manager.Clear();  // no element is held for the handset any more
    manager.SetFavSelections(rows);
    EXPECT_TRUE(Stored(kFavHandset).empty());
}

// A report of 202 at handset 9 binds the favourite extension there, shown with h9 and the hot-desk
// star. Unticking removes both the element and the entry. A later report at 9 then returns false,
// because no favourite is involved any more.
TEST_F(FavsMgrTest, UncheckingAnExtensionBoundToAHotDeskHandsetRemovesItAndItsEntry)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}});
    FavsMgr& manager = LoadedManager();
    PhoneExt* changed = nullptr;
    ASSERT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{9, 202, 1, false}, changed));
    ASSERT_EQ(Describe(manager.GetFavPhoneExts()), std::vector<std::string>{"h9 202 Carl carl *"});

    manager.SetFavSelections(Toggled(manager, {{kFavExtension, "202"}}));
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
    EXPECT_TRUE(Stored(kFavExtension).empty());
    // No longer a favourite extension: the handset's next report does not bring it back.
    EXPECT_FALSE(manager.UpdateHandsetBLF(HandsetBLF{9, 202, 0, false}, changed));
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
}

// Unticking 202 removes only its stored entry. Favourite handset 7 keeps showing whoever is logged
// on. After the log-off report (-1), handset 7 shows its own 201 again and the separate 201
// element is gone.
TEST_F(FavsMgrTest, UncheckingAnExtensionBoundToAFavouriteHandsetGivesTheHandsetItsOwnRowBackAtLogOff)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID>"}});
    FavsMgr& manager = LoadedManager();
    PhoneExt* changed = nullptr;
    ASSERT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{7, 202, 1, false}, changed));
    ASSERT_EQ(Describe(manager.GetFavPhoneExts()), (std::vector<std::string>{"h7 202 Carl carl *", "201 Desk 7 bob"}));

    manager.SetFavSelections(Toggled(manager, {{kFavExtension, "202"}}));
    EXPECT_TRUE(Stored(kFavExtension).empty());
    // 202 is still logged on there: the favourite handset shows it, as it shows any extension.
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()), (std::vector<std::string>{"h7 202 Carl carl *", "201 Desk 7 bob"}));
    EXPECT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{7, -1, 0, false}, changed));
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()), (std::vector<std::string>{"h7 201 Desk 7 bob"}));
}

// The first report returns false, since 305 is no favourite yet, but the manager remembers it:
// ticking 305 binds it to handset 9 at once. The log-off then returns true with changed left null,
// and 305 becomes loose again.
TEST_F(FavsMgrTest, AnExtensionAddedInTheDialogFollowsHotDeskingAtOnce)
{
    FavsMgr& manager = LoadedManager();
    PhoneExt* changed = nullptr;
    EXPECT_FALSE(manager.UpdateHandsetBLF(HandsetBLF{9, 305, 1, false}, changed));

    manager.SetFavSelections(Toggled(manager, {{kFavExtension, "305"}}));
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()), std::vector<std::string>{"h9 305 Dora dora *"});
    // The field reports the handset again only when it changes; a repeat changes nothing.
    EXPECT_FALSE(manager.UpdateHandsetBLF(HandsetBLF{9, 305, 1, false}, changed));
    EXPECT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{9, -1, 0, false}, changed));
    EXPECT_EQ(changed, nullptr);
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()), std::vector<std::string>{"305 Dora dora"});
}

// Each phone element as Describe gives it, then its busy-lamp display state.
std::vector<std::string> Lamps(const std::vector<PhoneExt*>& elements)
{
    // Appends the busy-lamp display state to Describe's text, so one comparison checks binding,
    // presence and lamp together. An empty input gives an empty vector.
    std::vector<std::string> texts;
    for (const PhoneExt* element : elements)
        texts.push_back(Describe(element) + " lamp " + std::to_string(element->GetDisplayState()));
    return texts;
}

// The field reports a handset only when it changes, and the periodic refresh repeats nothing: a
// favourite made in the dialog shows what the field reported before, not idle until the next change.
TEST_F(FavsMgrTest, AFavouriteMadeInTheDialogShowsTheLastReportedStateAndPresence)
{
    using Strings = std::vector<std::string>;
    // In these cases a reported state 2 gives lamp 1, state 1 gives lamp 2, state 1 with the final
    // flag true gives lamp 3, and an element with no report shows lamp 0. Handset 9 has no
    // extension, so its row's number is empty; the last case toggles it with "".
    const struct {
        const char* what;
        std::map<std::string, std::string> stored;
        std::vector<HandsetBLF> reported;
        std::vector<UserInfoBLF> presences;
        std::pair<std::uint8_t, std::string> toggled;
        Strings shown;
    } cases[] = {
        {"a handset in use", {}, {{7, 201, 2, false}}, {}, {kFavHandset, "201"}, {"h7 201 Desk 7 bob lamp 1"}},
        {"a handset ringing with do not disturb",
         {},
         {{7, -1, 1, true}},
         {},
         {kFavHandset, "201"},
         {"h7 201 Desk 7 bob lamp 3"}},
        {"a handset someone else is logged on at",
         {},
         {{7, 305, 2, false}},
         {{"dora", "Lunch"}},
         {kFavHandset, "201"},
         {"h7 305 Dora dora (Lunch) * lamp 1", "201 Desk 7 bob lamp 0"}},
        {"an extension on a call at a hot-desk handset",
         {},
         {{9, 305, 2, false}},
         {},
         {kFavExtension, "305"},
         {"h9 305 Dora dora * lamp 1"}},
        {"an extension on two handsets at once",
         {},
         {{9, 305, 1, false}, {7, 305, 2, false}},
         {},
         {kFavExtension, "305"},
         {"h7 305 Dora dora * lamp 1", "h9 305 Dora dora * lamp 2"}},
        {"an extension a favourite handset shows already",
         {{"Handsets", "<ID>7</ID>"}},
         {{7, 305, 2, false}},
         {},
         {kFavExtension, "305"},
         {"h7 305 Dora dora * lamp 1", "201 Desk 7 bob lamp 0"}},
        {"an extension logged off since",
         {},
         {{9, 305, 2, false}, {9, -1, 0, false}},
         {},
         {kFavExtension, "305"},
         {"305 Dora dora lamp 0"}},
        {"an extension with a presence",
         {},
         {},
         {{"dora", "Lunch"}},
         {kFavExtension, "305"},
         {"305 Dora dora (Lunch) lamp 0"}},
        {"a handset with a presence",
         {},
         {},
         {{"bob", "Away"}},
         {kFavHandset, "201"},
         {"h7 201 Desk 7 bob (Away) lamp 0"}},
        {"a handset where a favourite extension is logged on keeps showing it",
         {{"Extensions", "<ID>202</ID>"}},
         {{7, 202, 2, false}},
         {},
         {kFavHandset, "201"},
         {"h7 202 Carl carl * lamp 1", "201 Desk 7 bob lamp 0"}},
        {"unticking a handset leaves the favourite extension logged on there bound",
         {{"Handsets", "<ID>9</ID>"}, {"Extensions", "<ID>202</ID>"}},
         {{9, 202, 2, false}},
         {},
         {kFavHandset, ""},
         {"h9 202 Carl carl * lamp 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroying first keeps one case's reports, presences and stored entries from carrying
        // into the next case.
        FavsMgr::Destroy();
        WriteFavs(c.stored);
        FavsMgr& manager = LoadedManager();
        PhoneExt* changed = nullptr;
        // The return values are ignored: these reports only have to be remembered so that the tick
        // below shows them.
        for (const HandsetBLF& record : c.reported)
            manager.UpdateHandsetBLF(record, changed);
        std::vector<PhoneExt*> elements;
        for (const UserInfoBLF& presence : c.presences)
            manager.UpdateBLFUserInfo(presence, elements);

        manager.SetFavSelections(Toggled(manager, {c.toggled}));
        EXPECT_EQ(Lamps(manager.GetFavPhoneExts()), c.shown);
    }
}

// Unticking handset 7 also ends its tracking. Its log-off report therefore returns false and
// brings no element back.
TEST_F(FavsMgrTest, AHandsetRemovedInTheDialogNoLongerComesBackWhenItsUserLogsOff)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}});
    FavsMgr& manager = LoadedManager();
    manager.SetFavSelections(Toggled(manager, {{kFavHandset, "201"}}));
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
    PhoneExt* changed = nullptr;
    EXPECT_FALSE(manager.UpdateHandsetBLF(HandsetBLF{7, -1, 0, false}, changed));
    EXPECT_TRUE(manager.GetFavPhoneExts().empty());
}

TEST_F(FavsMgrTest, ExternalNumbersFollowTheDialogsEdits)
{
    WriteFavs({{"ExternalNums", "<ID>123<Description>Office</Description></ID>"
                                "<ID>456<Description>Home</Description></ID>"
                                "<ID>789<Description>Branch</Description></ID>"}});
    FavsMgr& manager = LoadedManager();
    // The id is read before the edit, to show that replacing a description in place keeps the
    // element's command parameter id.
    const std::uint32_t homeId = manager.GetFavExternalNums()[1]->GetCmdParamID();

    // Only the second one's description changes: replaced in place, the element keeps its id.
    std::vector<FavID> edited = manager.GetExternalNumFavIDs();
    edited[1] = FavID(kFavExternalNum, "456", "Mum");
    EXPECT_TRUE(manager.SetExternalNumFavIDs(edited));
    EXPECT_EQ(manager.GetFavExternalNums()[1]->GetFavName(), "Mum");
    EXPECT_EQ(manager.GetFavExternalNums()[1]->GetCmdParamID(), homeId);
    EXPECT_EQ(Stored(kFavExternalNum), (std::vector<std::string>{"123|Office", "456|Mum", "789|Branch"}));

    struct Case {
        const char* what;
        std::vector<FavID> edited;
        bool changed;
        std::vector<std::string> stored;
        std::size_t elements;
    };
    const std::vector<FavID> current = {FavID(kFavExternalNum, "123", "Office"), FavID(kFavExternalNum, "456", "Mum"),
                                        FavID(kFavExternalNum, "789", "Branch")};
    std::vector<FavID> withDuplicate = current;
    withDuplicate.push_back(FavID(kFavExternalNum, "123", "Office"));
    std::vector<FavID> withNew = current;
    withNew.push_back(FavID(kFavExternalNum, "555", "Shop"));
    // The cases run in order on one manager, each starting from the stored state the previous case
    // left. A duplicate of an existing number and description adds nothing yet returns true.
    // Removing 555 after it was added also returns true.
    const Case cases[] = {
        {"nothing edited", current, false, {"123|Office", "456|Mum", "789|Branch"}, 3},
        // Identical to an existing one: nothing added, but it counts as a change.
        {"a copy of the first added", withDuplicate, true, {"123|Office", "456|Mum", "789|Branch"}, 3},
        {"a new one added", withNew, true, {"123|Office", "456|Mum", "789|Branch", "555|Shop"}, 4},
        {"the last row deleted", current, true, {"123|Office", "456|Mum", "789|Branch"}, 3},
    };
    for (const Case& c : cases) {
        // Each set follows a fresh get, keeping that order of calls; the result of the get is not
        // needed here.
        manager.GetExternalNumFavIDs();
        EXPECT_EQ(manager.SetExternalNumFavIDs(c.edited), c.changed) << c.what;
        EXPECT_EQ(Stored(kFavExternalNum), c.stored) << c.what;
        EXPECT_EQ(manager.GetFavExternalNums().size(), c.elements) << c.what;
    }
}

// Clear removes the element, while the ID list still holds the number. Setting an empty list must
// still return true and empty the stored entries.
TEST_F(FavsMgrTest, ADeletedExternalNumberWithoutItsElementStillLeavesTheFile)
{
    WriteFavs({{"ExternalNums", "<ID>123<Description>Office</Description></ID>"}});
    FavsMgr& manager = LoadedManager();
    manager.Clear();  // no element is held for the number any more
    ASSERT_EQ(manager.GetExternalNumFavIDs().size(), 1u);
    EXPECT_TRUE(manager.SetExternalNumFavIDs({}));
    EXPECT_TRUE(Stored(kFavExternalNum).empty());
}

// Extension 202's user is bob here, the same as handset 7's user, so one presence report reaches
// both elements. An unknown user returns false, and the vector left over from the previous call
// comes back empty.
TEST_F(FavsMgrTest, PresenceGoesToEveryElementOfTheUser)
{
    lists_["Extensions"] = "201,Ann,ann;202,Carl,bob;305,Dora,dora";
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID><ID>305</ID>"}});
    FavsMgr& manager = LoadedManager();
    std::vector<PhoneExt*> elements;
    EXPECT_TRUE(manager.UpdateBLFUserInfo(UserInfoBLF{"bob", "Lunch"}, elements));
    EXPECT_EQ(Describe(elements), (std::vector<std::string>{"h7 201 Desk 7 bob (Lunch)", "202 Carl bob (Lunch)"}));
    EXPECT_FALSE(manager.UpdateBLFUserInfo(UserInfoBLF{"nobody", "Away"}, elements));
    EXPECT_TRUE(elements.empty());
}

// A duplicated entry loads as one element and is kept once in the file. One removal therefore
// clears it, and a reload shows nothing. Only the extension's log line is checked.
TEST_F(FavsMgrTest, ADuplicateEntryLoadsOnceAndIsGoneAfterOneRemoval)
{
    struct Case {
        const char* list;
        const char* entries;
        std::uint8_t kind;
        const char* number;  // the dialog row's number
        std::vector<std::string> once;
    };
    const Case cases[] = {
        {"Extensions", "<ID>202</ID><ID>202</ID>", kFavExtension, "202", {"202"}},
        {"SpeedDials", "<ID>999</ID><ID>999</ID>", kFavSpeedDial, "999", {"999"}},
        {"AutoAtts", "<ID>500</ID><ID>500</ID>", kFavAutoAtt, "500", {"500"}},
        {"Handsets", "<ID>7</ID><ID>7</ID>", kFavHandset, "201", {"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        FavsMgr::Destroy();
        WriteFavs({{c.list, c.entries}});
        FavsMgr& manager = LoadedManager();
        // Extensions, speed dials and handsets become phone elements, while attendants have their
        // own list. The sum is therefore exactly one for every case.
        EXPECT_EQ(manager.GetFavPhoneExts().size() + manager.GetFavAutoAtts().size(), 1u);
        EXPECT_EQ(Stored(c.kind), c.once);
        manager.SetFavSelections(Toggled(manager, {{c.kind, c.number}}));
        EXPECT_TRUE(Stored(c.kind).empty());
        FavsMgr::Destroy();
        // Reloading after Destroy shows that the removal reached the file and that no second copy
        // was left behind.
        EXPECT_TRUE(LoadedManager().GetFavPhoneExts().empty());
    }
    const std::vector<std::string> lines = PurgeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "extension favourite 202 is stored twice; the copy is removed"),
              lines.end());
}

}  // namespace

// A configuration that lists a key twice: handset 7 again with extension 203, and extensions 201
// and 202 again under other names. The first record of each key is the one the favourites use.
class FavsMgrRepeatedKeysTest : public FavsTest {
protected:
    // Keys 7, 201 and 202 are listed twice. The later copies carry other names and users, and the
    // second handset 7 carries extension 203.
    FavsMgrRepeatedKeysTest()
    {
        lists_["Handsets"] = "7,Desk 7,bob,1,201;9,Hot Desk 9,,1,;7,Desk Seven,bo,1,203";
        lists_["Extensions"] = "201,Ann,ann;202,Carl,carl;203,Dee,dee;202,Carla,carla;201,Anna,anna";
    }
};

TEST_F(FavsMgrRepeatedKeysTest, SelectionRowsShowTheFirstRecordOfEachKey)
{
    std::vector<std::string> rows;
    for (const FavSelection& row : LoadedManager().GetFavSelections()) {
        // Only extension and handset rows are kept, which are the kinds numbered up to
        // kFavHandset.
        if (row.kind <= kFavHandset)
            rows.push_back(std::to_string(row.kind) + " " + row.number + " " + row.name);
    }
    // The second handset 7 is not kept, so extension 203 keeps a row of its own.
    EXPECT_EQ(rows, (std::vector<std::string>{"2  Hot Desk 9", "2 201 Desk 7", "1 202 Carl", "1 203 Dee"}));
}

// The report of 203 at handset 7 counts as hot desking, because 7's own extension comes from its
// first record (201). The report of 201 at handset 9 is named Ann, from the first record of
// extension 201.
TEST_F(FavsMgrRepeatedKeysTest, HotDeskingNamesAndJudgesByTheFirstRecordOfEachKey)
{
    WriteFavs({{"Handsets", "<ID>7</ID><ID>9</ID>"}});
    FavsMgr& manager = LoadedManager();
    PhoneExt* changed = nullptr;
    // Handset 7's own extension is 201, not 203; 201 is Ann's, not Anna's.
    ASSERT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{7, 203, 1, false}, changed));
    ASSERT_TRUE(manager.UpdateHandsetBLF(HandsetBLF{9, 201, 1, false}, changed));
    EXPECT_EQ(Describe(manager.GetFavPhoneExts()), (std::vector<std::string>{"h7 203 Dee dee *", "h9 201 Ann bob *"}));
}
