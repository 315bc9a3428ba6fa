// The command/event handler: each call event read into its report, the reports' order and target,
// and commands answered by the simulated desk phone's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/PCPCmdEventHandler.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "tests/phonectl/PhoneLinkTestKit.h"

namespace {

using namespace phonekit;

// Each tag id becomes the one-byte tag that the Tags builder writes into a frame. The rows below
// build their frames from these bytes, so a tag can be left out, emptied or repeated on purpose.
constexpr std::uint8_t kAppearance = pcpTag(PCPTagId::AppearanceName);
constexpr std::uint8_t kCallId = pcpTag(PCPTagId::CallId);
constexpr std::uint8_t kNumber = pcpTag(PCPTagId::Number);
constexpr std::uint8_t kName = pcpTag(PCPTagId::CallerIdName);
constexpr std::uint8_t kPfk = pcpTag(PCPTagId::PhysicalPFK);
constexpr std::uint8_t kIntercom = pcpTag(PCPTagId::Intercom);
constexpr std::uint8_t kDialled = pcpTag(PCPTagId::DialledNumber);
constexpr std::uint8_t kState = pcpTag(PCPTagId::CallState);
constexpr std::uint8_t kAge = pcpTag(PCPTagId::CallAge);
constexpr std::uint8_t kReason = pcpTag(PCPTagId::Reason);
constexpr std::uint8_t kTotal = pcpTag(PCPTagId::TotalVoiceMessages);
constexpr std::uint8_t kNew = pcpTag(PCPTagId::NewVoiceMessages);
constexpr std::uint8_t kTime = pcpTag(PCPTagId::PhoneTime);

// Gives an event code as the frame's code byte, so each row's frame reads as the event it sends.
constexpr std::uint8_t Ev(PCPEventCode code) { return pcpCode(code); }

class PcpEventHandlerTest : public PhoneLinkTest {
protected:
    // Every test in this fixture reports to target_ from the start, so each report the handler
    // makes while processing an event is recorded there.
    PcpEventHandlerTest() { handler_.SetCallback(&target_); }

    // The reports one event gave, once every report has run (clearing the target drains them).
    std::vector<std::string> ReportsOf(std::unique_ptr<CommandBuffer> frame, bool expectHandled = true)
    {
        // handled starts at the opposite of the expected value and error starts non-empty. A
        // handler that never writes either one fails the checks below instead of passing by
        // default.
        bool handled = !expectHandled;
        std::string error = "left over";
        EXPECT_TRUE(handler_.ProcessEvent(std::move(frame), handled, error));
        EXPECT_EQ(handled, expectHandled);
        EXPECT_EQ(error, "");
        // Detaching the target is what sends it the closing CallbacksComplete, as the
        // replaced-target test shows. Reading Reports before this would check an unfinished list.
        handler_.SetCallback(nullptr);
        std::vector<std::string> reports = target_.Reports();
        EXPECT_FALSE(reports.empty());
        // The last report must be the CallbacksComplete marker. It is popped so that each row
        // lists only the reports its event produced, and an empty list means the event was
        // rejected.
        EXPECT_EQ(reports.back(), "CallbacksComplete");
        reports.pop_back();
        return reports;
    }

    // Members are built in this order: the network, then the connection that takes it, then the
    // handler that takes the connection. They are destroyed in reverse, so target_ outlives the
    // handler that points at it.
    RecordingCallback target_;
    RecordingNetwork network_;
    PCPConnection connection_{network_};
    PCPCmdEventHandler handler_{connection_};
};

// One dispatched event: its name, how to build its frame, the reports expected in order, and an
// optional log line that must appear.
struct EventRow {
    const char* name;
    // This is a factory rather than a frame. ProcessEvent consumes the unique_ptr, so each run
    // needs a fresh frame.
    std::function<std::unique_ptr<CommandBuffer>()> frame;
    std::vector<std::string> reports;
    const char* level;  // of the log line below; null when nothing is logged
    const char* line;
};
// Lets gtest show a failing row by its name alone instead of dumping its fields.
void PrintTo(const EventRow& c, std::ostream* out) { *out << c.name; }

class PcpEventDispatchTest : public PcpEventHandlerTest, public ::testing::WithParamInterface<EventRow> {};

TEST_P(PcpEventDispatchTest, ReadsTheEventIntoItsReport)
{
    const EventRow& row = GetParam();
    EXPECT_EQ(ReportsOf(row.frame()), row.reports);
    // Rows with a null level make no claim about logging; they check only the reports.
    if (row.level != nullptr) {
        // On failure the whole captured log is printed, so a mismatch in wording is visible.
        EXPECT_TRUE(LoggedLine(row.level, row.line)) << LogText();
    }
}

// Holds the four tags every new-call row shares. Call id 4660 is why each NewCall report starts
// with 4660, followed by appearance, name, caller number and dialled number.
Tags NewCallTags()
{
    Tags tags;
    tags.Text(kAppearance, "Line 1").Number(kCallId, 4660).Text(kNumber, "5551234").Text(kName, "Bob");
    return tags;
}

INSTANTIATE_TEST_SUITE_P(
    Events, PcpEventDispatchTest,
    ::testing::Values(
        EventRow{
            "Incoming",
            [] {
                // Incoming calls report dir=0 and state=5 with an empty dialled field. When the
                // pfk and intercom flags are missing, as in the next row, they default to pfk=1
                // and intercom=0; a warning is logged but the call is still reported.
                return NewCallTags().Flag(kPfk, false).Flag(kIntercom, true).Frame(Ev(PCPEventCode::NewIncomingCall));
            },
            {"NewCall(4660,Line 1,Bob,5551234,,pfk=0,intercom=1,dir=0,state=5)"},
            nullptr,
            nullptr},
        EventRow{"IncomingWithoutFlags",
                 [] { return NewCallTags().Frame(Ev(PCPEventCode::NewIncomingCall)); },
                 {"NewCall(4660,Line 1,Bob,5551234,,pfk=1,intercom=0,dir=0,state=5)"},
                 "Warn",
                 "PCP Event Handler HandleNewInboundCall(): parameter warning -- physicalPFK NOT present -- intercom "
                 "NOT present\n"},
        EventRow{"IncomingWithNoCallId",
                 [] {
                     // All four minimum tags are present, yet a call id of 0x7fffffff is logged as
                     // incorrect. No NewCall is reported, and the log still lists which flag tags
                     // were seen.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kCallId, 0x7fffffff)
                         .Text(kNumber, "5")
                         .Flag(kPfk, true)
                         .Frame(Ev(PCPEventCode::NewIncomingCall));
                 },
                 {},
                 "Error",
                 "PCP Event Handler HandleNewInboundCall(): parameter missing -- appearance[ok], call ID[incorrect] "
                 "physical PFK[present] intercom[NOT present]\n"},
        EventRow{"IncomingWithTooFewTags",
                 [] {
                     // Three tags fail the four-tag minimum before any field is checked, so the
                     // log reads "3 of 4 minimum" and nothing is reported.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kCallId, 4660)
                         .Text(kName, "Bob")
                         .Frame(Ev(PCPEventCode::NewIncomingCall));
                 },
                 {},
                 "Error",
                 "PCP Event Handler: HandleNewInboundCall() failed -- too few tags[3 of 4 minimum]\n"},
        EventRow{"Outgoing",
                 [] {
                     // For an outgoing call the dialled number fills the fifth field, and the
                     // caller number field is left empty even though NewCallTags carries
                     // "5551234". The call is reported with dir=1 and state=0.
                     return NewCallTags()
                         .Text(kDialled, "5550000")
                         .Flag(kPfk, true)
                         .Flag(kIntercom, false)
                         .Frame(Ev(PCPEventCode::NewOutgoingCall));
                 },
                 {"NewCall(4660,Line 1,Bob,,5550000,pfk=1,intercom=0,dir=1,state=0)"},
                 nullptr,
                 nullptr},
        EventRow{"OutgoingWithEmptyAppearance",
                 [] {
                     // An empty appearance text counts as missing for a new outbound call ("NOT
                     // there"). The caller-id row below accepts the same empty text.
                     return Tags()
                         .Text(kAppearance, "")
                         .Number(kCallId, 4660)
                         .Text(kDialled, "1")
                         .Flag(kPfk, true)
                         .Frame(Ev(PCPEventCode::NewOutgoingCall));
                 },
                 {},
                 "Error",
                 "PCP Event Handler HandleNewOutboundCall(): parameter missing -- appearance[NOT there], call ID[ok] "
                 "physical PFK[present] intercom[NOT present]\n"},
        EventRow{"SyncOfAParkedCall",
                 [] {
                     // For a sync, the call state tag gives the state; Parked is reported as 9. An
                     // empty dialled text gives dir=0 and keeps the caller number. The next row
                     // shows that a dialled "777" gives dir=1 with both numbers kept, and a
                     // missing state tag also reports 9, with a warning.
                     return NewCallTags()
                         .Text(kDialled, "")
                         .Flag(kPfk, true)
                         .Flag(kIntercom, false)
                         .Number(kState, pcpValue(PCPCallState::Parked))
                         .Frame(Ev(PCPEventCode::CallSync));
                 },
                 {"NewCall(4660,Line 1,Bob,5551234,,pfk=1,intercom=0,dir=0,state=9)"},
                 nullptr,
                 nullptr},
        EventRow{"SyncWithoutFlagsOrState",
                 [] { return NewCallTags().Text(kDialled, "777").Frame(Ev(PCPEventCode::CallSync)); },
                 {"NewCall(4660,Line 1,Bob,5551234,777,pfk=1,intercom=0,dir=1,state=9)"},
                 "Warn",
                 "PCP Event Handler HandleCallSyncInfo(): parameter warning -- physicalPFK NOT present -- intercom NOT "
                 "present -- call state NOT present time NOT present \n"},
        EventRow{"StateUpdate",
                 [] {
                     // A state update reports the call id, the appearance and the mapped state;
                     // OnHold arrives as 1.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kCallId, 4660)
                         .Number(kState, pcpValue(PCPCallState::OnHold))
                         .Frame(Ev(PCPEventCode::CallStateUpdate));
                 },
                 {"CallStateUpdate(4660,Line 1,1)"},
                 nullptr,
                 nullptr},
        EventRow{"StateUpdateTransferredIsZombie",
                 [] {
                     // Transferred maps to the same reported state, 9, as a parked call
                     // synchronised above.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kCallId, 4660)
                         .Number(kState, pcpValue(PCPCallState::Transferred))
                         .Frame(Ev(PCPEventCode::CallStateUpdate));
                 },
                 {"CallStateUpdate(4660,Line 1,9)"},
                 nullptr,
                 nullptr},
        EventRow{"StateUpdateWithoutState",
                 [] {
                     // The frame still has three tags, but without a state tag the update is
                     // dropped and logged.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kCallId, 4660)
                         .Text(kName, "x")
                         .Frame(Ev(PCPEventCode::CallStateUpdate));
                 },
                 {},
                 "Error",
                 "PCP Event Handler HandleCallStateUpdate(): parameter missing -- appearance[ok], call ID[ok] call "
                 "state[NOT present]\n"},
        EventRow{"CallEnded",
                 [] { return Tags().Number(kCallId, 4660).Number(kReason, 17).Frame(Ev(PCPEventCode::CallHasEnded)); },
                 {"CallEnded(4660,17)"},
                 nullptr,
                 nullptr},
        EventRow{"CallEndedWithoutReason",
                 [] { return Tags().Number(kCallId, 4660).Text(kName, "x").Frame(Ev(PCPEventCode::CallHasEnded)); },
                 {},
                 "Error",
                 "PCP Event Handler HandleCallHasEnded(): parameter missing -- call ID[ok] reason[unrecognized "
                 "response]\n"},
        EventRow{"CallErrorIsNotReported",
                 [] { return Tags().Number(kCallId, 4660).Number(kReason, 5).Frame(Ev(PCPEventCode::CallError)); },
                 {},
                 nullptr,
                 nullptr},
        EventRow{"CallErrorWithoutCallId",
                 [] { return Tags().Number(kReason, 5).Text(kName, "x").Frame(Ev(PCPEventCode::CallError)); },
                 {},
                 "Error",
                 "PCP Event Handler HandleCallError(): parameter missing -- call ID[incorrect] error reason[invalid "
                 "call state for command]\n"},
        EventRow{"CallerIdWithEmptyAppearance",
                 [] {
                     // Unlike a new outbound call, a caller-id update with an empty appearance is
                     // still reported, with an empty first field, followed by the call id, number
                     // and name.
                     return Tags()
                         .Text(kAppearance, "")
                         .Number(kCallId, 4660)
                         .Text(kNumber, "555")
                         .Text(kName, "Ann")
                         .Frame(Ev(PCPEventCode::CallerIdUpdate));
                 },
                 {"CallerIDUpdate(,4660,555,Ann)"},
                 nullptr,
                 nullptr},
        EventRow{
            "CallerIdWithoutCallId",
            [] {
                // Without a call id the update is rejected even though an appearance is present.
                return Tags().Text(kAppearance, "Line 1").Text(kName, "Ann").Frame(Ev(PCPEventCode::CallerIdUpdate));
            },
            {},
            "Error",
            "PCP Event Handler HandleCallerIdUpdate(): parameter missing -- call ID[incorrect] appearance[present]\n"},
        EventRow{"VoiceMessages",
                 [] {
                     // The report carries the appearance, then the total count (5), then the new
                     // count (2).
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kTotal, 5)
                         .Number(kNew, 2)
                         .Frame(Ev(PCPEventCode::MessagesNotification));
                 },
                 {"VoiceMessagesUpdate(Line 1,5,2)"},
                 nullptr,
                 nullptr},
        EventRow{"VoiceMessagesWithoutNewCount",
                 [] {
                     // With the new-message count absent, nothing is reported. The expected log
                     // text is matched exactly as the handler writes it.
                     return Tags()
                         .Text(kAppearance, "Line 1")
                         .Number(kTotal, 5)
                         .Number(kCallId, 1)
                         .Frame(Ev(PCPEventCode::MessagesNotification));
                 },
                 {},
                 "Error",
                 "PCP Event Handler HandleVoiceMsgUpdate(): parameter missing -- appearance[present] -- total msg[NOT "
                 "present} -- new msg[present]\n"},
        EventRow{"PhoneTime",
                 [] { return Tags().Number(kTime, 1700000000).Frame(Ev(PCPEventCode::Time)); },
                 {"TimeUpdate(1700000000)"},
                 nullptr,
                 nullptr},
        EventRow{"PhoneTimeMissing",
                 [] { return Tags().Number(kCallId, 1).Frame(Ev(PCPEventCode::Time)); },
                 {},
                 "Error",
                 "PCP Event Handler HandleTime(): parameter missing -- time[NOT present]\n"},
        EventRow{"LaterTagOfAnIdWins",
                 [] {
                     // Two call-id tags are sent. The later one, 4660, is the one reported, and
                     // the reason 17 between them is unaffected.
                     return Tags()
                         .Number(kCallId, 1)
                         .Number(kReason, 17)
                         .Number(kCallId, 4660)
                         .Frame(Ev(PCPEventCode::CallHasEnded));
                 },
                 {"CallEnded(4660,17)"},
                 nullptr,
                 nullptr}),
    [](const ::testing::TestParamInfo<EventRow>& row) { return std::string(row.param.name); });

// A call's start is marked on the boot clock: the frame's arrival less the call's age; a call
// synchronised without an age counts from its arrival.
TEST_F(PcpEventHandlerTest, CallMarksComeFromTheFrameAndTheCallAge)
{
    auto sync = NewCallTags()
                    .Text(kDialled, "")
                    .Flag(kPfk, true)
                    .Flag(kIntercom, false)
                    .Number(kAge, 30)
                    .Frame(Ev(PCPEventCode::CallSync));
    // The receive mark is read before ProcessEvent takes ownership of the frame below.
    const std::int64_t received = sync->ReceiveMark();
    auto syncWithoutAge =
        NewCallTags().Text(kDialled, "").Flag(kPfk, true).Flag(kIntercom, false).Frame(Ev(PCPEventCode::CallSync));
    const std::int64_t receivedWithoutAge = syncWithoutAge->ReceiveMark();
    // A state update carries no age, so its mark is simply its arrival. If the first frame arrived
    // at mark 1000, its call would be marked at 970.
    auto state =
        Tags().Text(kAppearance, "L").Number(kCallId, 4660).Number(kState, 2).Frame(Ev(PCPEventCode::CallStateUpdate));
    const std::int64_t stateReceived = state->ReceiveMark();

    bool handled = false;
    std::string error;
    handler_.ProcessEvent(std::move(sync), handled, error);
    handler_.ProcessEvent(std::move(syncWithoutAge), handled, error);
    handler_.ProcessEvent(std::move(state), handled, error);
    handler_.SetCallback(nullptr);
    // Marks are recorded in processing order, one per reported call event.
    EXPECT_EQ(target_.Marks(), (std::vector<std::int64_t>{received - 30, receivedWithoutAge, stateReceived}));
}

TEST_F(PcpEventHandlerTest, EventsWithoutAHandlerHereAreLeftUnhandled)
{
    // A frame whose code has no handler here returns true with handled false and error cleared.
    // 0x4C and 0x80 are sent as raw codes, alongside Welcome.
    for (std::uint8_t code : {std::uint8_t{0x4C}, Ev(PCPEventCode::Welcome), std::uint8_t{0x80}}) {
        SCOPED_TRACE(int(code));
        bool handled = true;
        std::string error = "left over";
        EXPECT_TRUE(handler_.ProcessEvent(Tags().Number(kCallId, 1).Frame(code), handled, error));
        EXPECT_FALSE(handled);
        EXPECT_EQ(error, "");
    }
    bool handled = true;
    std::string error;
    // A null frame is still answered true; the rejection shows only in handled and the error text.
    EXPECT_TRUE(handler_.ProcessEvent(nullptr, handled, error));
    EXPECT_FALSE(handled);
    EXPECT_EQ(error, "NULL event ptr");
}

TEST_F(PcpEventHandlerTest, ReplacedTargetGetsItsReportsThenCallbacksComplete)
{
    RecordingCallback next;
    // A local hangup is reported to the current target as CallEnded with reason 16.
    handler_.ReportLocalHangup(1);
    handler_.AnnounceShutdown(pcpValue(PCPShutdownSource::PhoneNormal));
    // Switching targets first sends CallbacksComplete to the old target, which is why target_'s
    // list ends with it.
    handler_.SetCallback(&next);
    // A null address is reported as an empty field.
    handler_.AnnounceAuthResults(nullptr, pcpValue(PCPAuthResult::AuthenticationFailed));
    handler_.AnnounceAuthResults("127.0.0.9", pcpValue(PCPAuthResult::Success));
    // Setting the same target again still closes it with CallbacksComplete, as the middle marker
    // in next's list shows.
    handler_.SetCallback(&next);
    handler_.ReportLocalHangup(2);
    handler_.SetCallback(nullptr);
    handler_.ReportLocalHangup(3);  // no target: dropped

    EXPECT_EQ(target_.Reports(), (std::vector<std::string>{"CallEnded(1,16)", "Shutdown(2)", "CallbacksComplete"}));
    EXPECT_EQ(next.Reports(), (std::vector<std::string>{"AuthResults(,2)", "AuthResults(127.0.0.9,0)",
                                                        "CallbacksComplete", "CallEnded(2,16)", "CallbacksComplete"}));
}

// Commands written to the simulated phone, which answers them with events.
class PcpCommandTest : public PhoneLinkTest {
protected:
    // Passed to the handler as its second constructor argument. The silent-phone case ends in
    // PcTimeout once this wait runs out.
    static constexpr int kShortWaitMs = 300;

    // The destructor body runs before members are destroyed, so the connection closes while
    // handler_, which the network callback dereferences, still exists.
    ~PcpCommandTest() override
    {
        // Queued events still reach the handler while the connection closes.
        connection_.reset();
    }

    // The call id goes both into a tag and into the frame itself, so answers can be matched to
    // this command.
    std::uint8_t SendCommand(PCPCommandCode code, std::uint32_t callId)
    {
        return handler_->SendCommand(*Tags().Number(kCallId, callId).Frame(pcpCode(code), callId));
    }

    RecordingCallback target_;
    // Every frame from the phone is passed to handler_, where answers complete waiting commands.
    // The result and error are ignored here.
    RecordingNetwork network_{[this](std::unique_ptr<CommandBuffer> frame) {
        bool handled = false;
        std::string error;
        handler_->ProcessEvent(std::move(frame), handled, error);
    }};
    std::unique_ptr<PCPConnection> connection_ = std::make_unique<PCPConnection>(network_);
    std::unique_ptr<PCPCmdEventHandler> handler_ = std::make_unique<PCPCmdEventHandler>(*connection_, kShortWaitMs);
};

dvsim::PhoneFrame CallEvent(std::uint8_t code, std::uint32_t callId, std::vector<dvsim::PhoneTag> more)
{
    dvsim::PhoneFrame frame{
        code,
        {dvsim::TextTag(dvsim::phonetag::kAppearance, "Line 1"), dvsim::NumberTag(dvsim::phonetag::kCallId, callId)}};
    frame.tags.insert(frame.tags.end(), more.begin(), more.end());
    return frame;
}

struct CommandRow {
    const char* name;
    PCPCommandCode command;
    // The events the phone answers with, for the command's call id.
    std::function<std::vector<dvsim::PhoneFrame>(std::uint32_t)> answer;
    // The byte SendCommand must return for the row's command.
    std::uint8_t result;
};
void PrintTo(const CommandRow& c, std::ostream* out) { *out << c.name; }

class PcpCommandResultTest : public PcpCommandTest, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(PcpCommandResultTest, ResultComesFromTheAnsweringEvent)
{
    const CommandRow& row = GetParam();
    // The phone answers with the call id read from the command, or 0 if the tag is absent. Here
    // that is 0x51 unless a row changes it.
    phone_.SetReply(pcpCode(row.command), [&row](const dvsim::PhoneFrame& command) {
        return row.answer(command.Number(dvsim::phonetag::kCallId).value_or(0));
    });
    // The reply is set before connecting, so the very first command already gets it.
    ConnectTo(*connection_);
    EXPECT_EQ(SendCommand(row.command, 0x51), row.result);
}

namespace ev = dvsim::phoneevent;
namespace tg = dvsim::phonetag;

INSTANTIATE_TEST_SUITE_P(
    Phone, PcpCommandResultTest,
    ::testing::Values(
        CommandRow{"EndCallEnded", PCPCommandCode::EndCall,
                   [](std::uint32_t id) {
                       // An ended event with reason 16 completes EndCall with result 0.
                       return std::vector{CallEvent(ev::kCallEnded, id, {dvsim::NumberTag(tg::kReason, 16)})};
                   },
                   0},
        CommandRow{"HoldEndedByThePhone", PCPCommandCode::HoldCall,
                   [](std::uint32_t id) {
                       // The same ended event with reason 17 completes HoldCall with 17.
                       return std::vector{CallEvent(ev::kCallEnded, id, {dvsim::NumberTag(tg::kReason, 17)})};
                   },
                   17},
        CommandRow{"ResumeOfACallThatEndsNormallyFails", PCPCommandCode::GoOffHold,
                   [](std::uint32_t id) {
                       // Ending with reason 0 still makes GoOffHold return 17.
                       return std::vector{CallEvent(ev::kCallEnded, id, {dvsim::NumberTag(tg::kReason, 0)})};
                   },
                   17},
        CommandRow{"AnswerWaitsPastRinging", PCPCommandCode::AnswerCall,
                   [](std::uint32_t id) {
                       // The state-5 event does not complete AnswerCall. The command waits on, and
                       // the later error event's reason 5 becomes the result.
                       return std::vector{CallEvent(ev::kCallState, id, {dvsim::NumberTag(tg::kCallState, 5)}),
                                          CallEvent(ev::kCallError, id, {dvsim::NumberTag(tg::kReason, 5)})};
                   },
                   5},
        CommandRow{"ParkCompletedByParkedState", PCPCommandCode::ParkCall,
                   [](std::uint32_t id) {
                       // State 10 completes ParkCall with 0. In the next row, an ended event with
                       // no reason gives 2.
                       return std::vector{CallEvent(ev::kCallState, id, {dvsim::NumberTag(tg::kCallState, 10)})};
                   },
                   0},
        CommandRow{"EndedWithoutReasonIsAnInternalError", PCPCommandCode::EndCall,
                   [](std::uint32_t id) { return std::vector{CallEvent(ev::kCallEnded, id, {})}; }, 2},
        CommandRow{"AnotherCallsEventCompletesNothing", PCPCommandCode::EndCall,
                   [](std::uint32_t id) {
                       // An event for call id 0x52 does not match the command's 0x51, so the
                       // command ends with 241.
                       return std::vector{CallEvent(ev::kCallEnded, id + 1, {dvsim::NumberTag(tg::kReason, 16)})};
                   },
                   241},
        CommandRow{"TransferWaitsForNothing", PCPCommandCode::TransferCall,
                   [](std::uint32_t) { return std::vector<dvsim::PhoneFrame>{}; }, 0}),
    [](const ::testing::TestParamInfo<CommandRow>& row) { return std::string(row.param.name); });

TEST_F(PcpCommandTest, SilentPhoneLeavesThePcSideTimeout)
{
    // In silent mode the phone receives commands but sends no events back.
    phone_.SetMode(dvsim::PhoneMode::Silent);
    ConnectTo(*connection_);
    EXPECT_EQ(SendCommand(PCPCommandCode::HoldCall, 0x51), pcpValue(PCPCommandResult::PcTimeout));
    // This confirms the command reached the phone, so the timeout above comes from the PC side
    // waiting.
    EXPECT_TRUE(phone_.Received().WaitForCode(dvsim::phonecmd::kHoldCall, kPatience));
}

TEST_F(PcpCommandTest, UnwrittenCommandIsNoConnection)
{
    // With no ConnectTo, a call command and a speed-dial request both return NoConnection.
    EXPECT_EQ(SendCommand(PCPCommandCode::HoldCall, 0x51), pcpValue(PCPCommandResult::NoConnection));
    EXPECT_EQ(SendCommand(PCPCommandCode::SpeedDialRequest, 0x52), pcpValue(PCPCommandResult::NoConnection));
}

TEST_F(PcpCommandTest, CompletingEventIsStillReported)
{
    // The completing event still goes to the callback target. Its reported call id is 81, which is
    // 0x51 in decimal.
    handler_->SetCallback(&target_);
    phone_.SetReply(dvsim::phonecmd::kEndCall, [](const dvsim::PhoneFrame& command) {
        return std::vector{
            CallEvent(ev::kCallEnded, command.Number(tg::kCallId).value_or(0), {dvsim::NumberTag(tg::kReason, 16)})};
    });
    ConnectTo(*connection_);
    EXPECT_EQ(SendCommand(PCPCommandCode::EndCall, 0x51), 0);
    // The report is waited for rather than read at once, so the check does not depend on when it
    // lands after SendCommand returns.
    ASSERT_TRUE(target_.WaitForCount(1));
    EXPECT_EQ(target_.Reports()[0], "CallEnded(81,16)");
    // The target is detached while target_ still exists, before the destructor closes the
    // connection.
    handler_->SetCallback(nullptr);
}

}  // namespace
