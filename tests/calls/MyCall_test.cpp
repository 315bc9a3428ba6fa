/*
 * Tests of MyCall as a phone call and as a parked call. They check its predicates and display
 * texts for each state, how its marks move forward with state reports, the checks each operation
 * makes and the one error line it logs on failure, its call id, caller and appearance texts, its
 * running time on the test's clocks, and the history entry it writes when it is destroyed. The
 * phone in these tests is unconnected, so every command that passes its checks is refused with
 * "not authenticated". Each case first drains the "MyCall" Error log, so the lines it compares are
 * only its own.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "tests/calls/OwnCallsTestEnv.h"
#include "tests/calls/TransferTargets.h"

namespace {

using Lines = std::vector<std::string>;

class MyCallTest : public OwnCallsTest {
protected:
    // No reports object is passed. Direction 0 is inbound. The default id is the one logged as
    // "PCP call[0x10000001]".
    std::unique_ptr<MyCall> PhoneCall(std::uint8_t state, std::uint8_t direction = 0, std::uint32_t callId = kCallId)
    {
        return std::make_unique<MyCall>(Report(state, direction, callId), nullptr, Clock());
    }

    // A parked call for Carol (302) on 701; it is described as "parked call[ext: 701]" and shown
    // as "Parked on 701".
    std::unique_ptr<MyCall> ParkedCall(std::int64_t parkTime = kStart)
    {
        return std::make_unique<MyCall>(9, "701", "Carol", "302", parkTime, Clock());
    }
};

// ---- Predicates and display states by call state ----

// One letter per predicate, in this order: answer, end, ignore, hold, resume, hold-or-resume,
// transfer, transfer to voice mail, park, speed dial, record on, record off, record on/off,
// default action. "x" is true.
std::string PredicateRow(const MyCall& call)
{
    // The entries follow the order of the letters described above, so a row string can be compared
    // in one step.
    const bool answers[] = {call.CanAnswer(),      call.CanEnd(),
                            call.CanIgnore(),      call.CanHold(),
                            call.CanResume(),      call.CanHoldOrResume(),
                            call.CanTransfer(),    call.CanTransferToVoicemail(),
                            call.CanPark(),        call.CanSpeedDial(),
                            call.CanRecordOn(),    call.CanRecordOff(),
                            call.CanRecordOnOff(), call.CanPerformDefaultAction()};
    std::string row;
    for (const bool answer : answers)
        row += answer ? 'x' : '.';
    return row;
}

struct StateCase {
    // -1 picks a parked call instead of a phone report.
    int state;  // -1: a parked call
    const char* predicates;
    std::uint8_t displayState;
    const char* stateText;
};

// Traced: state 2 allows end, hold, hold-or-resume, both transfers, park, speed dial, record on
// and record on/off. Recording (14) has record off in place of record on. Ringing (5) allows
// answer, ignore and the default action. States 10, 11, 15 and 255 read "Invalid" and allow only
// end.
const StateCase kStateCases[] = {
    {0, ".x............", 0, "Calling"},  {1, ".x..xxxxx....x", 1, "On Hold"},   {2, ".x.x.xxxxxx.x.", 2, "Active"},
    {3, ".x.......x....", 0, "Calling"},  {4, ".x............", 0, "Calling"},   {5, "x.x..........x", 4, "Ringing"},
    {6, "x............x", 5, "Ignored"},  {7, ".x............", 6, "Ended"},     {8, ".x............", 6, "Ended"},
    {9, ".x............", 6, "Ended"},    {10, ".x............", 8, "Invalid"},  {11, ".x............", 8, "Invalid"},
    {12, ".x.......x....", 0, "Calling"}, {13, ".x............", 0, "Calling"},  {14, ".x.x.xxxxx.xx.", 3, "Recording"},
    {15, ".x............", 8, "Invalid"}, {255, ".x............", 8, "Invalid"}, {-1, "x............x", 7, "Parked"},
};

TEST_F(MyCallTest, PredicatesAndDisplayStateFollowTheCallState)
{
    for (const StateCase& c : kStateCases) {
        const auto call = c.state < 0 ? ParkedCall() : PhoneCall(static_cast<std::uint8_t>(c.state));
        EXPECT_EQ(PredicateRow(*call), c.predicates) << "state " << c.state;
        EXPECT_EQ(call->GetDisplayState(), c.displayState) << "state " << c.state;
        EXPECT_EQ(call->GetStateText(), c.stateText) << "state " << c.state;
    }
}

// Trace: dialling outbound (12) is not connected. Report 4 connects the call without answering it,
// and 14 answers it at kStart + 5. A later 2 keeps that answer mark, and 0 takes back neither
// answered nor connected, while the last report mark still moves to kStart + 10.
TEST_F(MyCallTest, StateReportsMovePredicatesAndAnsweredAndConnectedOnlyForward)
{
    auto call = PhoneCall(12, 1);
    EXPECT_TRUE(call->IsOutboundDialing());
    EXPECT_FALSE(call->IsConnected());
    call->SetState("ca1", 4, kStart + 2);
    EXPECT_FALSE(call->IsOutboundDialing());
    EXPECT_TRUE(call->IsConnected());
    EXPECT_FALSE(call->IsAnswered());
    call->SetState("ca1", 14, kStart + 5);
    EXPECT_TRUE(call->IsAnswered());
    EXPECT_EQ(call->GetAnswerMark(), kStart + 5);
    EXPECT_EQ(PredicateRow(*call), ".x.x.xxxxx.xx.");
    call->SetState("ca1", 2, kStart + 9);
    EXPECT_EQ(call->GetAnswerMark(), kStart + 5);
    call->SetState("ca1", 0, kStart + 10);
    EXPECT_TRUE(call->IsAnswered());
    EXPECT_TRUE(call->IsConnected());
    EXPECT_EQ(call->GetLastReportMark(), kStart + 10);
}

// ---- Operations: precondition refusals, and commands the (unconnected) phone refuses ----

struct Targets {
    // A plain object is neither a transfer target nor a dial string. The empty targets reach the
    // checks for an empty dial string.
    CommandParam plain;
    BlindTransferTarget blindEmpty{""};
    BlindTransferTarget blind{"5551234"};
    VoicemailTarget voicemailEmpty{""};
    VoicemailTarget voicemail{"*86201"};
    DialString digits{"12#"};
};

struct OperationCase {
    const char* what;
    int state;  // -1: a parked call
    std::function<bool(MyCall&, Targets&)> operation;
    bool result;
    // Composite operations log the inner command's line before their own, so order matters in the
    // list.
    Lines lines;  // what the operation logs under "MyCall" at Error level
};

// This is the description of a call built by PhoneCall with the default id.
const std::string kCall = "PCP call[0x10000001]";
const std::string kParked = "parked call[ext: 701]";
const std::string kNotAuthenticated = " FAILED -- not authenticated";

std::vector<OperationCase> OperationCases()
{
    // op adapts a member function without arguments to the case's signature and ignores the
    // targets.
    auto op = [](bool (MyCall::*operation)()) {
        return [operation](MyCall& call, Targets&) { return (call.*operation)(); };
    };
    // Most cases fail either at the call's own check or at the unauthenticated phone. Parking a
    // parked call is the only success, and it logs nothing; hold on a ringing call fails without a
    // line.
    return {
        {"answer ringing", 5, op(&MyCall::Answer), false, {"Answer " + kCall + kNotAuthenticated}},
        {"answer active", 2, op(&MyCall::Answer), false, {"Answer " + kCall + " FAILED -- call is not ringing"}},
        {"answer parked dials the orbit", -1, op(&MyCall::Answer), false, {"Answer " + kParked + kNotAuthenticated}},
        {"end parked", -1, op(&MyCall::End), false, {"End " + kParked + " FAILED -- parked calls can not be ended"}},
        {"end ringing", 5, op(&MyCall::End), false, {"End " + kCall + " FAILED -- call is not endable"}},
        {"end active", 2, op(&MyCall::End), false, {"End " + kCall + kNotAuthenticated}},
        {"ignore parked",
         -1,
         op(&MyCall::Ignore),
         false,
         {"Ignore " + kParked + " FAILED -- parked calls can not be ignored"}},
        {"ignore active", 2, op(&MyCall::Ignore), false, {"Ignore " + kCall + " FAILED -- call is not ringing"}},
        {"ignore ringing", 5, op(&MyCall::Ignore), false, {"Ignore " + kCall + kNotAuthenticated}},
        {"hold refused silently", 5, op(&MyCall::Hold), false, {}},
        {"hold active", 2, op(&MyCall::Hold), false, {"Hold " + kCall + kNotAuthenticated}},
        {"resume parked",
         -1,
         op(&MyCall::Resume),
         false,
         {"Resume " + kParked + " FAILED -- parked calls can not be resumed"}},
        {"resume active", 2, op(&MyCall::Resume), false, {"Resume " + kCall + " FAILED -- call is not on hold"}},
        {"resume held", 1, op(&MyCall::Resume), false, {"Resume " + kCall + kNotAuthenticated}},
        {"hold or resume parked",
         -1,
         op(&MyCall::HoldOrResume),
         false,
         {"HoldOrResume " + kParked + " FAILED -- parked calls can not be held or resumed"}},
        {"hold or resume ringing",
         5,
         op(&MyCall::HoldOrResume),
         false,
         {"HoldOrResume " + kCall + " FAILED -- call is not on hold or active"}},
        {"hold or resume recording",
         14,
         op(&MyCall::HoldOrResume),
         false,
         {"HoldOrResume " + kCall + kNotAuthenticated}},
        {"park parked succeeds silently", -1, op(&MyCall::Park), true, {}},
        {"park ringing", 5, op(&MyCall::Park), false, {"Park " + kCall + " FAILED -- call can not be parked"}},
        {"park held", 1, op(&MyCall::Park), false, {"Park " + kCall + kNotAuthenticated}},
        {"speed dial parked",
         -1,
         [](MyCall& c, Targets& t) { return c.SpeedDial(t.digits); },
         false,
         {"Speed Dial " + kParked + " FAILED -- parked calls can not be speed dialed"}},
        {"speed dial ringing",
         5,
         [](MyCall& c, Targets& t) { return c.SpeedDial(t.digits); },
         false,
         {"Speed Dial " + kCall + " FAILED -- call is not on active or capturing"}},
        {"speed dial without digits",
         2,
         [](MyCall& c, Targets& t) { return c.SpeedDial(t.plain); },
         false,
         {"Speed Dial " + kCall + " FAILED -- dial string parm not a DialString"}},
        {"speed dial dialling",
         12,
         [](MyCall& c, Targets& t) { return c.SpeedDial(t.digits); },
         false,
         {"Speed Dial " + kCall + kNotAuthenticated}},
        {"record on parked",
         -1,
         op(&MyCall::RecordOn),
         false,
         {"RecordOn " + kParked + " FAILED -- parked calls can not be recorded"}},
        {"record on held", 1, op(&MyCall::RecordOn), false, {"RecordOn " + kCall + " FAILED -- call is not active"}},
        {"record off parked",
         -1,
         op(&MyCall::RecordOff),
         false,
         {"RecordOff " + kParked + " FAILED -- parked calls can not be record stopped"}},
        {"record off active",
         2,
         op(&MyCall::RecordOff),
         false,
         {"RecordOff " + kCall + " FAILED -- call is not recording"}},
        {"record off recording", 14, op(&MyCall::RecordOff), false, {"RecordOff " + kCall + kNotAuthenticated}},
        {"record on/off parked",
         -1,
         op(&MyCall::RecordOnOff),
         false,
         {"RecordOnOff " + kParked + " FAILED -- parked calls can not be recorded on/off"}},
        {"record on/off held",
         1,
         op(&MyCall::RecordOnOff),
         false,
         {"RecordOnOff " + kCall + " FAILED -- record on/off not possible"}},
        {"record on/off recording",
         14,
         op(&MyCall::RecordOnOff),
         false,
         {"RecordOff " + kCall + kNotAuthenticated,
          "RecordOnOff " + kCall + " FAILED -- underlying RecordOff command failure"}},
        {"default action active",
         2,
         op(&MyCall::PerformDefaultAction),
         false,
         {"Default Action " + kCall + " FAILED -- default operation not possible, now"}},
        {"default action ringing answers",
         5,
         op(&MyCall::PerformDefaultAction),
         false,
         {"Answer " + kCall + kNotAuthenticated,
          "Default Action " + kCall + " FAILED -- underlying answer command failure"}},
        {"default action held resumes",
         1,
         op(&MyCall::PerformDefaultAction),
         false,
         {"Resume " + kCall + kNotAuthenticated,
          "Default Action " + kCall + " FAILED -- underlying resume command failure"}},
        {"default action parked takes it back",
         -1,
         op(&MyCall::PerformDefaultAction),
         false,
         {"Answer " + kParked + kNotAuthenticated,
          "Default Action " + kParked + " FAILED -- underlying answer command failure"}},
        {"transfer ringing",
         5,
         [](MyCall& c, Targets& t) { return c.Transfer(t.blind); },
         false,
         {"Transfer " + kCall + " FAILED -- call can not be transferred"}},
        {"transfer parked",
         -1,
         [](MyCall& c, Targets& t) { return c.Transfer(t.blind); },
         false,
         {"Transfer " + kParked + " FAILED -- call can not be transferred"}},
        {"transfer active holds first",
         2,
         [](MyCall& c, Targets& t) { return c.Transfer(t.blind); },
         false,
         {"Hold " + kCall + kNotAuthenticated, "Transfer " + kCall + " FAILED -- call can not be transferred"}},
        {"transfer to a plain object",
         1,
         [](MyCall& c, Targets& t) { return c.Transfer(t.plain); },
         false,
         {"Transfer " + kCall + " FAILED -- dest does not support blind transfer"}},
        {"transfer to an empty dial string",
         1,
         [](MyCall& c, Targets& t) { return c.Transfer(t.blindEmpty); },
         false,
         {"Transfer " + kCall + " FAILED -- dest's blind transfer dial string is empty"}},
        {"blind transfer held",
         1,
         [](MyCall& c, Targets& t) { return c.Transfer(t.blind); },
         false,
         {"Transfer " + kCall + kNotAuthenticated}},
        {"voice mail ringing",
         5,
         [](MyCall& c, Targets& t) { return c.TransferToVoicemail(t.voicemail); },
         false,
         {"Transfer to Voicemail " + kCall + " FAILED -- call can not be transferred"}},
        {"voice mail not an extension, held first",
         2,
         [](MyCall& c, Targets& t) { return c.TransferToVoicemail(t.blind); },
         false,
         {"Hold " + kCall + kNotAuthenticated,
          "Transfer to Voicemail " + kCall + " FAILED -- destination not an extension"}},
        {"voice mail without dial string",
         1,
         [](MyCall& c, Targets& t) { return c.TransferToVoicemail(t.voicemailEmpty); },
         false,
         {"Transfer to Voicemail " + kCall + " FAILED -- destination extension not accepting voicemail transfers"}},
        {"voice mail held",
         1,
         [](MyCall& c, Targets& t) { return c.TransferToVoicemail(t.voicemail); },
         false,
         {"Transfer to Voicemail " + kCall + kNotAuthenticated}},
    };
}

TEST_F(MyCallTest, OperationsCheckTheirPreconditionAndLogOneLinePerFailure)
{
    // The targets are shared by all cases, since no operation here changes them.
    Targets targets;
    for (const OperationCase& c : OperationCases()) {
        // Each case gets a new call, so an operation in one case cannot change the state seen by
        // the next.
        const auto call = c.state < 0 ? ParkedCall() : PhoneCall(static_cast<std::uint8_t>(c.state));
        NewLogLines("MyCall", "Error");
        EXPECT_EQ(c.operation(*call, targets), c.result) << c.what;
        EXPECT_EQ(NewLogLines("MyCall", "Error"), c.lines) << c.what;
    }
}

// Both calls of an attended transfer must be on hold (or be put on hold) first.
TEST_F(MyCallTest, AttendedTransferNeedsBothCallsHeld)
{
    // The transfer's destination must be a held call: the ringing one is refused at the check,
    // while the held one passes it and reaches the phone.
    auto held = PhoneCall(1);
    auto ringing = PhoneCall(5, 0, 0x10000002);
    auto otherHeld = PhoneCall(1, 0, 0x10000003);
    NewLogLines("MyCall", "Error");

    EXPECT_FALSE(held->Transfer(*ringing));
    EXPECT_EQ(NewLogLines("MyCall", "Error"),
              Lines{"Transfer " + kCall + " FAILED -- dest call not accepting transfers"});
    EXPECT_FALSE(held->Transfer(*otherHeld));
    EXPECT_EQ(NewLogLines("MyCall", "Error"), Lines{"Transfer " + kCall + kNotAuthenticated});
}

TEST_F(MyCallTest, CallIdTextsAndDescriptions)
{
    struct Case {
        std::uint32_t callId;
        const char* idText;
    } cases[] = {{0x10000001, "0x10000001"}, {0xabc, "0xabc"}, {0, "invalid call Id"}, {0x7fffffff, "error call Id"}};
    for (const Case& c : cases) {
        const auto call = PhoneCall(2, 0, c.callId);
        EXPECT_EQ(call->GetCallIDText(), c.idText);
        EXPECT_EQ(call->GetDescription(), std::string("PCP call[") + c.idText + "]");
    }
    EXPECT_EQ(ParkedCall()->GetDescription(), "parked call[ext: 701]");
}

TEST_F(MyCallTest, CallerTextFallsBackToUnknown)
{
    auto call = PhoneCall(5);
    EXPECT_EQ(call->GetCallerIDText(), "Bob (301)");
    // With no name the number stands alone; with neither, the text becomes "Unknown caller".
    call->SetCallerID("ca1", "", "302");
    EXPECT_EQ(call->GetCallerIDText(), "302");
    call->SetCallerID("ca1", "", "");
    EXPECT_EQ(call->GetCallerIDText(), "Unknown caller");
}

TEST_F(MyCallTest, AppearanceTextByKindOfAppearance)
{
    struct Case {
        const char* appearanceId;
        std::uint8_t state;
        const char* text;
    } cases[] = {
        {"ca1", 2, "Label One"}, {"ca2", 2, "Desc Two"},    {"ca2", 1, "Held: Desc Two"},
        {"L1", 5, "Main Line"},  {"Q1", 5, "Sales"},        {"M1", 1, "Held: Desk"},
        {"own", 2, "Ann Owner"}, {"nowhere", 2, "nowhere"}, {"nowhere", 1, "Held: nowhere"},
    };
    for (const Case& c : cases) {
        auto call = PhoneCall(c.state);
        call->SetState(c.appearanceId, c.state, now_);
        EXPECT_EQ(call->Appearance(), c.text) << c.appearanceId;
    }
    EXPECT_EQ(NewLogLines("MyCall", "Error"),
              Lines(2, "MyCall::Appearance() station config call appearance not found for SAID nowhere"));
    EXPECT_EQ(ParkedCall()->Appearance(), "Parked on 701");
}

// ---- Running time by state, on the test's clock ----

TEST_F(MyCallTest, DurationFollowsTheStateAndStopsAtTheEnd)
{
    struct Step {
        std::uint8_t state;   // reported at the step's time
        std::int64_t at;      // seconds after the start
        std::int64_t readAt;  // when the text is read
        const char* text;
    };
    struct Case {
        const char* what;
        std::uint8_t firstState;
        std::uint8_t direction;
        std::vector<Step> steps;
    } cases[] = {
        {"ringing counts from the last report", 5, 0, {{5, 0, 75, "1:15"}}},
        {"answered counts from the answer", 5, 0, {{2, 10, 100, "1:30"}, {1, 40, 3700, "1:01:00"}}},
        {"zombie stops the running time", 5, 0, {{2, 10, 20, "0:10"}, {9, 130, 5000, "2:00"}}},
        {"zombie of a call never answered shows nothing", 5, 0, {{9, 30, 5000, ""}}},
        {"outbound never answered shows nothing", 12, 1, {{4, 3, 60, ""}, {9, 90, 120, ""}}},
        {"created active counts from the report", 2, 1, {{2, 0, 65, "1:05"}}},
    };
    for (const Case& c : cases) {
        // now_ goes back to the start for each case, because every step moves it.
        now_ = kStart;
        auto call = PhoneCall(c.firstState, c.direction);
        for (const Step& step : c.steps) {
            now_ = kStart + step.at;
            call->SetState("ca1", step.state, now_);
            now_ = kStart + step.readAt;
            EXPECT_EQ(call->GetDurationText(), step.text) << c.what;
        }
    }
}

TEST_F(MyCallTest, ParkedCallCountsOnTheServerClock)
{
    // The server's clock is 100 s behind the PC's.
    ServerTimeDiff::Instance().SetServerTime(now_ - 100);
    const auto call = ParkedCall(now_ - 100 - 30);
    EXPECT_EQ(call->GetDurationText(), "0:30");
    now_ += 60;
    EXPECT_EQ(call->GetDurationText(), "1:30");
}

// ---- Steps of the calendar while a call runs ----

// The system or the user may step the calendar during a call: the running time and the history's
// length go by a clock that never steps, while the history's start stays the calendar's answer time.
TEST_F(MyCallTest, CalendarStepsDuringACallChangeNoLength)
{
    for (const std::int64_t step : {7200, -7200}) {
        SCOPED_TRACE(step);
        now_ = kStart;
        const std::size_t before = History().size();
        {
            MyCall::PhoneCallReport ringing = Report(5);
            // The report is stamped on the boot clock, so the stepped calendar cannot change the
            // call's times.
            ringing.mark = boot_;
            MyCall call(ringing, nullptr, SteppableClocks());
            Pass(1);
            call.SetState("ca1", 2, boot_);
            Pass(3);
            // The jump happens between the answer and the next reading: 3 + 4 s after the answer,
            // the reading is "0:07" for both signs of the step.
            now_ += step;
            Pass(4);
            EXPECT_EQ(call.GetDurationText(), "0:07");
            call.SetState("ca1", 1, boot_);
            Pass(5);
            EXPECT_EQ(call.GetDurationText(), "0:05") << "on hold since the report after the step";
            call.SetState("ca1", 9, boot_);
            Pass(60);
            // The running time stops at the end report, 12 s after the answer. The history length
            // runs until the call is destroyed, 3 + 4 + 5 + 60 = 72 s.
            EXPECT_EQ(call.GetDurationText(), "0:12") << "stopped at the end";
        }
        const auto history = History();
        ASSERT_EQ(history.size(), before + 1);
        // The history's start is the calendar time at the answer, taken one second after kStart
        // and before the step.
        EXPECT_EQ(history.back().start, kStart + 1) << "the calendar's answer time";
        EXPECT_EQ(history.back().duration, 72);
    }
}

// A report whose mark lies ahead of the boot clock when the call takes it gives no length below 0.
TEST_F(MyCallTest, AReportAheadOfTheBootClockGivesNoNegativeLength)
{
    const std::size_t before = History().size();
    {
        MyCall::PhoneCallReport report = Report(2);
        // The mark lies 30 s ahead of the boot clock, so readings taken before the clock passes it
        // show "0:00".
        report.mark = boot_ + 30;
        MyCall call(report, nullptr, SteppableClocks());
        EXPECT_EQ(call.GetDurationText(), "0:00");
        call.SetState("ca1", 1, boot_ + 40);
        EXPECT_EQ(call.GetDurationText(), "0:00");
        call.SetState("ca1", 9, boot_ + 50);
        // The end report at boot_ + 50 stops the time 20 s after the mark.
        EXPECT_EQ(call.GetDurationText(), "0:20");
    }
    const auto history = History();
    ASSERT_EQ(history.size(), before + 1);
    // The call is destroyed while the boot clock is still behind the mark, so the history gets 0
    // and not a negative length.
    EXPECT_EQ(history.back().duration, 0);
}

// A history store that cannot be opened costs the call's line, and the log says which step lost it.
TEST_F(MyCallTest, ACallTheHistoryCannotTakeIsLoggedByTheStepThatWroteIt)
{
    // A folder where the store's file would be: the store cannot open.
    ASSERT_EQ(::mkdir((home_.DataDir() + "/" + HistCallsStore_impl::kStoreFileName).c_str(), 0700), 0);
    NewLogLines("MyCall", "Error");
    {
        // Destroying the call is the step that tries to write its history entry.
        MyCall call(Report(2), nullptr, SteppableClocks());
    }
    EXPECT_EQ(NewLogLines("MyCall", "Error"),
              std::vector<std::string>{"MyCall::AddToHistory(): " + kCall + " not written to the call history"});
}

// ---- What enters the history when the call is deleted ----

TEST_F(MyCallTest, HistoryEntryRules)
{
    struct Step {
        std::uint8_t state;
        std::int64_t at;
    };
    struct Case {
        const char* what;
        std::uint8_t firstState;
        std::uint8_t direction;
        std::vector<Step> steps;
        std::int64_t endAt;
        // Traced: an answered inbound call starts at the answer, kStart + 10, and lasts until
        // deletion at 105, 95 s, with the hold counted. An outbound call that never reached state
        // 4 writes nothing, and neither does direction 2.
        std::optional<HCStore::HCall> record;  // id, name and number are checked apart
    } cases[] = {
        {"inbound missed", 5, 0, {{9, 20}}, 25, HCStore::HCall{0, "", "", kStart, 0, 0, false}},
        {"inbound answered",
         5,
         0,
         {{2, 10}, {1, 50}, {2, 60}},
         105,
         HCStore::HCall{0, "", "", kStart + 10, 95, 0, true}},
        {"outbound that only dialled", 12, 1, {{0, 5}, {12, 6}}, 8, std::nullopt},
        {"outbound unanswered after ringback", 12, 1, {{4, 5}}, 30, HCStore::HCall{0, "", "", kStart, 0, 1, false}},
        {"outbound answered", 0, 1, {{4, 3}, {2, 8}}, 68, HCStore::HCall{0, "", "", kStart + 8, 60, 1, true}},
        {"created active", 2, 0, {}, 42, HCStore::HCall{0, "", "", kStart, 42, 0, true}},
        {"neither direction", 2, 2, {}, 10, std::nullopt},
        {"answered after 2038",
         5,
         0,
         {{2, 500'000'000}},
         500'000'100,
         HCStore::HCall{0, "", "", kStart + 500'000'000, 100, 0, true}},
    };
    // Stored entries are expected to get ids 1, 2, ... in the order they are written; cases
    // without an entry do not use one.
    std::int32_t expectedId = 1;
    for (const Case& c : cases) {
        now_ = kStart;
        const std::size_t before = History().size();
        {
            auto call = PhoneCall(c.firstState, c.direction);
            for (const Step& step : c.steps) {
                now_ = kStart + step.at;
                call->SetState("ca1", step.state, now_);
            }
            // now_ is set before the block closes, because destroying the call writes the history
            // entry at that time.
            now_ = kStart + c.endAt;
        }
        const auto history = History();
        if (!c.record) {
            EXPECT_EQ(history.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(history.size(), before + 1) << c.what;
        // Only the fields the case leaves open are filled in: the running id and the report's
        // "Bob" and "301".
        HCStore::HCall expected = *c.record;
        expected.id = expectedId++;
        expected.name = "Bob";
        expected.number = "301";
        EXPECT_EQ(history.back(), expected) << c.what;
    }
    {
        auto parked = ParkedCall();
    }
    // The total still equals the entries written by the cases, so destroying the parked call added
    // none.
    EXPECT_EQ(History().size(), static_cast<std::size_t>(expectedId - 1)) << "a parked call never enters";
}

}  // namespace
