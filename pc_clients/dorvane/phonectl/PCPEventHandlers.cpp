// The call-event handlers of PCPCmdEventHandler and their dispatch.
#include <array>
#include <ctime>
#include <string>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCmdEventHandler.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTagValues.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kLogSource = "PCP";
// What a call-end or call-error event without a reason tag carries.
constexpr std::uint8_t kNoReason = pcpValue(PCPCommandResult::UnrecognizedResponse);
// A call-state event without a state tag.
constexpr std::uint8_t kNoCallState = kPcpUnknownCode;

// The tags of one event as every handler reads them: by id, a later tag replacing an earlier one.
class EventTags {
public:
    // Only a reference is kept, so an EventTags must not outlive the frame whose tags it reads.
    explicit EventTags(const TagPtrVec& tags) : tags_(tags) {}

    // Scans every tag and keeps the last match. If call id tags carry 5 and then 9, Find returns
    // the tag with 9.
    const PCPTag* Find(PCPTagId id) const
    {
        const PCPTag* found = nullptr;
        for (const TagPtr& tag : tags_) {
            if (tag->Id() == pcpTag(id)) {
                found = tag.get();
            }
        }
        return found;
    }
    bool Has(PCPTagId id) const { return Find(id) != nullptr; }
    std::string Text(PCPTagId id) const
    {
        const PCPTag* tag = Find(id);
        return tag != nullptr ? tag->AsString() : std::string();
    }
    // A missing number gives absent, which is 0 by default; isValidCallId rejects 0, so a missing
    // call id makes an event invalid.
    std::uint32_t Number(PCPTagId id, std::uint32_t absent = 0) const
    {
        const PCPTag* tag = Find(id);
        return tag != nullptr ? tag->AsULong() : absent;
    }
    // The caller chooses the value of a missing flag, which hides whether the tag was there;
    // CallTags records presence separately for that reason.
    bool Flag(PCPTagId id, bool absent) const
    {
        const PCPTag* tag = Find(id);
        return tag != nullptr ? tag->AsBool() : absent;
    }

private:
    const TagPtrVec& tags_;
};

// 0 and 0x7fffffff are never the phone's call ids.
bool isValidCallId(std::uint32_t callId) { return callId != 0 && callId != 0x7fffffffu; }

// Parked and transferred calls are gone from this phone: they are reported as zombies.
std::uint8_t reportedCallState(std::uint8_t state)
{
    // Any state other than parked or transferred passes through unchanged.
    return state == pcpValue(PCPCallState::Parked) || state == pcpValue(PCPCallState::Transferred)
               ? pcpValue(PCPCallState::Zombie)
               : state;
}

// These words only fill the log messages below.
const char* presentWord(bool present) { return present ? "present" : "NOT present"; }
const char* callIdWord(std::uint32_t callId) { return isValidCallId(callId) ? "ok" : "incorrect"; }
const char* appearanceWord(const std::string& appearance) { return appearance.empty() ? "NOT there" : "ok"; }

// The values that the call-creating events share.
struct CallTags {
    // The report that the call-creating handlers fill in further and then move into Report.
    PCPNewCallReport call;
    bool hasPhysicalPFK = false;
    bool hasIntercom = false;

    // physicalPFK defaults to true and intercom to false when their tags are missing. That absence
    // only causes a warning, not a rejection.
    explicit CallTags(const EventTags& tags)
        : hasPhysicalPFK(tags.Has(PCPTagId::PhysicalPFK)), hasIntercom(tags.Has(PCPTagId::Intercom))
    {
        call.appearance = tags.Text(PCPTagId::AppearanceName);
        call.callId = tags.Number(PCPTagId::CallId);
        call.callerIdName = tags.Text(PCPTagId::CallerIdName);
        call.physicalPFK = tags.Flag(PCPTagId::PhysicalPFK, true);
        call.intercom = tags.Flag(PCPTagId::Intercom, false);
    }
    // Only the appearance and the call id decide validity.
    bool Valid() const { return !call.appearance.empty() && isValidCallId(call.callId); }
};

// The call id and reason of a call-end or call-error event.
struct EndTags {
    std::uint32_t callId;
    std::uint8_t reason;

    // A missing reason tag gives kNoReason. A present tag that pcpCommandResultOf maps to that
    // same value is treated as missing too.
    explicit EndTags(const EventTags& tags)
        : callId(tags.Number(PCPTagId::CallId)),
          reason(tags.Has(PCPTagId::Reason) ? pcpCommandResultOf(tags.Number(PCPTagId::Reason)) : kNoReason)
    {
    }
    // Both a valid call id and a reason other than kNoReason are needed.
    bool Valid() const { return isValidCallId(callId) && reason != kNoReason; }
};

}  // namespace

// One table row: the event code, the handler name used in logs, the fewest tags accepted and the
// member function to call.
struct PCPCmdEventHandler::EventHandler {
    PCPEventCode code;
    const char* name;
    std::size_t minimumTags;
    void (PCPCmdEventHandler::*handle)(const CommandBuffer&);
};

// A linear search of a constant nine-row table. Any code without a row gives null.
const PCPCmdEventHandler::EventHandler* PCPCmdEventHandler::FindEventHandler(std::uint8_t eventCode)
{
    static constexpr std::array<EventHandler, 9> kHandlers = {{
        {PCPEventCode::NewIncomingCall, "HandleNewInboundCall", 4, &PCPCmdEventHandler::HandleNewInboundCall},
        {PCPEventCode::NewOutgoingCall, "HandleNewOutboundCall", 4, &PCPCmdEventHandler::HandleNewOutboundCall},
        {PCPEventCode::CallSync, "HandleCallSyncInfo", 5, &PCPCmdEventHandler::HandleCallSyncInfo},
        {PCPEventCode::CallStateUpdate, "HandleCallStateUpdate", 3, &PCPCmdEventHandler::HandleCallStateUpdate},
        {PCPEventCode::CallHasEnded, "HandleCallHasEnded", 2, &PCPCmdEventHandler::HandleCallHasEnded},
        {PCPEventCode::CallError, "HandleCallError", 2, &PCPCmdEventHandler::HandleCallError},
        {PCPEventCode::CallerIdUpdate, "HandleCallerIdUpdate", 2, &PCPCmdEventHandler::HandleCallerIdUpdate},
        {PCPEventCode::MessagesNotification, "HandleVoiceMessagesUpdate", 3,
         &PCPCmdEventHandler::HandleVoiceMessagesUpdate},
        {PCPEventCode::Time, "HandleTime", 1, &PCPCmdEventHandler::HandleTime},
    }};
    for (const EventHandler& handler : kHandlers) {
        if (pcpCode(handler.code) == eventCode) {
            return &handler;
        }
    }
    return nullptr;
}

// Every path returns true; the outcome is reported through handled and error. A null frame and a
// code without a handler leave handled false. Too few tags leaves handled true, but no handler
// runs, so no command is completed.
bool PCPCmdEventHandler::ProcessEvent(std::unique_ptr<CommandBuffer> frame, bool& handled, std::string& error)
{
    if (!frame) {
        handled = false;
        error = "NULL event ptr";
        return true;
    }
    handled = true;
    error.clear();
    const std::uint8_t code = pcpEventCodeValidate(frame->Code());
    // A failed extraction does not stop the event: its handler works with the tags read before.
    bool extracted = false;
    // The extraction result is not checked here.
    frame->ExtractTags(extracted);
    // Call ids are reported before the handler lookup, so events that have no handler, or too few
    // tags, still report their ids.
    TellCallIdsSeen(*frame);
    const EventHandler* handler = FindEventHandler(code);
    if (handler == nullptr) {
        handled = false;
        return true;
    }
    // The count includes every tag, even duplicates and tags that this event does not use. Each
    // handler therefore still checks for the tags it needs.
    if (frame->Tags().size() < handler->minimumTags) {
        log_.Error(kLogSource, "PCP Event Handler: %s() failed -- too few tags[%d of %zu minimum]\n", handler->name,
                   static_cast<int>(frame->Tags().size()), handler->minimumTags);
        return true;
    }
    (this->*handler->handle)(*frame);
    return true;
}

// Does nothing when no listener is set. It reports each call id, transfer destination id and
// conference id tag in frame order, duplicates included.
void PCPCmdEventHandler::TellCallIdsSeen(const CommandBuffer& frame)
{
    if (callIdsSeen_ == nullptr) {
        return;
    }
    for (const TagPtr& tag : frame.Tags()) {
        const std::uint8_t id = tag->Id();
        if (id == pcpTag(PCPTagId::CallId) || id == pcpTag(PCPTagId::TransferDestinationCallId) ||
            id == pcpTag(PCPTagId::ConferenceCallId)) {
            callIdsSeen_->CallIdSeen(tag->AsULong());
        }
    }
}

void PCPCmdEventHandler::HandleNewInboundCall(const CommandBuffer& frame)
{
    HandleNewCall(frame, "HandleNewInboundCall", pcpValue(PCPCallDirection::Inbound));
}

void PCPCmdEventHandler::HandleNewOutboundCall(const CommandBuffer& frame)
{
    HandleNewCall(frame, "HandleNewOutboundCall", pcpValue(PCPCallDirection::Outbound));
}

// The state is Ringing for an incoming call and Created for an outgoing one. CompleteCommand runs
// before the validity check, so a waiting command learns of an invalid event as well. Only a valid
// event produces a create-call report.
void PCPCmdEventHandler::HandleNewCall(const CommandBuffer& frame, const char* handlerName, std::uint8_t direction)
{
    const EventTags tags(frame.Tags());
    CallTags read(tags);
    const bool inbound = direction == pcpValue(PCPCallDirection::Inbound);
    // An incoming call carries the other party's number, an outgoing one the number dialled.
    if (inbound) {
        read.call.number = tags.Text(PCPTagId::Number);
    } else {
        read.call.dialledNumber = tags.Text(PCPTagId::DialledNumber);
    }
    read.call.direction = direction;
    read.call.callState = pcpValue(inbound ? PCPCallState::Ringing : PCPCallState::Created);
    // A new call's age counts from the moment its frame arrived.
    read.call.mark = frame.ReceiveMark();

    const bool valid = read.Valid();
    CompleteCommand(read.call.callId, frame.Code(), valid, pcpValue(PCPCommandResult::Success), read.call.callState);
    if (!valid) {
        log_.Error(kLogSource,
                   "PCP Event Handler %s(): parameter missing -- appearance[%s], call ID[%s] physical PFK[%s] "
                   "intercom[%s]\n",
                   handlerName, appearanceWord(read.call.appearance), callIdWord(read.call.callId),
                   presentWord(read.hasPhysicalPFK), presentWord(read.hasIntercom));
        return;
    }
    if (!read.hasPhysicalPFK || !read.hasIntercom) {
        log_.Warn(kLogSource, "PCP Event Handler %s(): parameter warning -- physicalPFK %s -- intercom %s\n",
                  handlerName, presentWord(read.hasPhysicalPFK), presentWord(read.hasIntercom));
    }
    Report<PCPCreateCallCBMsg>(std::move(read.call));
}

// Unlike a new call, a sync completes no command. The direction is inferred: a non-empty dialled
// number means outgoing, otherwise incoming. A missing state counts as a zombie.
void PCPCmdEventHandler::HandleCallSyncInfo(const CommandBuffer& frame)
{
    const EventTags tags(frame.Tags());
    CallTags read(tags);
    const bool hasState = tags.Has(PCPTagId::CallState);
    const bool hasAge = tags.Has(PCPTagId::CallAge);
    read.call.number = tags.Text(PCPTagId::Number);
    read.call.dialledNumber = tags.Text(PCPTagId::DialledNumber);
    read.call.direction =
        pcpValue(read.call.dialledNumber.empty() ? PCPCallDirection::Inbound : PCPCallDirection::Outbound);
    read.call.callState =
        reportedCallState(hasState ? pcpCallStateOf(tags.Number(PCPTagId::CallState)) : pcpValue(PCPCallState::Zombie));
    // The call began its age ago; without an age it counts from its arrival, as a new call does.
    read.call.mark = frame.ReceiveMark() - (hasAge ? std::int64_t{tags.Number(PCPTagId::CallAge)} : 0);

    if (!read.Valid()) {
        log_.Error(kLogSource,
                   "PCP Event Handler HandleCallSyncInfo(): parameter missing -- appearance[%s], call ID[%s] physical "
                   "PFK[%s] intercom[%s]\n",
                   appearanceWord(read.call.appearance), callIdWord(read.call.callId), presentWord(read.hasPhysicalPFK),
                   presentWord(read.hasIntercom));
        return;
    }
    // The warning also lists whether the state and age tags were present, although their absence
    // alone does not trigger it.
    if (!read.hasPhysicalPFK || !read.hasIntercom) {
        log_.Warn(kLogSource,
                  "PCP Event Handler HandleCallSyncInfo(): parameter warning -- physicalPFK %s -- intercom %s -- call "
                  "state %s time %s \n",
                  presentWord(read.hasPhysicalPFK), presentWord(read.hasIntercom), presentWord(hasState),
                  presentWord(hasAge));
    }
    Report<PCPCreateCallCBMsg>(std::move(read.call));
}

// The state tag is required here, along with the appearance and a valid call id. Parked and
// transferred are mapped to zombie before both the command completion and the report.
void PCPCmdEventHandler::HandleCallStateUpdate(const CommandBuffer& frame)
{
    const EventTags tags(frame.Tags());
    const std::string appearance = tags.Text(PCPTagId::AppearanceName);
    const std::uint32_t callId = tags.Number(PCPTagId::CallId);
    const bool hasState = tags.Has(PCPTagId::CallState);
    const std::uint8_t state =
        reportedCallState(hasState ? pcpCallStateOf(tags.Number(PCPTagId::CallState)) : kNoCallState);

    const bool valid = !appearance.empty() && isValidCallId(callId) && hasState;
    // The command is completed whether the event is valid or not, with a success result and the
    // reported state.
    CompleteCommand(callId, frame.Code(), valid, pcpValue(PCPCommandResult::Success), state);
    if (!valid) {
        log_.Error(kLogSource,
                   "PCP Event Handler HandleCallStateUpdate(): parameter missing -- appearance[%s], call ID[%s] call "
                   "state[%s]\n",
                   appearanceWord(appearance), callIdWord(callId), hasState ? "ok" : "NOT present");
        return;
    }
    Report<PCPCallStateUpdateCBMsg>(callId, appearance, state, frame.ReceiveMark());
}

// The command is completed with the event's reason and a zombie state whether or not the event is
// valid; the call-ended report follows only when it is valid.
void PCPCmdEventHandler::HandleCallHasEnded(const CommandBuffer& frame)
{
    const EndTags read(EventTags(frame.Tags()));
    CompleteCommand(read.callId, frame.Code(), read.Valid(), read.reason, pcpValue(PCPCallState::Zombie));
    if (!read.Valid()) {
        log_.Error(kLogSource, "PCP Event Handler HandleCallHasEnded(): parameter missing -- call ID[%s] reason[%s]\n",
                   callIdWord(read.callId), commandResultName(read.reason));
        return;
    }
    Report<PCPCallEndedCBMsg>(read.callId, read.reason);
}

// Completes the waiting command with the error's reason and a zombie state, and logs an invalid
// event; no report is made in either case.
void PCPCmdEventHandler::HandleCallError(const CommandBuffer& frame)
{
    const EndTags read(EventTags(frame.Tags()));
    CompleteCommand(read.callId, frame.Code(), read.Valid(), read.reason, pcpValue(PCPCallState::Zombie));
    if (!read.Valid()) {
        log_.Error(kLogSource,
                   "PCP Event Handler HandleCallError(): parameter missing -- call ID[%s] error reason[%s]\n",
                   callIdWord(read.callId), commandResultName(read.reason));
    }
}

// Only the call id is required. A missing appearance, number or caller name is passed on as an
// empty string.
void PCPCmdEventHandler::HandleCallerIdUpdate(const CommandBuffer& frame)
{
    const EventTags tags(frame.Tags());
    const std::uint32_t callId = tags.Number(PCPTagId::CallId);
    const std::string appearance = tags.Text(PCPTagId::AppearanceName);
    if (!isValidCallId(callId)) {
        log_.Error(kLogSource,
                   "PCP Event Handler HandleCallerIdUpdate(): parameter missing -- call ID[%s] appearance[%s]\n",
                   callIdWord(callId), presentWord(!appearance.empty()));
        return;
    }
    Report<PCPCallerIDUpdateCBMsg>(callId, appearance, tags.Text(PCPTagId::Number), tags.Text(PCPTagId::CallerIdName));
}

// All three tags are required; a count is never defaulted.
void PCPCmdEventHandler::HandleVoiceMessagesUpdate(const CommandBuffer& frame)
{
    const EventTags tags(frame.Tags());
    const std::string appearance = tags.Text(PCPTagId::AppearanceName);
    const bool hasTotal = tags.Has(PCPTagId::TotalVoiceMessages);
    const bool hasNew = tags.Has(PCPTagId::NewVoiceMessages);
    if (appearance.empty() || !hasTotal || !hasNew) {
        // The words after "total msg" and "new msg" tell of the new and the total count, in that order.
        log_.Error(kLogSource,
                   "PCP Event Handler HandleVoiceMsgUpdate(): parameter missing -- appearance[%s] -- total msg[%s} -- "
                   "new msg[%s]\n",
                   presentWord(!appearance.empty()), presentWord(hasNew), presentWord(hasTotal));
        return;
    }
    Report<PCPVoiceMessagesUpdateCBMsg>(appearance, tags.Number(PCPTagId::TotalVoiceMessages),
                                        tags.Number(PCPTagId::NewVoiceMessages));
}

void PCPCmdEventHandler::HandleTime(const CommandBuffer& frame)
{
    const EventTags tags(frame.Tags());
    if (!tags.Has(PCPTagId::PhoneTime)) {
        log_.Error(kLogSource, "PCP Event Handler HandleTime(): parameter missing -- time[%s]\n", presentWord(false));
        return;
    }
    // The tag's unsigned 32-bit value is cast to time_t without any conversion.
    Report<PCPTimeCBMsg>(static_cast<std::time_t>(tags.Number(PCPTagId::PhoneTime)));
}
