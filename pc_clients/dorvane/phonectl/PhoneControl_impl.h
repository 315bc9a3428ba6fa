#pragma once
#include <atomic>
#include <cstdint>
#include <optional>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/phonectl/OwnCallIds.h"
#include "pc_clients/dorvane/phonectl/PCPCallIdsSeenIF.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPNetwork.h"
#include "pc_clients/dorvane/phonectl/PCPTag.h"
#include "pc_clients/dorvane/phonectl/PhoneControlIF.h"

// The phone-control object behind every PhoneControl handle: turns each operation into one
// command frame, sends it through the phone network link and returns the result byte.
// Tests make their own with shortened time limits; the program reaches the one shared object
// through PhoneControl. Every own call id the phone names in an event moves the own ids past it,
// so a new call never takes the id of one the phone still has (one this program made before a
// restart comes back by the phone's existing-call sync). Threads: as PhoneControlIF says; the
// phone's call ids arrive on "pcp events".
class PhoneControl_impl : public PhoneControlIF, private PCPCallIdsSeenIF {
public:
    explicit PhoneControl_impl(PCPNetworkOptions options = {});
    ~PhoneControl_impl() override;
    PhoneControl_impl(const PhoneControl_impl&) = delete;
    PhoneControl_impl& operator=(const PhoneControl_impl&) = delete;

    static PhoneControlIF* GetInstance();
    static void ReleaseInstance();

    std::uint32_t NewCallId() override;
    bool IsOwnCallId(std::uint32_t callId) override;
    void SetCallIdMode(std::int32_t mode) override;
    void SetCallback(PhoneControlCallback* callback) override;
    void ClearCallback() override;

    bool ConnectToStation(const char* phoneAddress, std::int32_t port, const std::uint8_t* adminKey,
                          std::uint32_t adminKeyLength, bool constantChoice, PhoneControlCallback* callback,
                          std::span<const std::uint8_t> expectedMac = {},
                          platform::Waitable* abandon = nullptr) override;
    bool Disconnect() override;

    std::uint8_t AnswerLine(std::uint32_t callId, const char* appearance, bool physicalPFK, const char* name) override;
    std::uint8_t SeizeLine(std::uint32_t callId, const char* appearance, bool physicalPFK, const char* name) override;
    std::uint8_t AnswerCall(std::uint32_t callId) override;
    std::uint8_t DialCall(std::uint32_t callId, const char* appearance) override;
    std::uint8_t DialCallAppearance(std::uint32_t callId, const char* appearance, const char* number, bool intercom,
                                    const char* name, bool physicalPFK) override;
    std::uint8_t IgnoreCall(std::uint32_t callId) override;
    std::uint8_t SpeedDialRequest(std::uint32_t callId, const char* digits) override;
    std::uint8_t EndCall(std::uint32_t callId) override;
    bool ReportLocalHangup(std::uint32_t callId) override;
    std::uint8_t HoldCall(std::uint32_t callId) override;
    std::uint8_t ResumeCall(std::uint32_t callId) override;
    std::uint8_t ParkCall(std::uint32_t callId) override;
    std::uint8_t BlindTransferCall(std::uint32_t callId, const char* destination) override;
    std::uint8_t AttendedTransferCall(std::uint32_t callId, std::uint32_t destinationCallId) override;
    std::uint8_t AddToConferenceCall(std::uint32_t callId, std::uint32_t callIdToAdd) override;
    std::uint8_t StartRecordCall(std::uint32_t callId, std::uint32_t recorderAddress,
                                 std::uint16_t recorderPort) override;
    std::uint8_t StopRecordCall(std::uint32_t callId) override;

private:
    void CallIdSeen(std::uint32_t callId) override;

    // A command that originates a call needs an own call id (else 4) and an appearance (else 242).
    std::optional<std::uint8_t> RefuseOriginating(std::uint32_t callId, const char* appearance);
    // The line commands share their refusals and tags.
    std::uint8_t LineCommand(const char* operation, PCPCommandCode code, std::uint32_t callId, const char* appearance,
                             bool physicalPFK, const char* name);
    // A command on one existing call: its only tag is the call id, left out for "no call".
    std::uint8_t CallCommand(const char* operation, PCPCommandCode code, std::uint32_t callId);
    // Builds the frame and sends it; 2 when it cannot be built. A command for "no call" waits for
    // nothing: no event can answer it.
    std::uint8_t Send(const char* operation, PCPCommandCode code, const TagPtrVec& tags, std::uint32_t correlationId,
                      bool forNoCall);

    // Before the link: its events reach the counter until "pcp events" has ended.
    OwnCallIds callIds_;
    CriticalSection callIdLock_;
    // Read without the lock by IsOwnCallId; set once at start-up.
    std::atomic<std::int32_t> callIdMode_{0};
    PCPNetwork network_;
};
