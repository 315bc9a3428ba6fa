/*
 * Defines the report messages that the command/event handler queues for a PhoneControlCallback.
 * PCPCallbackMsg holds only a reference to the target, so a message must run while that target
 * still exists; SetCallback queues the end message and destroys the executor before it changes the
 * target. Each subclass stores copies of its values and implements Execute from PCPEventMsg.
 */
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

#include "pc_clients/dorvane/phonectl/PCPEventMsg.h"

class PhoneControlCallback;

// The reports of the phone link, queued to "pcpCallbacks". Each holds the target it will call and
// copies of the values, and its Execute makes exactly one call on that target.
// Made on any thread; executed on "pcpCallbacks".

class PCPCallbackMsg : public PCPEventMsg {
protected:
    // Protected, so only the concrete reports are built. The reference is neither owned nor
    // copied.
    explicit PCPCallbackMsg(PhoneControlCallback& target) : target_(target) {}
    PhoneControlCallback& target_;
};

class PCPAuthResultsCBMsg : public PCPCallbackMsg {
public:
    // The address is taken by value and moved in; the handler turns a null address into the empty
    // text before it gets here.
    PCPAuthResultsCBMsg(PhoneControlCallback& target, std::string phoneAddress, std::uint8_t result);
    void Execute() override;

private:
    std::string phoneAddress_;
    std::uint8_t result_;
};

class PCPShutdownCBMsg : public PCPCallbackMsg {
public:
    // The source byte is stored and passed on unchanged.
    PCPShutdownCBMsg(PhoneControlCallback& target, std::uint8_t source) : PCPCallbackMsg(target), source_(source) {}
    void Execute() override;

private:
    std::uint8_t source_;
};

// The values of a call as NewCall reports it.
struct PCPNewCallReport {
    std::uint32_t callId = 0;
    std::string appearance;
    std::string callerIdName;
    std::string number;
    std::string dialledNumber;
    std::uint8_t direction = 0;
    // Defaults to true, unlike intercom, so a report that never sets it names a physical key.
    bool physicalPFK = true;
    bool intercom = false;
    std::uint8_t callState = 0;
    std::int64_t mark = 0;  // the boot clock's mark of the call's start
};

class PCPCreateCallCBMsg : public PCPCallbackMsg {
public:
    // The whole report is taken by value and moved in, so a caller passing a temporary copies no
    // texts.
    PCPCreateCallCBMsg(PhoneControlCallback& target, PCPNewCallReport call)
        : PCPCallbackMsg(target), call_(std::move(call))
    {
    }
    void Execute() override;

private:
    PCPNewCallReport call_;
};

class PCPCallEndedCBMsg : public PCPCallbackMsg {
public:
    PCPCallEndedCBMsg(PhoneControlCallback& target, std::uint32_t callId, std::uint8_t reason)
        : PCPCallbackMsg(target), callId_(callId), reason_(reason)
    {
    }
    void Execute() override;

private:
    std::uint32_t callId_;
    // ReportLocalHangup puts the LocalHangup result here; events put the phone's reason.
    std::uint8_t reason_;
};

class PCPCallerIDUpdateCBMsg : public PCPCallbackMsg {
public:
    // The parameter order is id, appearance, number, name: the name comes last, while
    // PCPNewCallReport puts the name before the number.
    PCPCallerIDUpdateCBMsg(PhoneControlCallback& target, std::uint32_t callId, std::string appearance,
                           std::string number, std::string callerIdName);
    void Execute() override;

private:
    std::uint32_t callId_;
    std::string appearance_;
    std::string number_;
    std::string callerIdName_;
};

class PCPCallStateUpdateCBMsg : public PCPCallbackMsg {
public:
    PCPCallStateUpdateCBMsg(PhoneControlCallback& target, std::uint32_t callId, std::string appearance,
                            std::uint8_t callState, std::int64_t mark);
    void Execute() override;

private:
    std::uint32_t callId_;
    std::string appearance_;
    std::uint8_t callState_;
    std::int64_t mark_;
};

class PCPVoiceMessagesUpdateCBMsg : public PCPCallbackMsg {
public:
    PCPVoiceMessagesUpdateCBMsg(PhoneControlCallback& target, std::string appearance, std::uint32_t total,
                                std::uint32_t newMessages);
    void Execute() override;

private:
    std::string appearance_;
    std::uint32_t total_;
    // The count of new messages; it is stored next to total_ without being checked against it.
    std::uint32_t new_;
};

class PCPEndCallbacksMsg : public PCPCallbackMsg {
public:
    // Carries only the target; its Execute calls CallbacksComplete.
    explicit PCPEndCallbacksMsg(PhoneControlCallback& target) : PCPCallbackMsg(target) {}
    void Execute() override;
};

class PCPTimeCBMsg : public PCPCallbackMsg {
public:
    // The value is stored as given, with no conversion.
    PCPTimeCBMsg(PhoneControlCallback& target, std::time_t phoneTime) : PCPCallbackMsg(target), time_(phoneTime) {}
    void Execute() override;

private:
    std::time_t time_;
};
