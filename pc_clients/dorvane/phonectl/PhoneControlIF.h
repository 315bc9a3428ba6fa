#pragma once
#include <cstdint>
#include <span>

#include "platform/Waitable.h"

class PhoneControlCallback;

// Call ids the phone link gives special meaning to.
inline constexpr std::uint32_t kPcpNoCallId = 0x7ffffffe;  // holders store it where they have no call
inline constexpr std::uint32_t kPcpInvalidCallId = 0x7fffffff;

// The one door through which the rest of the system drives the user's desk phone: own call
// ids, the report target, connect and disconnect, and one operation per call command. Each call
// command returns a command-result byte (PCPCommandResult) and blocks its caller until the phone
// has answered, at most the command wait (15000 ms).
//
// Threads: the commands and Disconnect on the GUI thread; ConnectToStation on the login's worker
// (its TCP connect must not hold the GUI thread), one at a time; NewCallId on any thread;
// SetCallIdMode once at start-up, before any call exists.
class PhoneControlIF {
public:
    virtual ~PhoneControlIF() = default;

    virtual std::uint32_t NewCallId() = 0;
    virtual bool IsOwnCallId(std::uint32_t callId) = 0;
    // Mode 1 takes the second id range; any other mode the first. Restarts the counter.
    virtual void SetCallIdMode(std::int32_t mode) = 0;
    virtual void SetCallback(PhoneControlCallback* callback) = 0;
    virtual void ClearCallback() = 0;

    // Connects to the phone and starts its authentication; the outcome arrives later through
    // AuthResults. A null callback keeps the current one. With an expected MAC, a phone that
    // names another MAC in its challenge is refused (authentication failed). Setting the abandon
    // signal ends a TCP connect that still waits for the phone, as a connect that failed.
    virtual bool ConnectToStation(const char* phoneAddress, std::int32_t port, const std::uint8_t* adminKey,
                                  std::uint32_t adminKeyLength, bool constantChoice, PhoneControlCallback* callback,
                                  std::span<const std::uint8_t> expectedMac = {},
                                  platform::Waitable* abandon = nullptr) = 0;
    virtual bool Disconnect() = 0;

    virtual std::uint8_t AnswerLine(std::uint32_t callId, const char* appearance, bool physicalPFK,
                                    const char* name) = 0;
    virtual std::uint8_t SeizeLine(std::uint32_t callId, const char* appearance, bool physicalPFK,
                                   const char* name) = 0;
    virtual std::uint8_t AnswerCall(std::uint32_t callId) = 0;
    virtual std::uint8_t DialCall(std::uint32_t callId, const char* appearance) = 0;
    virtual std::uint8_t DialCallAppearance(std::uint32_t callId, const char* appearance, const char* number,
                                            bool intercom, const char* name, bool physicalPFK) = 0;
    virtual std::uint8_t IgnoreCall(std::uint32_t callId) = 0;
    virtual std::uint8_t SpeedDialRequest(std::uint32_t callId, const char* digits) = 0;
    virtual std::uint8_t EndCall(std::uint32_t callId) = 0;
    // Reports the call as ended (local-side hangup) to the report target; sends nothing.
    virtual bool ReportLocalHangup(std::uint32_t callId) = 0;
    virtual std::uint8_t HoldCall(std::uint32_t callId) = 0;
    virtual std::uint8_t ResumeCall(std::uint32_t callId) = 0;
    virtual std::uint8_t ParkCall(std::uint32_t callId) = 0;
    virtual std::uint8_t BlindTransferCall(std::uint32_t callId, const char* destination) = 0;
    virtual std::uint8_t AttendedTransferCall(std::uint32_t callId, std::uint32_t destinationCallId) = 0;
    virtual std::uint8_t AddToConferenceCall(std::uint32_t callId, std::uint32_t callIdToAdd) = 0;
    // The recorder's IPv4 address in host byte order.
    virtual std::uint8_t StartRecordCall(std::uint32_t callId, std::uint32_t recorderAddress,
                                         std::uint16_t recorderPort) = 0;
    virtual std::uint8_t StopRecordCall(std::uint32_t callId) = 0;
};
