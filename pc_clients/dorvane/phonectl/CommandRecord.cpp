/*
 * Decides, per command code, whether its sender waits for a call event and which one, and settles
 * the waiting record when that event arrives. MakeRecord looks the code up in the outcome table:
 * an awaited event gives a CallCmdRecord, an awaited call state a CallStateRecord, and an unlisted
 * code a NoWaitRecord. Complete passes an event through the record's Matches, lets the first match
 * fix the result, and then releases the sender blocked in WaitForResult.
 */
#include "pc_clients/dorvane/phonectl/CommandRecord.h"

#include <array>

#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

enum class RecordKind : std::uint8_t { AwaitEvent, AwaitState };

// What completes each command that waits; every command not listed waits for nothing.
struct AwaitedOutcome {
    PCPCommandCode command;
    RecordKind kind;
    std::uint8_t awaited;  // the event code or the call state
    // A call end completes the command as the end's reason says, even "success": the end is
    // the command's own effect. Otherwise an end that says "success" still means failure.
    bool endIsTheEffect = false;
};

constexpr std::uint8_t event(PCPEventCode code) { return pcpCode(code); }
// These turn the protocol enums into the raw bytes that events carry, so table entries compare
// directly with received values.
constexpr std::uint8_t state(PCPCallState callState) { return pcpValue(callState); }

// MakeRecord searches this table in order: HoldCall, for instance, makes a state record awaiting
// OnHold, and EndCall makes an event record awaiting the call end.
constexpr std::array<AwaitedOutcome, 10> kAwaitedOutcomes = {{
    {PCPCommandCode::AnswerLine, RecordKind::AwaitEvent, event(PCPEventCode::NewOutgoingCall)},
    {PCPCommandCode::SeizeLine, RecordKind::AwaitEvent, event(PCPEventCode::NewOutgoingCall)},
    {PCPCommandCode::DialCall, RecordKind::AwaitEvent, event(PCPEventCode::NewOutgoingCall)},
    {PCPCommandCode::EndCall, RecordKind::AwaitEvent, event(PCPEventCode::CallHasEnded)},
    {PCPCommandCode::IgnoreCall, RecordKind::AwaitState, state(PCPCallState::Ignored), true},
    {PCPCommandCode::GoOffHold, RecordKind::AwaitState, state(PCPCallState::Active)},
    {PCPCommandCode::AnswerCall, RecordKind::AwaitState, state(PCPCallState::Active)},
    {PCPCommandCode::ConferenceCall, RecordKind::AwaitState, state(PCPCallState::Active)},
    {PCPCommandCode::HoldCall, RecordKind::AwaitState, state(PCPCallState::OnHold)},
    // The state event reports parked and transferred calls as zombies.
    {PCPCommandCode::ParkCall, RecordKind::AwaitState, state(PCPCallState::Zombie), true},
}};

}  // namespace

// The filtered code is kept, so CommandCode gives that value rather than the byte passed in.
CommandRecord::CommandRecord(std::uint8_t commandCode, std::uint32_t correlationId)
    : commandCode_(pcpCommandCodeValidate(commandCode)), correlationId_(correlationId)
{
}

std::uint8_t CommandRecord::WaitForResult(int timeoutMs)
{
    if (!NeedsWait()) {
        return pcpValue(PCPCommandResult::Success);
    }
    // Complete writes result_ before setting done_, so a woken sender reads the final value; after
    // a time-out the sender gets 241 and a later match changes nothing for it.
    return done_.Wait(timeoutMs) ? result_.load() : pcpValue(PCPCommandResult::PcTimeout);
}

bool CommandRecord::Complete(std::uint8_t eventCode, bool parametersValid, std::uint8_t reason, std::uint8_t callState)
{
    // False lets the caller offer the event to other records; a match returns true even when this
    // record was already completed.
    if (!Matches(eventCode, callState)) {
        return false;
    }
    if (!completed_.exchange(true)) {
        result_ = parametersValid ? Result(eventCode, reason, callState) : pcpValue(PCPCommandResult::InternalError);
        done_.Set();
    }
    return true;
}

CallCmdRecord::CallCmdRecord(std::uint8_t commandCode, std::uint32_t correlationId, std::uint8_t awaitedEvent)
    : CommandRecord(commandCode, correlationId), awaitedEvent_(awaitedEvent)
{
}

bool CallCmdRecord::Matches(std::uint8_t eventCode, std::uint8_t) const
{
    return eventCode == pcpCode(PCPEventCode::CallError) || eventCode == awaitedEvent_;
}

std::uint8_t CallCmdRecord::Result(std::uint8_t eventCode, std::uint8_t reason, std::uint8_t) const
{
    // DialCall answered by a call error with reason 5 gives 5; the new-outgoing-call event gives
    // 0.
    return eventCode == pcpCode(PCPEventCode::CallError) ? reason : pcpValue(PCPCommandResult::Success);
}

CallStateRecord::CallStateRecord(std::uint8_t commandCode, std::uint32_t correlationId, std::uint8_t awaitedState,
                                 bool endIsTheEffect)
    : CommandRecord(commandCode, correlationId), awaitedState_(awaitedState), endIsTheEffect_(endIsTheEffect)
{
}

bool CallStateRecord::Matches(std::uint8_t eventCode, std::uint8_t callState) const
{
    // A state update naming another state is ignored, while any call end or call error completes
    // the record.
    return (eventCode == pcpCode(PCPEventCode::CallStateUpdate) && callState == awaitedState_) ||
           eventCode == pcpCode(PCPEventCode::CallHasEnded) || eventCode == pcpCode(PCPEventCode::CallError);
}

std::uint8_t CallStateRecord::Result(std::uint8_t eventCode, std::uint8_t reason, std::uint8_t) const
{
    if (eventCode == pcpCode(PCPEventCode::CallStateUpdate)) {
        return pcpValue(PCPCommandResult::Success);
    }
    // A hold, answer, resume or conference of a call that ended has failed, whatever the end
    // says; an end without a failure of its own was the other side's doing.
    if (eventCode == pcpCode(PCPEventCode::CallHasEnded) && !endIsTheEffect_ &&
        reason == pcpValue(PCPCommandResult::Success)) {
        return pcpValue(PCPCommandResult::RemoteHangup);
    }
    return reason;
}

std::unique_ptr<CommandRecord> CmdRecordGenerator::MakeRecord(std::uint8_t commandCode, std::uint32_t correlationId,
                                                              bool& waits)
{
    const std::uint8_t code = pcpCommandCodeValidate(commandCode);
    waits = true;
    // The first entry for the filtered code decides the record type.
    for (const AwaitedOutcome& outcome : kAwaitedOutcomes) {
        if (pcpCode(outcome.command) != code) {
            continue;
        }
        if (outcome.kind == RecordKind::AwaitEvent) {
            return std::make_unique<CallCmdRecord>(code, correlationId, outcome.awaited);
        }
        return std::make_unique<CallStateRecord>(code, correlationId, outcome.awaited, outcome.endIsTheEffect);
    }
    // Reached only when no entry matched: WaitForResult will then return success at once.
    waits = false;
    return std::make_unique<NoWaitRecord>(code, correlationId);
}
