// What completes each command, with what result, and how a sender's wait ends.
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/dorvane/phonectl/CommandRecord.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

// Enum-to-byte helpers, constexpr so that they can fill the constant tables below.
constexpr std::uint8_t Cmd(PCPCommandCode code) { return pcpCode(code); }
constexpr std::uint8_t Ev(PCPEventCode code) { return pcpCode(code); }
constexpr std::uint8_t State(PCPCallState state) { return pcpValue(state); }
constexpr std::uint8_t kRemoteHangup = pcpValue(PCPCommandResult::RemoteHangup);
constexpr std::uint8_t kInvalidCallState = pcpValue(PCPCommandResult::InvalidCallState);

// The third argument to MakeRecord receives whether the record needs a wait. Only the ten call
// commands listed first wait; the others, and the unlisted codes 0x30 and 0x80, do not.
TEST(CommandRecordTest, OnlyCallCommandsWait)
{
    const struct {
        std::uint8_t code;
        bool waits;
    } cases[] = {
        {Cmd(PCPCommandCode::AnswerLine), true},
        {Cmd(PCPCommandCode::SeizeLine), true},
        {Cmd(PCPCommandCode::DialCall), true},
        {Cmd(PCPCommandCode::EndCall), true},
        {Cmd(PCPCommandCode::IgnoreCall), true},
        {Cmd(PCPCommandCode::GoOffHold), true},
        {Cmd(PCPCommandCode::AnswerCall), true},
        {Cmd(PCPCommandCode::ConferenceCall), true},
        {Cmd(PCPCommandCode::HoldCall), true},
        {Cmd(PCPCommandCode::ParkCall), true},
        {Cmd(PCPCommandCode::AuthenticationResponse), false},
        {Cmd(PCPCommandCode::SpeedDialRequest), false},
        {Cmd(PCPCommandCode::TransferCall), false},
        {Cmd(PCPCommandCode::LoginToQueue), false},
        {Cmd(PCPCommandCode::LogoutOfQueue), false},
        {Cmd(PCPCommandCode::StartRecordCall), false},
        {Cmd(PCPCommandCode::StopRecordCall), false},
        {Cmd(PCPCommandCode::Ping), false},
        {Cmd(PCPCommandCode::NoOperation), false},
        {0x30, false},
        {0x80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pcpCommandName(c.code));
        // Starts as the opposite of the expected answer, so the next check proves MakeRecord wrote
        // the flag rather than leaving it as it was.
        bool waits = !c.waits;
        const auto record = CmdRecordGenerator::MakeRecord(c.code, 9, waits);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(record->NeedsWait(), c.waits);
        EXPECT_EQ(record->CorrelationId(), 9u);
        // The record keeps the validated code, so an invalid input comes back as whatever
        // pcpCommandCodeValidate returns for it.
        EXPECT_EQ(record->CommandCode(), pcpCommandCodeValidate(c.code));
    }
}

// Complete takes the event, whether the reason is valid, the reason and the call state, and
// returns whether that event completes the command. Ending a call succeeds whatever the reason.
// CallError gives its reason as the result. A reason flagged invalid gives 2 whatever the reason
// byte holds. Speed dial completes on any event.
TEST(CommandRecordTest, EventsCompleteTheirCommandsWithTheirResults)
{
    const struct {
        const char* what;
        PCPCommandCode command;
        std::uint8_t event;
        std::uint8_t state;
        std::uint8_t reason;
        bool valid;
        bool matches;
        std::uint8_t result;
    } cases[] = {
        {"end call ended, any reason", PCPCommandCode::EndCall, Ev(PCPEventCode::CallHasEnded), 9, kRemoteHangup, true,
         true, 0},
        {"end call refused", PCPCommandCode::EndCall, Ev(PCPEventCode::CallError), 9, kInvalidCallState, true, true,
         kInvalidCallState},
        {"end call, state event", PCPCommandCode::EndCall, Ev(PCPEventCode::CallStateUpdate), 2, 0, true, false, 0},
        {"dial reported outgoing", PCPCommandCode::DialCall, Ev(PCPEventCode::NewOutgoingCall), 0, 0, true, true, 0},
        {"dial, incoming call", PCPCommandCode::DialCall, Ev(PCPEventCode::NewIncomingCall), 5, 0, true, false, 0},
        {"answer, still ringing", PCPCommandCode::AnswerCall, Ev(PCPEventCode::CallStateUpdate),
         State(PCPCallState::Ringing), 0, true, false, 0},
        {"answer, active", PCPCommandCode::AnswerCall, Ev(PCPEventCode::CallStateUpdate), State(PCPCallState::Active),
         0, true, true, 0},
        {"hold, the call ended", PCPCommandCode::HoldCall, Ev(PCPEventCode::CallHasEnded), 9, kRemoteHangup, true, true,
         kRemoteHangup},
        {"hold, on hold", PCPCommandCode::HoldCall, Ev(PCPEventCode::CallStateUpdate), State(PCPCallState::OnHold), 0,
         true, true, 0},
        {"park, gone", PCPCommandCode::ParkCall, Ev(PCPEventCode::CallStateUpdate), State(PCPCallState::Zombie), 0,
         true, true, 0},
        {"ignore, ignored", PCPCommandCode::IgnoreCall, Ev(PCPEventCode::CallStateUpdate), State(PCPCallState::Ignored),
         0, true, true, 0},
        {"conference, active", PCPCommandCode::ConferenceCall, Ev(PCPEventCode::CallStateUpdate),
         State(PCPCallState::Active), 0, true, true, 0},
        {"call error without reason", PCPCommandCode::HoldCall, Ev(PCPEventCode::CallError), 9, 254, false, true, 2},
        {"end without reason", PCPCommandCode::EndCall, Ev(PCPEventCode::CallHasEnded), 9, 254, false, true, 2},
        {"speed dial takes anything", PCPCommandCode::SpeedDialRequest, Ev(PCPEventCode::Time), 0, 7, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool waits = false;
        const auto record = CmdRecordGenerator::MakeRecord(pcpCode(c.command), 5, waits);
        EXPECT_EQ(record->Complete(c.event, c.valid, c.reason, c.state), c.matches);
        if (c.matches) {
            EXPECT_EQ(record->WaitForResult(), c.result);
        } else {
            // An event that does not match leaves the record pending, so a short wait ends with
            // the PC-side timeout result.
            EXPECT_EQ(record->WaitForResult(1), pcpValue(PCPCommandResult::PcTimeout));
        }
    }
}

// A CallHasEnded event completes every command listed here. Commands that did not ask for the end
// fail: reason 0 becomes RemoteHangup, and any other reason passes through. EndCall succeeds even
// after LocalHangup; Park and Ignore succeed on reason 0 but pass SipError through.
TEST(CommandRecordTest, CallEndFailsTheCommandsWhoseEffectIsNotTheEnd)
{
    constexpr std::uint8_t kEnded = Ev(PCPEventCode::CallHasEnded);
    constexpr std::uint8_t kLocalHangup = pcpValue(PCPCommandResult::LocalHangup);
    constexpr std::uint8_t kSipError = pcpValue(PCPCommandResult::SipError);
    const struct {
        PCPCommandCode command;
        std::uint8_t reason;
        std::uint8_t result;
    } cases[] = {
        // The call ended while the command waited: it did not happen.
        {PCPCommandCode::HoldCall, 0, kRemoteHangup},
        {PCPCommandCode::AnswerCall, 0, kRemoteHangup},
        {PCPCommandCode::GoOffHold, 0, kRemoteHangup},
        {PCPCommandCode::ConferenceCall, 0, kRemoteHangup},
        {PCPCommandCode::HoldCall, kLocalHangup, kLocalHangup},
        {PCPCommandCode::AnswerCall, kSipError, kSipError},
        // The end is what the command asked for.
        {PCPCommandCode::EndCall, 0, 0},
        {PCPCommandCode::EndCall, kLocalHangup, 0},
        {PCPCommandCode::ParkCall, 0, 0},
        {PCPCommandCode::IgnoreCall, 0, 0},
        {PCPCommandCode::ParkCall, kSipError, kSipError},
        // Transfer and voice mail wait for nothing: their end cannot turn them into a failure.
        {PCPCommandCode::TransferCall, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << pcpCommandName(pcpCode(c.command)) << ", end reason " << int(c.reason));
        bool waits = false;
        const auto record = CmdRecordGenerator::MakeRecord(pcpCode(c.command), 5, waits);
        // Every row completes, including TransferCall, which waits for nothing.
        EXPECT_TRUE(record->Complete(kEnded, true, c.reason, State(PCPCallState::Zombie)));
        EXPECT_EQ(record->WaitForResult(), c.result);
    }
}

// Later events still match and return true, but only the first one sets the result, so the hang-up
// wins over the later error and the on-hold state.
TEST(CommandRecordTest, FirstCompletingEventWins)
{
    bool waits = false;
    const auto record = CmdRecordGenerator::MakeRecord(Cmd(PCPCommandCode::HoldCall), 5, waits);
    EXPECT_TRUE(record->Complete(Ev(PCPEventCode::CallHasEnded), true, kRemoteHangup, 9));
    EXPECT_TRUE(record->Complete(Ev(PCPEventCode::CallError), true, kInvalidCallState, 9));
    EXPECT_TRUE(record->Complete(Ev(PCPEventCode::CallStateUpdate), true, 0, State(PCPCallState::OnHold)));
    EXPECT_EQ(record->WaitForResult(), kRemoteHangup);
}

TEST(CommandRecordTest, WaitEndsWithPcSideTimeoutWhenNothingCompletes)
{
    bool waits = false;
    const auto record = CmdRecordGenerator::MakeRecord(Cmd(PCPCommandCode::AnswerCall), 5, waits);
    // Nothing calls Complete, so the wait ends at its 20 limit with the PC-side timeout result.
    EXPECT_EQ(record->WaitForResult(20), pcpValue(PCPCommandResult::PcTimeout));
}

TEST(CommandRecordTest, CommandThatWaitsForNothingSucceedsAtOnce)
{
    // Starts as true so the test shows that MakeRecord clears it for a command that does not wait;
    // WaitForResult then gives Success without any Complete call.
    bool waits = true;
    const auto record = CmdRecordGenerator::MakeRecord(Cmd(PCPCommandCode::StartRecordCall), 5, waits);
    // With the product's 15-second wait this returns at once.
    EXPECT_EQ(record->WaitForResult(), pcpValue(PCPCommandResult::Success));
}

}  // namespace
