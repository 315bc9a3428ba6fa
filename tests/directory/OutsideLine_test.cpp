/*
 * Tests the outside-line element and its LinesMaster model. A line's state comes from two inputs,
 * the phone's call state and the busy-lamp record. The tests bring a line into a state through
 * those inputs alone, then check how each further input moves it and what it offers. They also
 * check which failure lines it logs when the unconnected phone control refuses a command. The
 * LinesMaster tests match configured lines to the station's appearances and follow one line
 * through mixed phone and busy-lamp events, seen through a recording viewer.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/LinesMaster.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/directory/ElementTestEnv.h"

namespace {

using OutsideLineTest = ElementTest;
using LS = OutsideLine::LineState;

// The call id given to lines in these tests; the model ends the call by this id.
constexpr std::uint32_t kCallId = 0x00000042;

// A line brought into a state through its own inputs.
void Bring(OutsideLine& line, std::uint8_t state)
{
    // Each state is reached from a fresh line by one input. Phone states 2, 5 and 1 give in use,
    // ringing and on hold here. Busy-lamp states 0 to 3 give idle, ringing elsewhere, in use
    // elsewhere and parked.
    switch (state) {
    case LS::kIdle:
        line.UpdateBLF({1, 0, "", "", ""});
        break;
    case LS::kInUseHere:
        line.UpdateCallState(2);
        break;
    case LS::kInUseElsewhere:
        line.UpdateBLF({1, 2, "", "", ""});
        break;
    case LS::kRingingHere:
        line.UpdateCallState(5);
        break;
    case LS::kRingingElsewhere:
        line.UpdateBLF({1, 1, "", "", ""});
        break;
    case LS::kParked:
        line.UpdateBLF({1, 3, "", "", ""});
        break;
    case LS::kOnHoldHere:
        line.UpdateCallState(1);
        break;
    default:
        break;
    }
    // An ASSERT inside a void helper only leaves Bring. A failed bring still lets the caller run
    // its expectations, on a line in the wrong state.
    ASSERT_EQ(line.GetLineState(), state);
}

// The lines pane as the model sees it: each call as one line.
class RecordingLinesViewer : public LinesViewer {
public:
    void LinesChanged(const std::vector<OutsideLine*>& lines) override
    {
        std::string text = "list";
        for (const OutsideLine* line : lines) {
            // Each line appears as appearance=line name, so the order and the match of appearance
            // to configured line are checked together.
            text += " " + line->GetAppearanceName() + "=" + line->GetLineName();
        }
        calls.push_back(text);
    }
    void LineChanged(OutsideLine* line) override
    {
        calls.push_back("changed " + line->GetAppearanceName() + " state " + std::to_string(line->GetLineState()));
    }
    std::vector<std::string> calls;
};

TEST_F(OutsideLineTest, PhoneCallStatesMoveTheLine)
{
    struct Case {
        std::uint8_t phoneState;
        std::uint8_t expected;  // from a parked line (state 5), which no phone state gives
    };
    const Case cases[] = {
        {0, LS::kInUseHere},  {1, LS::kOnHoldHere},  {2, LS::kInUseHere},   {3, LS::kInUseHere},
        {4, LS::kInUseHere},  {5, LS::kRingingHere}, {6, LS::kRingingHere}, {7, LS::kInUseHere},
        {8, LS::kParked},     {9, LS::kParked},      {10, LS::kParked},     {11, LS::kParked},
        {12, LS::kInUseHere}, {13, LS::kInUseHere},  {14, LS::kParked},     {200, LS::kParked},
    };
    // Each case uses a fresh line that is parked first. UpdateCallState returns true exactly when
    // the state leaves parked, so phone states 8 to 11, 14 and 200 leave the line as it is.
    for (const Case& c : cases) {
        OutsideLine line("L1", "Main", false);
        Bring(line, LS::kParked);
        EXPECT_EQ(line.UpdateCallState(c.phoneState), c.expected != LS::kParked) << int(c.phoneState);
        EXPECT_EQ(line.GetLineState(), c.expected) << int(c.phoneState);
    }
}

TEST_F(OutsideLineTest, BusyLampStatesMoveTheLine)
{
    struct Case {
        std::uint8_t from;
        bool appearanceFlag;
        int blfState;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {LS::kInUseHere, false, 0, LS::kIdle},
        {LS::kIdle, false, 1, LS::kRingingElsewhere},
        {LS::kIdle, true, 1, LS::kIdle},  // the appearance rings by itself: the phone tells
        {LS::kIdle, false, 2, LS::kInUseElsewhere},
        {LS::kIdle, false, 5, LS::kInUseElsewhere},
        {LS::kInUseHere, false, 2, LS::kInUseHere},  // the phone's own call stands
        {LS::kInUseHere, false, 5, LS::kInUseHere},
        {LS::kOnHoldHere, false, 2, LS::kInUseElsewhere},
        {LS::kIdle, false, 3, LS::kParked},
        {LS::kRingingHere, false, 4, LS::kRingingHere},  // states the line does not know
        {LS::kRingingHere, false, 9, LS::kRingingHere},
    };
    // UpdateBLF reports a change exactly when the state differs from the starting one. So the
    // no-change cases, the phone's own call standing and unknown states 4 and 9, expect false.
    for (const Case& c : cases) {
        OutsideLine line("L1", "Main", c.appearanceFlag);
        Bring(line, c.from);
        const std::string what = "from " + std::to_string(c.from) + " flag " + std::to_string(c.appearanceFlag) +
                                 " busy-lamp " + std::to_string(c.blfState);
        EXPECT_EQ(line.UpdateBLF({1, c.blfState, "", "", ""}), c.expected != c.from) << what;
        EXPECT_EQ(line.GetLineState(), c.expected) << what;
    }
}

TEST_F(OutsideLineTest, DisplayStateAndOffersFollowTheLineState)
{
    struct Case {
        std::uint8_t state;
        int display;
        bool answer;
        bool seize;
    };
    const Case cases[] = {
        {LS::kIdle, 0, false, true},
        {LS::kInUseHere, 1, false, false},
        {LS::kInUseElsewhere, 1, false, false},
        {LS::kRingingHere, 2, true, false},
        {LS::kRingingElsewhere, 2, true, false},
        {LS::kParked, 1, false, false},
        {LS::kOnHoldHere, 1, false, false},
    };
    for (const Case& c : cases) {
        OutsideLine line("L1", "Main", false);
        Bring(line, c.state);
        EXPECT_EQ(line.GetDisplayState(), c.display) << int(c.state);
        EXPECT_EQ(line.CanAnswer(), c.answer) << int(c.state);
        EXPECT_EQ(line.CanSeize(), c.seize) << int(c.state);
        // The default action is offered when either answer or seize is, so only idle and ringing
        // lines have one.
        EXPECT_EQ(line.CanPerformDefaultAction(), c.answer || c.seize) << int(c.state);
    }
}

TEST_F(OutsideLineTest, TextsAloneAreAChange)
{
    OutsideLine line("L1", "Main", false);
    // Caller text joins name and number as "Bob (5551234)"; the third text is shown as given.
    EXPECT_TRUE(line.UpdateBLF({1, 1, "5551234", "Bob", "201"}));
    EXPECT_EQ(line.GetCallerText(), "Bob (5551234)");
    EXPECT_EQ(line.GetThirdText(), "201");
    // Identical texts in the same state report no change. A new name or a new third text alone
    // reports one, while the state stays ringing elsewhere.
    EXPECT_FALSE(line.UpdateBLF({1, 1, "5551234", "Bob", "201"}));
    EXPECT_TRUE(line.UpdateBLF({1, 1, "5551234", "Robert", "201"}));
    EXPECT_TRUE(line.UpdateBLF({1, 1, "5551234", "Robert", "202"}));
    EXPECT_EQ(line.GetLineState(), LS::kRingingElsewhere);
}

TEST_F(OutsideLineTest, FailedActionsLogTheirLines)
{
    OutsideLine idle("L1", "Main", false);
    OutsideLine busy("L2", "Second", false);
    Bring(busy, LS::kInUseElsewhere);
    OutsideLine ringing("L3", "Third", false);
    Bring(ringing, LS::kRingingElsewhere);
    OutsideLine withCall("L4", "Fourth", false);
    // L4 gets a call of its own by id, in phone state 5, without going through Bring.
    withCall.SetCall(kCallId, 5);

    struct Case {
        const char* what;
        bool result;
        std::vector<std::string> lines;
    };
    // Braced lists run in order, so the lines come back in the order of the cases.
    const Case cases[] = {
        {"answer while not ringing", idle.Answer(), {"Answer line[L1] FAILED -- call is not ringing"}},
        {"the ringing line itself", ringing.Answer(), {"Answer line[L3] FAILED -- not authenticated"}},
        {"the line's call by its id", withCall.Answer(), {"Answer line[L4] FAILED --not authenticated"}},
        {"seize while not idle", busy.Seize(), {"Seize line[L2] FAILED -- call is not idle"}},
        {"seize the idle line", idle.Seize(), {"Seize line[L1] FAILED --not authenticated"}},
        {"default action on a busy line",
         busy.PerformDefaultAction(),
         {"PerformDefaultAction line[L2] FAILED -- cannot perform default action"}},
        {"default action on a ringing line answers",
         ringing.PerformDefaultAction(),
         {"Answer line[L3] FAILED -- not authenticated",
          "PerformDefaultAction line[L3] FAILED -- underlying answer command failed."}},
        {"default action on an idle line seizes",
         idle.PerformDefaultAction(),
         {"Seize line[L1] FAILED --not authenticated",
          "PerformDefaultAction line[L1] FAILED -- underlying seize command failed."}},
    };
    // Every action must fail, and the log must hold exactly these lines in case order. A default
    // action logs the underlying command's line before its own.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    // NewErrors returns only lines logged under "OutsideLine" since its last call, here everything
    // the cases logged.
    EXPECT_EQ(NewErrors("OutsideLine"), expected);
}

TEST(EqualsCStr, SameLengthAndBytes)
{
    EXPECT_TRUE(EqualsCStr("L1", "L1"));
    EXPECT_FALSE(EqualsCStr("L1", "l1"));
    EXPECT_FALSE(EqualsCStr("L1", "L10"));
    // The length counts: a four-byte string that starts with L1 is not equal to L1.
    EXPECT_FALSE(EqualsCStr(std::string("L1\0x", 4), "L1"));
    // A null C string compares equal to an empty string.
    EXPECT_TRUE(EqualsCStr("", nullptr));
}

class LinesMasterTest : public ElementTest {
protected:
    LinesMasterTest() { master_.AddViewer(&viewer_); }

    const CfgOutsideLine main_{20, "Main", "L1"};
    const CfgOutsideLine upper_{21, "Case", "l2"};  // differs from appearance L2 in case only
    const CfgOutsideLine second_{10, "Second", "L3"};
    // A second configured line on appearance L1, listed after main_.
    const CfgOutsideLine mainAgain_{22, "Main again", "L1"};
    const LineAppearVec appearances_ = {{"L1", "Main Line", false}, {"L2", "Two", true}, {"L3", "Three", true}};
    LinesMaster master_;
    RecordingLinesViewer viewer_;
};

TEST_F(LinesMasterTest, PopulateMatchesAppearancesToConfiguredLinesExactly)
{
    master_.Populate({&main_, &upper_, &second_, &mainAgain_}, appearances_);
    // ids starts non-empty, so the result shows that GetBLFNodeIDs replaces its contents instead
    // of appending to them.
    std::vector<std::uint32_t> ids = {99};
    master_.GetBLFNodeIDs(ids);
    // Only main_ and second_ match. upper_'s "l2" differs from L2 in case, and mainAgain_ repeats
    // L1, which main_ has already taken. Node ids come back as 10, 20, and the list follows that
    // order.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(viewer_.calls, std::vector<std::string>{"list L3=Three L1=Main Line"});
}

TEST_F(LinesMasterTest, PopulateWithoutAppearancesChangesNothing)
{
    master_.Populate({&main_}, appearances_);
    // Empty appearances leave the lines and viewers as they were, so only the first populate is
    // heard.
    master_.Populate({&second_}, {});
    std::vector<std::uint32_t> ids;
    master_.GetBLFNodeIDs(ids);
    EXPECT_EQ(ids, std::vector<std::uint32_t>{20});
    EXPECT_EQ(viewer_.calls.size(), 1u);
}

TEST_F(LinesMasterTest, AnEmptyRepopulationIsToldOnlyWhenLinesWereShown)
{
    // Nothing matches, so there is no line and no report. The later non-matching repopulation
    // sends an empty list, because L1 was being shown.
    master_.Populate({&upper_}, appearances_);
    EXPECT_TRUE(viewer_.calls.empty());
    master_.Populate({&main_}, appearances_);
    master_.Populate({&upper_}, appearances_);
    EXPECT_EQ(viewer_.calls, (std::vector<std::string>{"list L1=Main Line", "list"}));
}

TEST_F(LinesMasterTest, OneLineFollowsBothThePhoneAndTheBusyLampField)
{
    master_.Populate({&main_, &second_}, appearances_);
    viewer_.calls.clear();

    master_.UpdateBLFNodes({{20, 1, "5551234", "Bob", ""}});  // rings elsewhere
    master_.OnNewCall("L1", kCallId, 5);                      // and here: same line, state 3
    master_.OnNewCall("L1", kCallId, 5);                      // told even without a change
    master_.OnCallState("L1", 5);                             // no change: not told
    master_.OnCallState("L1", 2);                             // answered here
    master_.UpdateBLFNodes({{20, 2, "5551234", "Bob", ""}});  // the field sees it busy: ours stands, not told
    master_.OnCallState("Lx", 1);                             // no line on that appearance
    master_.OnCallEnded(kCallId);                             // not told; the field says what follows
    master_.UpdateBLFNodes({{20, 0, "", "", ""}, {77, 1, "", "", ""}});

    // In order: 4, ringing elsewhere, from the field. Then 3, ringing here, for the new call, told
    // twice. Then 1 when it is answered here, and 0 when the field goes idle. Busy-lamp node 77
    // matches no line.
    const std::vector<std::string> expected = {
        "changed L1 state 4", "changed L1 state 3", "changed L1 state 3", "changed L1 state 1", "changed L1 state 0",
    };
    std::vector<std::uint32_t> ids;
    master_.GetBLFNodeIDs(ids);
    // Still two lines after all the events: calls and busy-lamp records change states, not the set
    // of lines.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(viewer_.calls, expected);
}

}  // namespace
