/*
 * Checks PhoneExt on its own, with the ExtensionsTest fixture supplying the configuration whose
 * prefixes shape the expected pickup and voice-mail strings. An element is a plain extension or
 * speed dial (name, user, number), a handset with an extension, or a handset without one; the
 * tests pin what each reports as text, dial string and description. Busy-lamp updates through
 * UpdateBLF set state and do-not-disturb, which drive the display state, the answer predicate and
 * the commander's command mask. Binding, hot-desk extension changes, copying, sort orders,
 * interface casts and the log lines of refused commands are checked through the same public calls.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrIF.h"
#include "tests/directory/ExtensionsTestEnv.h"

namespace {

using PhoneExtTest = ExtensionsTest;

// Builds a handset element named after its id. For example, Handset(7, "202") gives name "Desk 7",
// user "bob", extension flag true and extension 202; an empty extension passes a false flag.
std::unique_ptr<PhoneExt> Handset(std::uint32_t id, const std::string& extension, const std::string& user = "bob")
{
    return std::make_unique<PhoneExt>(id, "Desk " + std::to_string(id), user, !extension.empty(), extension, false);
}

TEST_F(PhoneExtTest, ThreeKindsOfElement)
{
    struct Case {
        const char* what;
        std::unique_ptr<PhoneExt> element;
        bool handset;
        bool hasExtension;
        const char* extensionText;
        const char* handsetIdText;
        const char* dialText;
        const char* description;
        const char* pickup;
        const char* voicemail;
    };
    // Each row reads: kind, is handset, has extension, extension text, handset id text, dial text,
    // description, pickup string, voice-mail string. The dial text is the extension when there is
    // one and the handset id otherwise, as with "1234"; without an extension both prefixed strings
    // are empty.
    Case cases[] = {
        {"extension", std::make_unique<PhoneExt>("Ann", "ann", "201"), false, true, "201", "", "201", "extension[201]",
         "*8201", "*86201"},
        {"speed dial", std::make_unique<PhoneExt>("Pizza", "", "5551234"), false, true, "5551234", "", "5551234",
         "extension[5551234]", "*85551234", "*865551234"},
        {"handset with extension", Handset(7, "202"), true, true, "202", "7", "202", "extension[202]", "*8202",
         "*86202"},
        {"handset without extension", Handset(1234, ""), true, false, "", "1234", "1234", "handset[1234]", "", ""},
        // An extension flag without an extension text is no extension.
        {"handset flagged with an empty extension", std::make_unique<PhoneExt>(9, "Lobby", "", true, "", false), true,
         false, "", "9", "9", "handset[9]", "", ""},
    };
    for (const Case& c : cases) {
        const PhoneExt& e = *c.element;
        EXPECT_EQ(e.IsHandset(), c.handset) << c.what;
        EXPECT_EQ(e.HasExtension(), c.hasExtension) << c.what;
        EXPECT_EQ(e.GetExtensionText(), c.extensionText) << c.what;
        EXPECT_EQ(e.GetHandsetIdText(), c.handsetIdText) << c.what;
        EXPECT_EQ(e.GetDialText(), c.dialText) << c.what;
        EXPECT_EQ(e.GetBlindXfrDialString(), c.dialText) << c.what;
        std::string number;
        EXPECT_TRUE(e.GetDialNumber(number)) << c.what;
        EXPECT_EQ(number, c.dialText) << c.what;
        EXPECT_EQ(e.GetDescription(), c.description) << c.what;
        EXPECT_EQ(e.GetPickupDialString(), c.pickup) << c.what;
        EXPECT_EQ(e.GetVoicemailDialString(), c.voicemail) << c.what;
        EXPECT_EQ(e.GetFavInfo(), c.extensionText) << c.what;
        EXPECT_EQ(e.GetState(), 0) << c.what;
        EXPECT_FALSE(e.IsDND()) << c.what;
        EXPECT_EQ(e.GetOwnAppearance().GetAppearance(), "own") << c.what;
        EXPECT_EQ(e.GetOwnAppearance().GetName(), "") << c.what;
    }
}

TEST_F(PhoneExtTest, FavouriteInterfaceForwardsToTheElement)
{
    // Through the Fav base reference, the favourite info is the extension, the favourite name is
    // the element name, and the command-parameter id is the element's own id, matched exactly.
    PhoneExt element("Ann", "ann", "201");
    const Fav& fav = element;
    EXPECT_EQ(fav.GetFavInfo(), "201");
    EXPECT_EQ(fav.GetFavName(), "Ann");
    EXPECT_EQ(fav.GetCmdParamID(), element.GetID());
    EXPECT_TRUE(fav.IsCmdParamID(element.GetID()));
    EXPECT_FALSE(fav.IsCmdParamID(element.GetID() + 1));
}

TEST_F(PhoneExtTest, CopyKeepsTheIdAndEveryFieldButHasItsOwnAppearance)
{
    auto original = Handset(7, "202");
    // State 2 with do-not-disturb and a presence are set first so the copy can be checked to carry
    // them.
    original->UpdateBLF(7, 202, 2, true);
    original->SetPresence("Out");
    const PhoneExt copy(*original);
    EXPECT_EQ(copy.GetID(), original->GetID());
    EXPECT_NE(&copy.GetOwnAppearance(), &original->GetOwnAppearance());
    // The copy shares the element id but gets a separate own appearance with its own id, so the
    // two do not share an appearance object.
    EXPECT_NE(copy.GetOwnAppearance().GetID(), original->GetOwnAppearance().GetID());
    EXPECT_EQ(copy.GetOwnAppearance().GetAppearance(), "own");
    EXPECT_EQ(copy.GetName(), "Desk 7");
    EXPECT_EQ(copy.GetUserName(), "bob");
    EXPECT_EQ(copy.GetPresence(), "Out");
    EXPECT_EQ(copy.GetState(), 2);
    EXPECT_TRUE(copy.IsDND());
    EXPECT_EQ(copy.GetNodeId(), 7u);
    EXPECT_EQ(copy.GetVoicemailDialString(), "*86202");
    EXPECT_EQ(copy.GetPickupDialString(), "*8202");
}

// The own appearance is made when first used, with the name the phone's welcome gave by then.
TEST_F(PhoneExtTest, OwnAppearanceIsMadeWithTheNameOfItsFirstUse)
{
    // The station is reset before the element exists and the welcome is set up only afterwards, so
    // the appearance cannot have been made at construction. The address comparison checks that
    // later calls return the one object made first.
    station_->Reset();
    const PhoneExt element("Ann", "ann", "201");
    const ScopedOwnStation welcomed;
    EXPECT_EQ(element.GetOwnAppearance().GetAppearance(), "own");
    EXPECT_EQ(&element.GetOwnAppearance(), &element.GetOwnAppearance());
}

TEST_F(PhoneExtTest, PredicatesFollowTheHandsetAndItsState)
{
    struct Case {
        const char* what;
        std::unique_ptr<PhoneExt> element;
        int state;
        bool canAnswer;
        bool canIntercom;
    };
    // State 1 is ringing. Answer needs a handset with an extension in that state, intercom needs a
    // handset, and a plain extension can do neither.
    Case cases[] = {
        {"ringing handset with extension", Handset(7, "202"), 1, true, true},
        {"idle handset with extension", Handset(7, "202"), 0, false, true},
        {"in-use handset", Handset(7, "202"), 2, false, true},
        {"ringing handset without extension", Handset(8, ""), 1, false, true},
        {"extension in state 1 (no handset)", std::make_unique<PhoneExt>("Ann", "ann", "201"), 1, false, false},
    };
    for (Case& c : cases) {
        // Extension -1 at the element's own node means nobody else is logged on, so only the state
        // changes.
        c.element->UpdateBLF(c.element->GetNodeId(), -1, c.state, false);
        EXPECT_EQ(c.element->CanAnswer(), c.canAnswer) << c.what;
        EXPECT_EQ(c.element->CanIntercom(), c.canIntercom) << c.what;
        EXPECT_TRUE(c.element->CanDialNumber()) << c.what;
        EXPECT_TRUE(c.element->SupportsBlindXfr()) << c.what;
        EXPECT_TRUE(c.element->CanPerformDefaultAction()) << c.what;
    }
}

// The commander offers answer while the handset rings, intercom for a handset, dial always.
TEST_F(PhoneExtTest, CommanderMaskFollowsTheBusyLampState)
{
    auto element = Handset(7, "202");
    PhoneCtrlCmdr_impl cmdr;
    // The element is registered as the commander's parameter and the mask is read back from it at
    // each call: answer appears only while the busy lamp reports state 1.
    cmdr.AddCmdParam(element.get(), 1, element->GetID());
    const std::uint32_t idle = cmdr.GetAvailableCommands();
    EXPECT_EQ(idle & kCmdrAnswer, 0u);
    EXPECT_NE(idle & kCmdrIntercom, 0u);
    EXPECT_NE(idle & kCmdrDialNumber, 0u);
    element->UpdateBLF(7, 202, 1, false);
    EXPECT_NE(cmdr.GetAvailableCommands() & kCmdrAnswer, 0u);
    element->UpdateBLF(7, 202, 2, false);
    EXPECT_EQ(cmdr.GetAvailableCommands() & kCmdrAnswer, 0u);
}

TEST_F(PhoneExtTest, DisplayState)
{
    struct Case {
        int state;
        bool dnd;
        int expected;
    };
    // States 0 and 4 show idle, 1 ringing, and 2, 3 and 5 in use; do-not-disturb wins over states
    // 0, 1 and 4 in the table.
    const Case cases[] = {
        {0, false, PhoneExt::kIdle},        {1, false, PhoneExt::kRinging},     {2, false, PhoneExt::kInUse},
        {3, false, PhoneExt::kInUse},       {4, false, PhoneExt::kIdle},        {5, false, PhoneExt::kInUse},
        {0, true, PhoneExt::kDoNotDisturb}, {1, true, PhoneExt::kDoNotDisturb}, {4, true, PhoneExt::kDoNotDisturb},
    };
    for (const Case& c : cases) {
        // A fresh handset per row, so no earlier state carries over.
        auto handset = Handset(7, "202");
        handset->UpdateBLF(7, 202, c.state, c.dnd);
        EXPECT_EQ(handset->GetDisplayState(), c.expected) << "state " << c.state << " dnd " << c.dnd;
        // Without a handset an element is always idle.
        PhoneExt extension("Ann", "ann", "201");
        extension.UpdateBLF(0, 201, c.state, c.dnd);
        EXPECT_EQ(extension.GetDisplayState(), PhoneExt::kIdle);
    }
}

TEST_F(PhoneExtTest, BusyLampUpdateReportsChangesAndTheLoggedOnExtension)
{
    struct Case {
        const char* what;
        std::unique_ptr<PhoneExt> element;
        int extNumber;
        int state;
        bool flag;
        bool changed;
        bool differs;
    };
    // This handset has taken extension 202 by hot desking, so a later report with nobody logged on
    // differs from what it shows.
    auto hotDesked = Handset(7, "202");
    hotDesked->SetExtension("202", "Bob", "bob", true);
    // changed covers state or do-not-disturb moving, and differs covers the reported extension not
    // matching the shown one; UpdateBLF returns their or. Extensions compare as text, so 101
    // reported against 0101 differs. Extension elements report no difference, yet their state
    // still updates although every row passes node 7.
    Case cases[] = {
        {"nothing new", Handset(7, "202"), 202, 0, false, false, false},
        {"new state", Handset(7, "202"), 202, 1, false, true, false},
        {"do not disturb", Handset(7, "202"), 202, 0, true, true, false},
        {"another extension", Handset(7, "202"), 203, 0, false, true, true},
        {"text comparison: 0101 is not 101", Handset(7, "0101"), 101, 0, false, true, true},
        {"nobody logged on at a handset showing its own extension", Handset(7, "202", "bob"), -1, 0, false, false,
         false},
        {"nobody logged on at a handset without a user", Handset(7, "202", ""), -1, 0, false, false, false},
        {"the hot-desked extension logged off", std::move(hotDesked), -1, 0, false, true, true},
        {"extension element: never differs", std::make_unique<PhoneExt>("Ann", "ann", "201"), 999, 0, false, false,
         false},
        {"extension element: state change", std::make_unique<PhoneExt>("Ann", "ann", "201"), -1, 2, false, true, false},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.element->UpdateBLF(7, c.extNumber, c.state, c.flag), c.changed || c.differs) << c.what;
        EXPECT_EQ(c.element->IsExtensionDiffers(), c.differs) << c.what;
        EXPECT_EQ(c.element->GetState(), c.state) << c.what;
        EXPECT_EQ(c.element->IsDND(), c.flag) << c.what;
    }
}

TEST_F(PhoneExtTest, BindingAndUnbindingAHandset)
{
    PhoneExt element("Ann", "ann", "201");
    // Binding with the flag true marks the element hot-desked; the report then sets state 2 with
    // do-not-disturb.
    element.BindToHandset(44, true);
    element.UpdateBLF(44, 201, 2, true);
    EXPECT_TRUE(element.IsHandset());
    EXPECT_TRUE(element.IsHotDesk());
    EXPECT_EQ(element.GetNodeId(), 44u);
    EXPECT_EQ(element.GetDisplayState(), PhoneExt::kDoNotDisturb);
    EXPECT_EQ(element.GetExtensionText(), "201");

    element.BindToHandset(45, false);  // a new binding starts idle
    EXPECT_EQ(element.GetState(), 0);
    EXPECT_FALSE(element.IsDND());
    EXPECT_FALSE(element.IsHotDesk());

    // Unbinding clears the node id and handset id text but keeps the extension, so the element
    // falls back to a plain extension.
    element.UnbindHandset();
    EXPECT_FALSE(element.IsHandset());
    EXPECT_EQ(element.GetNodeId(), 0u);
    EXPECT_EQ(element.GetHandsetIdText(), "");
    EXPECT_EQ(element.GetExtensionText(), "201");
}

// After a hot-desk change nothing dials or transfers to the extension the element had before.
TEST_F(PhoneExtTest, DialStringsFollowTheExtension)
{
    auto handset = Handset(102, "");
    // SetExtensionIfNone fills only an empty extension; the second call returns false and 202
    // stays.
    EXPECT_TRUE(handset->SetExtensionIfNone("202"));
    EXPECT_EQ(handset->GetPickupDialString(), "*8202");
    EXPECT_EQ(handset->GetVoicemailDialString(), "*86202");
    EXPECT_FALSE(handset->SetExtensionIfNone("203"));
    EXPECT_EQ(handset->GetExtensionText(), "202");

    handset->SetExtension("305", "Cy", "cy", true);
    EXPECT_EQ(handset->GetPickupDialString(), "*8305");
    EXPECT_EQ(handset->GetVoicemailDialString(), "*86305");
    EXPECT_EQ(handset->GetDialText(), "305");
    EXPECT_EQ(handset->GetName(), "Cy");
    EXPECT_EQ(handset->GetUserName(), "cy");
    EXPECT_TRUE(handset->IsHotDesk());

    // An empty extension removes it: both prefixed strings become empty and the dial text falls
    // back to the handset id 102.
    handset->SetExtension("", "", "", false);
    EXPECT_FALSE(handset->HasExtension());
    EXPECT_EQ(handset->GetVoicemailDialString(), "");
    EXPECT_EQ(handset->GetPickupDialString(), "");
    EXPECT_EQ(handset->GetDialText(), "102");
}

TEST_F(PhoneExtTest, ComparatorsSortByExtensionLengthThenText)
{
    PhoneExt e100("Zed", "z", "100");
    PhoneExt e20("Amy", "a", "20");
    PhoneExt e3("bob", "b", "3");
    PhoneExt eB("Mia", "m", "2B");
    PhoneExt ea("Lee", "l", "2a");
    PhoneExt lobby(55, "Lobby", "", false, "", false);
    PhoneExt annex(56, "annex", "", false, "", false);
    // The elements without an extension, lobby and annex, come last in both extension orders.
    const std::vector<PhoneExt*> all = {&e100, &lobby, &e20, &e3, &annex, &eB, &ea};

    const auto sorted = [&](auto less) {
        std::vector<PhoneExt*> v = all;
        std::stable_sort(v.begin(), v.end(), less);
        std::vector<std::string> names;
        for (const PhoneExt* e : v)
            names.push_back(e->GetName());
        return names;
    };
    // Extensions order by length first, so 3 comes before 20 before 100, then by text without
    // case, so 2a comes before 2B. The greater order reverses each group but still puts the
    // elements without an extension last.
    EXPECT_EQ(sorted(PhoneExt::LessByExtension),
              (std::vector<std::string>{"bob", "Amy", "Lee", "Mia", "Zed", "annex", "Lobby"}));
    EXPECT_EQ(sorted(PhoneExt::GreaterByExtension),
              (std::vector<std::string>{"Zed", "Mia", "Lee", "Amy", "bob", "Lobby", "annex"}));
    // Name order ignores case, so annex lies between Amy and bob.
    EXPECT_EQ(sorted(PhoneExt::LessByName),
              (std::vector<std::string>{"Amy", "annex", "bob", "Lee", "Lobby", "Mia", "Zed"}));
    EXPECT_EQ(sorted(PhoneExt::GreaterByName),
              (std::vector<std::string>{"Zed", "Mia", "Lobby", "Lee", "bob", "annex", "Amy"}));

    // Names compare as every other list compares them: a mark between the upper- and lower-case
    // letters comes after every letter.
    PhoneExt desk(57, "_Desk", "", false, "", false);
    EXPECT_TRUE(PhoneExt::LessByName(&e100, &desk));
    EXPECT_TRUE(PhoneExt::GreaterByName(&desk, &e100));
}

// Without a connected phone every dial is refused ("not authenticated"), which shows what was tried.
TEST_F(PhoneExtTest, FailureLines)
{
    // A ringing handset with an extension, an idle handset without one and a plain extension cover
    // the paths that answer and the default action take.
    auto ringing = Handset(7, "202");
    ringing->UpdateBLF(7, 202, 1, false);
    auto idle = Handset(8, "");
    PhoneExt extension("Ann", "ann", "201");
    StationCallApp appearance("ca1", "");
    DialString digits;

    // The plain extension's answer and intercom are refused by its own checks, and a DialString is
    // refused as a parameter that is not a StationCallApp. Of these four calls, only the
    // appearance dial gets as far as the authentication check.
    EXPECT_FALSE(extension.Answer());
    EXPECT_FALSE(extension.Intercom());
    EXPECT_FALSE(extension.DialNumber(digits));
    EXPECT_FALSE(extension.DialNumber(appearance));
    EXPECT_FALSE(ringing->Intercom());
    EXPECT_FALSE(ringing->PerformDefaultAction());
    EXPECT_FALSE(idle->PerformDefaultAction());

    // The lines arrive in call order. A failing default action logs the underlying answer or dial
    // failure first, then its own line, so a ringing handset's default action is an answer and an
    // idle handset's is a dial.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Answer extension[201] FAILED -- not currently in answerable state",
                              "Intercom extension[201] FAILED -- not currently can not intercom",
                              "DialNumber extension[201] FAILED -- SAIDCmdParam not a StationCallApp",
                              "DialNumber extension[201] FAILED -- not authenticated",
                              "Intercom extension[202] FAILED -- not authenticated",
                              "Answer extension[202] FAILED -- not authenticated",
                              "PerformDefaultAction extension[202] FAILED -- underlying answer command failed.",
                              "DialNumber handset[8] FAILED -- not authenticated",
                              "PerformDefaultAction handset[8] FAILED -- underlying dial commmand failed.",
                          }));
}

// The directory element is what a transfer to voice mail recognises by its run-time type.
TEST_F(PhoneExtTest, IsAVoicemailDestinationByRunTimeType)
{
    PhoneExt extension("Ann", "ann", "201");
    const auto plain = std::make_unique<CommandParam>();
    CommandParam& asParam = extension;
    // The cast goes through a CommandParam reference, so only the run-time type can supply the
    // VoicemailDestination base; a plain CommandParam does not have it.
    const auto* destination = dynamic_cast<const VoicemailDestination*>(&asParam);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->GetVoicemailDialString(), "*86201");
    EXPECT_EQ(dynamic_cast<const VoicemailDestination*>(plain.get()), nullptr);
}

// No fixture: the server configuration was never loaded.
TEST(PhoneExtWithoutConfiguration, GivesTheExtensionAlone)
{
    ScopedDataHome home;
    // Without a loaded configuration there are no prefix plans, so both strings are the bare
    // extension 201.
    PhoneExt extension("Ann", "ann", "201");
    EXPECT_EQ(extension.GetVoicemailDialString(), "201");
    EXPECT_EQ(extension.GetPickupDialString(), "201");
}

}  // namespace
