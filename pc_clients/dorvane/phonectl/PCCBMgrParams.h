#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// The window messages by which the phone link's reports reach the windows, and the records
// that carry each report's data (copies: texts are never referenced). A record is made on the
// link's callback thread, stored by PhoneControlCBMgr, and owned by the window's thread once
// taken.

enum class PCCBMessage : std::uint32_t {
    AuthResults = 0x8030,  // login window only
    Shutdown = 0x8031,
    NewCall = 0x8032,
    CallEnded = 0x8033,
    CallerIDUpdate = 0x8034,
    CallStateUpdate = 0x8035,
    VoiceMessagesUpdate = 0x8036,
    TimeUpdate = 0x8037,
};

constexpr std::uint32_t pccbMessageNumber(PCCBMessage message) { return static_cast<std::uint32_t>(message); }

// Base of the records, so one store holds them all; each names its message.
struct PCCBParams {
    virtual ~PCCBParams() = default;
    virtual PCCBMessage Message() const = 0;
};

template <PCCBMessage M>
struct PCCBParamsOf : PCCBParams {
    static constexpr PCCBMessage kMessage = M;
    PCCBMessage Message() const override { return M; }
};

struct PCPAuthResParams : PCCBParamsOf<PCCBMessage::AuthResults> {
    std::string phoneAddress;
    std::uint8_t result = 0;  // PCPAuthResult
};

struct PCPConnClosedParams : PCCBParamsOf<PCCBMessage::Shutdown> {
    std::uint8_t source = 0;  // PCPShutdownSource
};

struct PCPNewCallParams : PCCBParamsOf<PCCBMessage::NewCall> {
    std::uint32_t callId = 0;
    std::string appearance;
    std::string callerIdName;
    std::string number;
    std::string dialledNumber;  // empty for a new inbound call
    bool physicalPFK = false;
    bool intercom = false;
    std::uint8_t direction = 0;  // PCPCallDirection
    std::uint8_t callState = 0;  // PCPCallState
    std::int64_t startMark = 0;  // boot clock
};

struct PCPCallEndedParams : PCCBParamsOf<PCCBMessage::CallEnded> {
    std::uint32_t callId = 0;
    std::uint8_t reason = 0;  // PCPCommandResult
};

struct PCPCallIDInfoUpdateParams : PCCBParamsOf<PCCBMessage::CallerIDUpdate> {
    std::uint32_t callId = 0;
    std::string appearance;
    std::string callerIdName;
    std::string number;
};

struct PCPCallStateUpdateParams : PCCBParamsOf<PCCBMessage::CallStateUpdate> {
    std::uint32_t callId = 0;
    std::string appearance;
    std::uint8_t callState = 0;
    std::int64_t eventMark = 0;  // boot clock
};

struct PCPVoiceMsgUpdateParams : PCCBParamsOf<PCCBMessage::VoiceMessagesUpdate> {
    std::string appearance;
    std::uint32_t total = 0;
    std::uint32_t newMessages = 0;
};

struct PCPTimeParams : PCCBParamsOf<PCCBMessage::TimeUpdate> {
    std::time_t time = 0;  // the phone's clock
};
