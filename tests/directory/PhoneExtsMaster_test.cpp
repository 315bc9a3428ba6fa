/*
 * Checks PhoneExtsMaster, which builds the listed elements from handset, hot-desk, extension and
 * speed-dial records. It then rewrites that list as busy-lamp records move extensions between
 * handsets and as user presence arrives. Registered viewers receive either a whole new list or a
 * single changed element, and PhoneExtsRecorder turns each into a note taken in order with Take.
 * In the expected text a handset row is written node:extension, a star marks an extension shown by
 * hot desking, then come name/user and any presence in brackets; free extensions follow the
 * handset rows. Deleted elements must also leave the commander.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "tests/directory/ExtensionsTestEnv.h"
#include "tests/directory/PhoneExtsRecorder.h"

namespace {

using Notes = std::vector<std::string>;

// Handsets 101 (extension 201, Ann's) and 102 (none); extensions 201 (Ann) and 202 (Bob).
struct Configuration {
    // Handset 102 has the extension flag set but no text, so it shows nothing.
    std::vector<CfgHandset> handsets = {{101, "Ann", "ann", true, "201"}, {102, "Lobby", "", true, ""}};
    std::vector<CfgHDHandset> hdHandsets;
    std::vector<CfgExtension> extensions = {{"201", "ann", "Ann"}, {"202", "bob", "Bob"}};
    std::vector<CfgSpeedDial> speedDials;

    void PopulateInto(PhoneExtsMaster& model) const
    {
        model.Populate(Pointers(handsets), Pointers(hdHandsets), Pointers(extensions), Pointers(speedDials));
    }

    // One pointer per record in input order; the pointers stay valid only while the Configuration
    // lives.
    template <class Record>
    static std::vector<const Record*> Pointers(const std::vector<Record>& records)
    {
        std::vector<const Record*> pointers;
        for (const Record& r : records)
            pointers.push_back(&r);
        return pointers;
    }
};

class PhoneExtsMasterTest : public ExtensionsTest {
protected:
    // The model is populated before the viewer is added, so the first list note is not recorded.
    // shown is then set to the model's elements, as a viewer holding them would have.
    void Populate(const Configuration& configuration = {})
    {
        configuration.PopulateInto(model_);
        model_.AddViewer(&viewer_);
        viewer_.shown = model_.Elements();
    }

    std::string List() const { return PhoneExtsRecorder::DescribeList(model_.Elements()); }

    // First listed element with the extension, or nullptr.
    PhoneExt* Shown(const std::string& extension) const
    {
        for (PhoneExt* e : model_.Elements())
            if (e->HasExtension(extension))
                return e;
        return nullptr;
    }

    PhoneExtsMaster model_;
    PhoneExtsRecorder viewer_;
};

// Handset 101 shows Ann's 201, so only Bob's 202 is listed free; handset 102, with no extension,
// is not listed.
constexpr const char* kStart = "101:201 Ann/ann, 202 Bob/bob";

TEST_F(PhoneExtsMasterTest, PopulateShowsHandsetsWithExtensionsThenTheFreeExtensions)
{
    model_.AddViewer(&viewer_);
    model_.AddViewer(&viewer_);  // a second registration is ignored
    Configuration{}.PopulateInto(model_);
    EXPECT_EQ(viewer_.Take(), Notes{std::string("list: ") + kStart});
}

TEST_F(PhoneExtsMasterTest, PopulateCases)
{
    struct Case {
        const char* what;
        Configuration configuration;
        const char* list;
    };
    Configuration speedDial;
    // 202 is both an extension and a speed dial here, so the later speed-dial record takes its
    // row.
    speedDial.speedDials = {{"202", "Pizza", ""}, {"5551234", "Taxi", ""}};
    Configuration hdAtUnshown;
    hdAtUnshown.hdHandsets = {{102, "202"}};
    Configuration hdAtShown;
    hdAtShown.hdHandsets = {{101, "202"}};
    Configuration hdOwnExtension;
    // HD records of 101's own extension, of handset 103 that no handset record names, and of 102
    // with an empty text each leave the list unchanged.
    hdOwnExtension.hdHandsets = {{101, "201"}, {103, "202"}, {102, ""}};
    Configuration duplicates;
    duplicates.handsets.push_back({101, "Second", "x", true, "209"});
    duplicates.extensions.push_back({"202", "bob2", "Bobby"});
    Configuration replacedInTheMiddle;
    replacedInTheMiddle.extensions.push_back({"203", "cy", "Cy"});
    replacedInTheMiddle.speedDials = {{"202", "Pizza", ""}, {"5551234", "Taxi", ""}, {"203", "Cab", ""}};
    Configuration noHandsets;
    noHandsets.handsets.clear();
    noHandsets.extensions.push_back({"201", "ann2", "Annie"});
    Configuration emptyNumber;
    emptyNumber.extensions.push_back({"", "nobody", "Nobody"});
    emptyNumber.speedDials = {{"", "Blank", ""}};
    // In the replacement row, the extensions give 201, 202, 203. Pizza takes 202 out and appends
    // it (203, 202), Taxi appends, and Cab takes 203 out and appends it, leaving 202, 5551234, 203
    // after the handset row.
    const Case cases[] = {
        {"the Part's example", {}, kStart},
        {"a speed dial replaces the extension of its number; the table keeps the user", speedDial,
         "101:201 Ann/ann, 202 Pizza/, 5551234 Taxi/"},
        {"HD record at a handset that shows nothing", hdAtUnshown, "101:201 Ann/ann, 102:202* Bob/bob"},
        {"HD record at a shown handset", hdAtShown, "101:202* Bob/bob, 201 Ann/ann"},
        {"HD records of the own extension, an unknown handset, an empty text", hdOwnExtension, kStart},
        {"a handset id twice: the first template stays, the name is replaced", duplicates,
         "101:201 Second/ann, 202 Bobby/bob2"},
        {"a later record of a number takes the earlier one's element out of the order and goes last",
         replacedInTheMiddle, "101:201 Ann/ann, 202 Pizza/, 5551234 Taxi/, 203 Cab/"},
        {"no handsets: every extension is free, a repeated one where it came last", noHandsets,
         "202 Bob/bob, 201 Annie/ann2"},
        {"records without a number make no element", emptyNumber, kStart},
    };
    for (const Case& c : cases) {
        PhoneExtsMaster model;
        PhoneExtsRecorder viewer;
        model.AddViewer(&viewer);
        c.configuration.PopulateInto(model);
        EXPECT_EQ(viewer.Take(), Notes{std::string("list: ") + c.list}) << c.what;
    }
}

TEST_F(PhoneExtsMasterTest, PopulateWithNothingToShowKeepsTheModelAndTellsNobody)
{
    Populate();
    Configuration nothing;
    nothing.handsets.clear();
    nothing.extensions.clear();
    // Neither a handset nor an extension is configured, and handset 102 of the HD record is
    // unknown, so nothing is built.
    nothing.hdHandsets = {{102, "202"}};
    nothing.PopulateInto(model_);
    EXPECT_EQ(viewer_.Take(), Notes{});
    EXPECT_EQ(List(), kStart);
}

// Elements the viewer holds are deleted by a new population: it must hear of the new list even
// when that list is empty.
TEST_F(PhoneExtsMasterTest, RepopulationWithoutShownElementsSendsTheEmptyList)
{
    Populate();
    Configuration handsetOnly;
    // Handset 102 without an extension shows nothing, so the new list is empty, yet the elements
    // the viewer held are gone.
    handsetOnly.handsets = {{102, "Lobby", "", true, ""}};
    handsetOnly.extensions.clear();
    handsetOnly.PopulateInto(model_);
    EXPECT_EQ(viewer_.Take(), Notes{"list: "});
    handsetOnly.PopulateInto(model_);  // nothing held any more: nothing to say
    EXPECT_EQ(viewer_.Take(), Notes{});
}

// One busy-lamp record: node, logged-on extension (-1 for nobody), state, do-not-disturb; by
// default idle without do-not-disturb.
HandsetBLF Lamp(int nodeId, int extNumber, int state = 0, bool dnd = false) { return {nodeId, extNumber, state, dnd}; }

// Each scenario starts from the Part's example configuration; each step hands the model one
// busy-lamp message and names the notifications it must cause, exactly and in order.
TEST_F(PhoneExtsMasterTest, HotDeskTransitions)
{
    struct Step {
        HandsetBLFVec records;
        Notes notes;
    };
    struct Scenario {
        const char* what;
        std::vector<Step> steps;
        const char* finalList;
    };
    // Freed extensions are appended after the rows already free, which is why 201 follows 202
    // after a bind. An extension no record names, such as 404, appears with an empty name and user
    // and is deleted rather than freed when the handset moves on. 303 reported at the unshown
    // handset 102 is dropped, and several records in one message each send their own note.
    const Scenario scenarios[] = {
        {"bind: another extension logs on at a shown handset, its own becomes free",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}}},
         "101:202* Bob/bob, 201 Ann/ann"},
        {"revert: the handset's own extension again",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, 201)}, {"list: 101:201 Ann/ann, 202 Bob/bob"}}},
         kStart},
        {"revert: nobody logged on any more",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, -1)}, {"list: 101:201 Ann/ann, 202 Bob/bob"}},
          {{Lamp(101, -1)}, {}}},
         kStart},
        {"show: a logon at a handset that shows nothing, then its logoff frees the element",
         {{{Lamp(102, 202)}, {"list: 101:201 Ann/ann, 102:202* Bob/bob"}},
          {{Lamp(102, -1)}, {"list: 101:201 Ann/ann, 202 Bob/bob"}},
          {{Lamp(102, -1)}, {}}},
         kStart},
        {"show: an extension already shown elsewhere is shown at both",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(102, 202)}, {"list: 101:202* Bob/bob, 102:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(102, -1)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}}},
         "101:202* Bob/bob, 201 Ann/ann"},
        {"logon at the new handset before the logoff at the old one",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(102, 202)}, {"list: 101:202* Bob/bob, 102:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, -1)}, {"list: 101:201 Ann/ann, 102:202* Bob/bob"}}},
         "101:201 Ann/ann, 102:202* Bob/bob"},
        {"logoff at the old handset before the logon at the new one",
         {{{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, -1)}, {"list: 101:201 Ann/ann, 202 Bob/bob"}},
          {{Lamp(102, 202)}, {"list: 101:201 Ann/ann, 102:202* Bob/bob"}}},
         "101:201 Ann/ann, 102:202* Bob/bob"},
        {"an extension the configuration does not know leaves no row when it logs off",
         {{{Lamp(101, 404)}, {"list: 101:404* /, 202 Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, -1)}, {"list: 101:201 Ann/ann, 202 Bob/bob"}}},
         kStart},
        {"nor when its handset logs on to another extension",
         {{{Lamp(101, 404)}, {"list: 101:404* /, 202 Bob/bob, 201 Ann/ann"}},
          {{Lamp(101, 202)}, {"list: 101:202* Bob/bob, 201 Ann/ann"}}},
         "101:202* Bob/bob, 201 Ann/ann"},
        {"nothing new tells nobody; a state change tells the element only",
         {{{Lamp(101, 201)}, {}},
          {{Lamp(101, -1)}, {}},
          {{Lamp(101, 201, 1)}, {"changed: 101:201 Ann/ann"}},
          {{Lamp(101, 201, 1, true)}, {"changed: 101:201 Ann/ann"}}},
         kStart},
        {"records nobody shows are dropped", {{{Lamp(102, -1, 2), Lamp(999, 202), Lamp(102, 303)}, {}}}, kStart},
        {"one message, several records, in order",
         {{{Lamp(101, 202), Lamp(102, 201, 2), Lamp(101, 201)},
           {"list: 101:202* Bob/bob, 201 Ann/ann", "list: 101:202* Bob/bob, 102:201* Ann/ann",
            "list: 101:201 Ann/ann, 102:201* Ann/ann, 202 Bob/bob"}}},
         "101:201 Ann/ann, 102:201* Ann/ann, 202 Bob/bob"},
    };
    for (const Scenario& s : scenarios) {
        PhoneExtsMaster model;
        PhoneExtsRecorder viewer;
        // Populated before the viewer registers, so each step's notes hold only what that step
        // caused.
        Configuration{}.PopulateInto(model);
        model.AddViewer(&viewer);
        for (std::size_t i = 0; i < s.steps.size(); ++i) {
            model.UpdateBLFNodes(s.steps[i].records);
            EXPECT_EQ(viewer.Take(), s.steps[i].notes) << s.what << ", step " << i + 1;
        }
        // The final list is read straight from the model, apart from the notes.
        EXPECT_EQ(PhoneExtsRecorder::DescribeList(model.Elements()), s.finalList) << s.what;
    }
}

// A handset shown or bound by hot desking shows the state of the report that did it.
TEST_F(PhoneExtsMasterTest, HotDeskTakesTheStateOfItsRecord)
{
    Populate();
    // Extension 202 logs on in state 1 at handset 102, which showed nothing.
    model_.UpdateBLFNodes({Lamp(102, 202, 1, false)});
    PhoneExt* shown = Shown("202");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetState(), 1);
    EXPECT_TRUE(shown->CanAnswer());

    // Two records for 101 in one message: its own 201, then the unknown 203 with state 2 and
    // do-not-disturb, which binds 203 to 101 carrying that state.
    model_.UpdateBLFNodes({Lamp(101, 201, 2, true), Lamp(101, 203, 2, true)});
    PhoneExt* bound = Shown("203");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetNodeId(), 101u);
    EXPECT_EQ(bound->GetDisplayState(), PhoneExt::kDoNotDisturb);
}

// A handset listed twice shows its first record's name again once its own extension is back.
TEST_F(PhoneExtsMasterTest, BackToItsOwnExtensionARepeatedHandsetTakesItsFirstRecord)
{
    Configuration duplicates;
    duplicates.handsets.push_back({101, "Second", "x", true, "209"});
    Populate(duplicates);
    // The second record for 101 renamed the row to Second, while the extension and user stayed
    // from the first record.
    EXPECT_EQ(List(), "101:201 Second/ann, 202 Bob/bob");
    model_.UpdateBLFNodes({Lamp(101, 202)});
    EXPECT_EQ(List(), "101:202* Bob/bob, 201 Second/ann");
    model_.UpdateBLFNodes({Lamp(101, 201)});
    EXPECT_EQ(List(), "101:201 Ann/ann, 202 Bob/bob");
}

// The commander tells the rows of the pane apart by id alone: no two listed elements may share
// one, whatever order the busy lamps report the moves in. Bob (202) logs on at the lobby (102)
// while still shown at Ann's handset (101), then leaves 101 and the lobby, and his element is free
// again; then Ann logs on at the lobby while her own handset still shows her.
TEST_F(PhoneExtsMasterTest, NoTwoListedElementsShareAnIdAcrossHotDeskMoves)
{
    Populate();
    const HandsetBLFVec moves[] = {
        {Lamp(101, 202)}, {Lamp(102, 202)}, {Lamp(101, 201)}, {Lamp(102, -1)}, {Lamp(102, 201)},
    };
    const char* lists[] = {
        "101:202* Bob/bob, 201 Ann/ann",
        "101:202* Bob/bob, 102:202* Bob/bob, 201 Ann/ann",
        "101:201 Ann/ann, 102:202* Bob/bob",
        "101:201 Ann/ann, 202 Bob/bob",
        "101:201 Ann/ann, 102:201* Ann/ann, 202 Bob/bob",
    };
    for (std::size_t step = 0; step < std::size(moves); ++step) {
        model_.UpdateBLFNodes(moves[step]);
        EXPECT_EQ(List(), lists[step]) << "step " << step;
        // A fresh set per step: insert returns false on a repeated id, and the message names the
        // element that shares it.
        std::set<std::uint32_t> ids;
        for (const PhoneExt* e : model_.Elements())
            EXPECT_TRUE(ids.insert(e->GetID()).second) << "step " << step << ": " << e->GetDescription();
    }
}

// After a hot-desk change, the element dials, picks up and takes voice mail for the new extension.
TEST_F(PhoneExtsMasterTest, DialStringsFollowHotDesking)
{
    Populate();
    model_.UpdateBLFNodes({Lamp(101, 202)});
    PhoneExt* handset = Shown("202");
    ASSERT_NE(handset, nullptr);
    EXPECT_EQ(handset->GetNodeId(), 101u);
    EXPECT_EQ(handset->GetPickupDialString(), "*8202");
    EXPECT_EQ(handset->GetVoicemailDialString(), "*86202");
    // Ann's 201 is now a free element, not a handset, and keeps its own pickup and voice-mail
    // strings.
    PhoneExt* freed = Shown("201");
    ASSERT_NE(freed, nullptr);
    EXPECT_FALSE(freed->IsHandset());
    EXPECT_EQ(freed->GetVoicemailDialString(), "*86201");
    EXPECT_EQ(freed->GetPickupDialString(), "*8201");
}

TEST_F(PhoneExtsMasterTest, PresenceGoesToEveryElementOfTheUser)
{
    Configuration configuration;
    // The speed dial adds an element whose user is empty.
    configuration.speedDials = {{"5551234", "Taxi", ""}};
    Populate(configuration);
    // The unknown user carl and the empty user change nothing, even though the Taxi speed dial has
    // an empty user. Each of Bob's two records sends its own note, and the last presence stays.
    model_.UpdateBLFUserInfos({{"bob", "Lunch"}, {"carl", "Away"}, {"bob", "Meeting"}, {"", "Nobody's"}});
    EXPECT_EQ(viewer_.Take(), (Notes{"changed: 202 Bob/bob [Lunch]", "changed: 202 Bob/bob [Meeting]"}));
    EXPECT_EQ(Shown("202")->GetPresence(), "Meeting");
    // The same presence again changes nothing.
    model_.UpdateBLFUserInfos({{"bob", "Meeting"}, {"ann", "In"}});
    EXPECT_EQ(viewer_.Take(), (Notes{"changed: 101:201 Ann/ann [In]"}));
}

// An element that takes another user by hot desking shows that user's presence at once.
TEST_F(PhoneExtsMasterTest, HotDeskRefreshesPresenceForTheNewUser)
{
    Populate();
    model_.UpdateBLFUserInfos({{"ann", "In"}, {"bob", "Lunch"}});
    viewer_.Take();
    model_.UpdateBLFNodes({Lamp(101, 202)});
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:202* Bob/bob [Lunch], 201 Ann/ann [In]"});
    // Unknown 404 has no user, so its row shows no presence; the freed 201 keeps Ann's.
    model_.UpdateBLFNodes({Lamp(101, 404)});
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:404* /, 201 Ann/ann [In], 202 Bob/bob [Lunch]"});
    model_.UpdateBLFNodes({Lamp(101, -1)});
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:201 Ann/ann [In], 202 Bob/bob [Lunch]"});
}

TEST_F(PhoneExtsMasterTest, UpdatesToAnEmptyModelAreDropped)
{
    model_.AddViewer(&viewer_);
    // Before any population there is no element for node 101, so neither the lamp nor the presence
    // record builds one.
    model_.UpdateBLFNodes({Lamp(101, 202, 1)});
    model_.UpdateBLFUserInfos({{"ann", "In"}});
    EXPECT_EQ(viewer_.Take(), Notes{});
    EXPECT_TRUE(model_.Elements().empty());
}

TEST_F(PhoneExtsMasterTest, RemovedViewersHearNothingAndClearTellsNobody)
{
    PhoneExtsRecorder other;
    Populate();
    model_.AddViewer(&other);
    model_.UpdateBLFNodes({Lamp(101, 201, 1)});
    EXPECT_EQ(viewer_.Take(), Notes{"changed: 101:201 Ann/ann"});
    EXPECT_EQ(other.Take(), Notes{"changed: 101:201 Ann/ann"});
    // After removal only the other viewer hears the next change; Clear then empties the model
    // without a note to it.
    model_.RemoveViewer(&viewer_);
    model_.UpdateBLFNodes({Lamp(101, 201, 2)});
    EXPECT_EQ(viewer_.Take(), Notes{});
    EXPECT_EQ(other.Take(), Notes{"changed: 101:201 Ann/ann"});
    model_.Clear();
    EXPECT_EQ(other.Take(), Notes{});
    EXPECT_TRUE(model_.Elements().empty());
}

// Every element the model deletes leaves the commander's stack first, wherever it sits there.
TEST_F(PhoneExtsMasterTest, DeletedElementsLeaveTheCommander)
{
    struct Case {
        const char* what;
        const char* selected;  // the extension of the element the user selected
        std::vector<HandsetBLFVec> messages;
        bool populateAgain;
    };
    // The first two rows delete by repopulating with the same configuration, selecting a free
    // element and then a shown one. The third detaches 102 from 202, which 101 still shows,
    // deleting 102's element.
    const Case cases[] = {
        {"repopulation", "202", {}, true},
        {"repopulation of a shown handset", "201", {}, true},
        {"a detached handset whose extension is shown elsewhere", "202", {{Lamp(101, 202)}, {Lamp(102, 202)}}, false},
    };
    for (const Case& c : cases) {
        PhoneExtsMaster model;
        Configuration{}.PopulateInto(model);
        PhoneCtrlCmdr_impl cmdr;
        // Select the element the last message's deletion hits: for the detached case, 102's.
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            model.UpdateBLFNodes(c.messages[i]);
        PhoneExt* selected = nullptr;
        for (PhoneExt* e : model.Elements())
            if (e->HasExtension(c.selected))
                selected = e;  // the last one: 102's when there are two
        ASSERT_NE(selected, nullptr) << c.what;
        // The transfer command with the selected element as parameter makes the mask non-zero, so
        // a zero mask afterwards shows the element left the commander's stack.
        cmdr.AddCommand(kCmdrTransfer);
        cmdr.AddCmdParam(selected, kOwnerExtensions, selected->GetID());
        ASSERT_NE(cmdr.GetAvailableCommands(), 0u) << c.what;

        // Both paths delete the selected element: a new population replaces the elements, and
        // nobody logged on at 102 drops its row.
        if (c.populateAgain)
            Configuration{}.PopulateInto(model);
        else
            model.UpdateBLFNodes({Lamp(102, -1)});
        EXPECT_EQ(cmdr.GetAvailableCommands(), 0u) << c.what;
        // A command now finds nothing to run on: the deleted element is not touched.
        cmdr.AddCommand(kCmdrIntercom);
        EXPECT_EQ(cmdr.GetAvailableCommands(), 0u) << c.what;
    }
}

}  // namespace
