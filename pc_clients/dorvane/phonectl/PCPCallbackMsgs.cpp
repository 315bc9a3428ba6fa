/*
 * Runs each queued phone-link report by passing its stored copies to the one matching
 * PhoneControlCallback method. Texts are handed over as c_str pointers into the message's own
 * members, so they stay valid only while the message lives, and a target that keeps them must copy
 * them. The constructors take their texts by value and move them into the members.
 */
#include "pc_clients/dorvane/phonectl/PCPCallbackMsgs.h"

#include <utility>

#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"

PCPAuthResultsCBMsg::PCPAuthResultsCBMsg(PhoneControlCallback& target, std::string phoneAddress, std::uint8_t result)
    : PCPCallbackMsg(target), phoneAddress_(std::move(phoneAddress)), result_(result)
{
}

void PCPAuthResultsCBMsg::Execute() { target_.AuthResults(phoneAddress_.c_str(), result_); }

void PCPShutdownCBMsg::Execute() { target_.Shutdown(source_); }

void PCPCreateCallCBMsg::Execute()
{
    // The argument order differs from PCPNewCallReport's field order: physicalPFK and intercom
    // come before direction, and the mark goes last.
    target_.NewCall(call_.callId, call_.appearance.c_str(), call_.callerIdName.c_str(), call_.number.c_str(),
                    call_.dialledNumber.c_str(), call_.physicalPFK, call_.intercom, call_.direction, call_.callState,
                    call_.mark);
}

void PCPCallEndedCBMsg::Execute() { target_.CallEnded(callId_, reason_); }

PCPCallerIDUpdateCBMsg::PCPCallerIDUpdateCBMsg(PhoneControlCallback& target, std::uint32_t callId,
                                               std::string appearance, std::string number, std::string callerIdName)
    : PCPCallbackMsg(target),
      callId_(callId),
      appearance_(std::move(appearance)),
      number_(std::move(number)),
      callerIdName_(std::move(callerIdName))
{
}

void PCPCallerIDUpdateCBMsg::Execute()
{
    // CallerIDUpdate takes the appearance before the call id, unlike the constructor, which takes
    // the id first; the number precedes the name in both.
    target_.CallerIDUpdate(appearance_.c_str(), callId_, number_.c_str(), callerIdName_.c_str());
}

PCPCallStateUpdateCBMsg::PCPCallStateUpdateCBMsg(PhoneControlCallback& target, std::uint32_t callId,
                                                 std::string appearance, std::uint8_t callState, std::int64_t mark)
    : PCPCallbackMsg(target), callId_(callId), appearance_(std::move(appearance)), callState_(callState), mark_(mark)
{
}

// The mark is passed on unchanged; nothing here converts or checks it.
void PCPCallStateUpdateCBMsg::Execute() { target_.CallStateUpdate(callId_, appearance_.c_str(), callState_, mark_); }

PCPVoiceMessagesUpdateCBMsg::PCPVoiceMessagesUpdateCBMsg(PhoneControlCallback& target, std::string appearance,
                                                         std::uint32_t total, std::uint32_t newMessages)
    : PCPCallbackMsg(target), appearance_(std::move(appearance)), total_(total), new_(newMessages)
{
}

void PCPVoiceMessagesUpdateCBMsg::Execute() { target_.VoiceMessagesUpdate(appearance_.c_str(), total_, new_); }

// Carries no data. SetCallback queues it last for an outgoing target, so it is the final call that
// target receives.
void PCPEndCallbacksMsg::Execute() { target_.CallbacksComplete(); }

// The phone's time value goes to the target as stored, with no conversion to local time.
void PCPTimeCBMsg::Execute() { target_.TimeUpdate(time_); }
