#pragma once
#include <cstdint>
#include <ctime>

// Outcome of connecting to and authenticating with the phone, as AuthResults reports it.
enum class PCPAuthResult : std::uint8_t {
    Success = 0,
    UnableToConnect = 1,
    AuthenticationFailed = 2,
    TooManyConnections = 3,
    PhoneError = 4,
    PcError = 5,
    PcCancelled = 6,
    Timeout = 7,
};

// The one target to which the phone link reports. Every operation is called on the link's
// callback thread "pcpCallbacks", one at a time, in the order the reports were queued.
// Texts live only for the call: a target copies what it keeps. Call times are marks on the boot
// clock (platform/BootClock.h); TimeUpdate carries the phone's own clock, the server's time.
// Codes: results and reasons are PCPCommandResult, states PCPCallState, directions
// PCPCallDirection and sources PCPShutdownSource values (PCPTexts.h).
class PhoneControlCallback {
public:
    virtual ~PhoneControlCallback() = default;

    virtual void AuthResults(const char* phoneAddress, std::uint8_t result) = 0;
    virtual void Shutdown(std::uint8_t source) = 0;
    virtual void NewCall(std::uint32_t callId, const char* appearance, const char* callerIdName, const char* number,
                         const char* dialledNumber, bool physicalPFK, bool intercom, std::uint8_t direction,
                         std::uint8_t callState, std::int64_t startMark) = 0;
    virtual void CallEnded(std::uint32_t callId, std::uint8_t endReason) = 0;
    virtual void CallerIDUpdate(const char* appearance, std::uint32_t callId, const char* number,
                                const char* callerIdName) = 0;
    virtual void CallStateUpdate(std::uint32_t callId, const char* appearance, std::uint8_t callState,
                                 std::int64_t eventMark) = 0;
    virtual void VoiceMessagesUpdate(const char* appearance, std::uint32_t totalMessages,
                                     std::uint32_t newMessages) = 0;
    // The last report to a target that is being replaced or cleared.
    virtual void CallbacksComplete() = 0;
    virtual void TimeUpdate(std::time_t phoneTime) = 0;
};
