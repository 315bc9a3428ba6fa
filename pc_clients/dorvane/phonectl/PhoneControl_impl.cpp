/*
 * Carries out PhoneControlIF over network_, behind one instance shared by PhoneControl handles,
 * each of which acquires it on construction and releases it on destruction. Own call ids come from
 * callIds_ under callIdLock_. The mode is also kept in the atomic callIdMode_, so IsOwnCallId
 * needs no lock. Each call command checks its arguments and builds its tags in frame order with
 * TagList. It then goes through Send, which builds a CommandBuffer with a correlation id. Send
 * waits for the answer, or does not wait when there is no call. A frame that cannot be built
 * becomes InternalError without sending anything.
 */
#include "pc_clients/dorvane/phonectl/PhoneControl_impl.h"

#include <arpa/inet.h>

#include <cstdio>
#include <memory>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/SharedInstance.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"

namespace {

constexpr const char* kLogSource = "PCP";
// Room enough for a dotted IPv4 address of at most 15 characters, a colon and a port of at most 5
// digits.
constexpr std::size_t kRecorderTextSize = 100;

// A null pointer and an empty string are treated alike, both for required texts and for optional
// ones.
bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Appends tags in frame order; a maker that fails leaves a null tag, which the frame refuses.
class TagList {
public:
    TagList& Text(PCPTagId id, const char* text)
    {
        tags_.push_back(make_.MakeStringTag(pcpTag(id), text));
        return *this;
    }
    // An optional text that is empty is left out of the frame, not sent as an empty tag.
    TagList& TextIfAny(PCPTagId id, const char* text) { return isEmpty(text) ? *this : Text(id, text); }
    TagList& Number(PCPTagId id, std::uint32_t value)
    {
        tags_.push_back(make_.MakeULongTag(pcpTag(id), value));
        return *this;
    }
    // kPcpNoCallId marks a command made outside any call, so no call-id tag is sent for it.
    TagList& CallIdUnlessNoCall(std::uint32_t callId)
    {
        return callId == kPcpNoCallId ? *this : Number(PCPTagId::CallId, callId);
    }
    TagList& Flag(PCPTagId id, bool flag)
    {
        tags_.push_back(make_.MakeBooleanTag(pcpTag(id), flag));
        return *this;
    }

    const TagPtrVec& Tags() const { return tags_; }

private:
    TagGenerator make_;
    TagPtrVec tags_;
};

}  // namespace

// network_ is given this object at construction, so it must not outlive it; it is declared as a
// member and destroyed with it.
PhoneControl_impl::PhoneControl_impl(PCPNetworkOptions options) : network_(std::move(options), this) {}

PhoneControl_impl::~PhoneControl_impl() = default;

PhoneControlIF* PhoneControl_impl::GetInstance()
{
    // The factory uses the default network options; only the first acquire runs it.
    return SharedInstance<PhoneControl_impl>::Acquire([] { return std::make_unique<PhoneControl_impl>(); });
}

void PhoneControl_impl::ReleaseInstance() { SharedInstance<PhoneControl_impl>::Release(); }

PhoneControl::PhoneControl() : impl_(PhoneControl_impl::GetInstance()) {}

PhoneControl::~PhoneControl() { PhoneControl_impl::ReleaseInstance(); }

std::uint32_t PhoneControl_impl::NewCallId()
{
    // NewCallId, CallIdSeen and SetCallIdMode all use callIds_, so they are serialised on one
    // lock.
    AutoLock lock(callIdLock_);
    return callIds_.Next();
}

void PhoneControl_impl::CallIdSeen(std::uint32_t callId)
{
    AutoLock lock(callIdLock_);
    // Moves the counter past an id seen in use, under the same lock as NewCallId.
    callIds_.MovePast(callId);
}

// Reads only the atomic mode and the id, so it takes no lock and may run on any thread.
bool PhoneControl_impl::IsOwnCallId(std::uint32_t callId) { return OwnCallIds::IsOwn(callIdMode_.load(), callId); }

void PhoneControl_impl::SetCallIdMode(std::int32_t mode)
{
    AutoLock lock(callIdLock_);
    // Replacing the counter restarts it. The mode stored is the one the new counter reports, not
    // the raw argument.
    callIds_ = OwnCallIds(mode);
    callIdMode_.store(callIds_.Mode());
}

void PhoneControl_impl::SetCallback(PhoneControlCallback* callback) { network_.SetCallback(callback); }

// Clearing is setting a null target on network_.
void PhoneControl_impl::ClearCallback() { network_.SetCallback(nullptr); }

bool PhoneControl_impl::ConnectToStation(const char* phoneAddress, std::int32_t port, const std::uint8_t* adminKey,
                                         std::uint32_t adminKeyLength, bool constantChoice,
                                         PhoneControlCallback* callback, std::span<const std::uint8_t> expectedMac,
                                         platform::Waitable* abandon)
{
    // The address and the key are required; the port and the MAC are not checked here.
    if (isEmpty(phoneAddress) || adminKey == nullptr || adminKeyLength == 0) {
        // The key itself is a secret: the line says only whether one was given.
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource,
                      "PhoneControl_impl::ConnectToStation() FAILED -- phone IP %s -- admin key %s -- length: %d\n",
                      isEmpty(phoneAddress) ? "NOT valid" : "valid", adminKey == nullptr ? "NOT present" : "present",
                      static_cast<int>(adminKeyLength));
        });
        return false;
    }
    // A null callback keeps whatever target is already set.
    if (callback != nullptr) {
        SetCallback(callback);
    }
    // The result says only whether the connect started; the authentication outcome comes later
    // through AuthResults.
    return network_.Connect(phoneAddress, port, adminKey, adminKeyLength, constantChoice, expectedMac, abandon);
}

bool PhoneControl_impl::Disconnect()
{
    // Always reports success, whatever state the link was in.
    network_.Disconnect();
    return true;
}

// Checks commands that begin a call. A foreign id is refused before the appearance is looked at,
// so a foreign id with an empty appearance gives InvalidCallId. nullopt means the command may go
// ahead.
std::optional<std::uint8_t> PhoneControl_impl::RefuseOriginating(std::uint32_t callId, const char* appearance)
{
    if (!IsOwnCallId(callId)) {
        return pcpValue(PCPCommandResult::InvalidCallId);
    }
    if (isEmpty(appearance)) {
        return pcpValue(PCPCommandResult::InsufficientParameters);
    }
    return std::nullopt;
}

std::uint8_t PhoneControl_impl::LineCommand(const char* operation, PCPCommandCode code, std::uint32_t callId,
                                            const char* appearance, bool physicalPFK, const char* name)
{
    if (const std::optional<std::uint8_t> refusal = RefuseOriginating(callId, appearance)) {
        return *refusal;
    }
    TagList tags;
    // Tag order: appearance, call id, PFK flag, then the caller name only when one is given.
    tags.Text(PCPTagId::AppearanceName, appearance)
        .Number(PCPTagId::CallId, callId)
        .Flag(PCPTagId::PhysicalPFK, physicalPFK)
        .TextIfAny(PCPTagId::CallerIdName, name);
    return Send(operation, code, tags.Tags(), callId, false);
}

std::uint8_t PhoneControl_impl::AnswerLine(std::uint32_t callId, const char* appearance, bool physicalPFK,
                                           const char* name)
{
    return LineCommand("AnswerLine", PCPCommandCode::AnswerLine, callId, appearance, physicalPFK, name);
}

std::uint8_t PhoneControl_impl::SeizeLine(std::uint32_t callId, const char* appearance, bool physicalPFK,
                                          const char* name)
{
    return LineCommand("SeizeLine", PCPCommandCode::SeizeLine, callId, appearance, physicalPFK, name);
}

std::uint8_t PhoneControl_impl::AnswerCall(std::uint32_t callId)
{
    TagList tags;
    // The id is not checked against the own range; AnswerCall always sends it and waits.
    tags.Number(PCPTagId::CallId, callId);
    return Send("AnswerCall", PCPCommandCode::AnswerCall, tags.Tags(), callId, false);
}

std::uint8_t PhoneControl_impl::DialCall(std::uint32_t callId, const char* appearance)
{
    // A DialCallAppearance with no number and no name, whose tags are therefore left out, and with
    // both flags false.
    return DialCallAppearance(callId, appearance, nullptr, false, nullptr, false);
}

std::uint8_t PhoneControl_impl::DialCallAppearance(std::uint32_t callId, const char* appearance, const char* number,
                                                   bool intercom, const char* name, bool physicalPFK)
{
    if (const std::optional<std::uint8_t> refusal = RefuseOriginating(callId, appearance)) {
        return *refusal;
    }
    TagList tags;
    // Frame order: appearance, call id, optional number, optional name, PFK flag, intercom flag.
    tags.Text(PCPTagId::AppearanceName, appearance)
        .Number(PCPTagId::CallId, callId)
        .TextIfAny(PCPTagId::Number, number)
        .TextIfAny(PCPTagId::CallerIdName, name)
        .Flag(PCPTagId::PhysicalPFK, physicalPFK)
        .Flag(PCPTagId::Intercom, intercom);
    return Send("DialCallAppearance", PCPCommandCode::DialCall, tags.Tags(), callId, false);
}

std::uint8_t PhoneControl_impl::CallCommand(const char* operation, PCPCommandCode code, std::uint32_t callId)
{
    TagList tags;
    tags.CallIdUnlessNoCall(callId);
    // With kPcpNoCallId, the frame has no tags and is sent without waiting, since no call will
    // answer it.
    return Send(operation, code, tags.Tags(), callId, callId == kPcpNoCallId);
}

std::uint8_t PhoneControl_impl::IgnoreCall(std::uint32_t callId)
{
    return CallCommand("IgnoreCall", PCPCommandCode::IgnoreCall, callId);
}

std::uint8_t PhoneControl_impl::SpeedDialRequest(std::uint32_t callId, const char* digits)
{
    // Digits are required; without them nothing is sent.
    if (isEmpty(digits)) {
        return pcpValue(PCPCommandResult::InsufficientParameters);
    }
    TagList tags;
    tags.CallIdUnlessNoCall(callId).Text(PCPTagId::Number, digits);
    return Send("SpeedDialRequest", PCPCommandCode::SpeedDialRequest, tags.Tags(), callId, callId == kPcpNoCallId);
}

std::uint8_t PhoneControl_impl::EndCall(std::uint32_t callId)
{
    return CallCommand("EndCall", PCPCommandCode::EndCall, callId);
}

// Passed straight to network_; no frame reaches the phone.
bool PhoneControl_impl::ReportLocalHangup(std::uint32_t callId) { return network_.ReportLocalHangup(callId); }

std::uint8_t PhoneControl_impl::HoldCall(std::uint32_t callId)
{
    return CallCommand("HoldCall", PCPCommandCode::HoldCall, callId);
}

std::uint8_t PhoneControl_impl::ResumeCall(std::uint32_t callId)
{
    // Resuming is sent as the GoOffHold command.
    return CallCommand("ResumeCall", PCPCommandCode::GoOffHold, callId);
}

std::uint8_t PhoneControl_impl::ParkCall(std::uint32_t callId)
{
    return CallCommand("ParkCall", PCPCommandCode::ParkCall, callId);
}

std::uint8_t PhoneControl_impl::BlindTransferCall(std::uint32_t callId, const char* destination)
{
    TagList tags;
    tags.Number(PCPTagId::CallId, callId).Text(PCPTagId::Number, destination);
    return Send("BlindTransferCall", PCPCommandCode::TransferCall, tags.Tags(), callId, false);
}

std::uint8_t PhoneControl_impl::AttendedTransferCall(std::uint32_t callId, std::uint32_t destinationCallId)
{
    TagList tags;
    tags.Number(PCPTagId::CallId, callId).Number(PCPTagId::TransferDestinationCallId, destinationCallId);
    // The waited-for answer is correlated with the original call, not the destination.
    return Send("AttendedTransferCall", PCPCommandCode::TransferCall, tags.Tags(), callId, false);
}

std::uint8_t PhoneControl_impl::AddToConferenceCall(std::uint32_t callId, std::uint32_t callIdToAdd)
{
    TagList tags;
    tags.Number(PCPTagId::CallId, callId).Number(PCPTagId::ConferenceCallId, callIdToAdd);
    // The call being added is the one whose turning active answers the command.
    return Send("AddToConferenceCall", PCPCommandCode::ConferenceCall, tags.Tags(), callIdToAdd, false);
}

std::uint8_t PhoneControl_impl::StartRecordCall(std::uint32_t callId, std::uint32_t recorderAddress,
                                                std::uint16_t recorderPort)
{
    in_addr address{};
    address.s_addr = htonl(recorderAddress);
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    char recorder[kRecorderTextSize];
    // snprintf bounds the text to the buffer, so an over-long result is cut short rather than
    // overrunning it.
    std::snprintf(recorder, sizeof recorder, "%s:%d", dotted, static_cast<int>(recorderPort));
    TagList tags;
    tags.CallIdUnlessNoCall(callId).Text(PCPTagId::RecorderAddress, recorder);
    return Send("StartRecordCall", PCPCommandCode::StartRecordCall, tags.Tags(), callId, callId == kPcpNoCallId);
}

std::uint8_t PhoneControl_impl::StopRecordCall(std::uint32_t callId)
{
    return CallCommand("StopRecordCall", PCPCommandCode::StopRecordCall, callId);
}

std::uint8_t PhoneControl_impl::Send(const char* operation, PCPCommandCode code, const TagPtrVec& tags,
                                     std::uint32_t correlationId, bool forNoCall)
{
    try {
        // The correlation id goes into the frame; a frame the buffer refuses throws
        // CmdBufferDataExc, which is caught below.
        const CommandBuffer frame(pcpCode(code), tags, correlationId);
        // Without a call there is nothing to correlate an answer with, so the no-call form does
        // not wait.
        return forNoCall ? network_.SendWithoutWait(frame) : network_.Send(frame);
    } catch (const CmdBufferDataExc& error) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "PhoneControl could not send %s - error[%s]\n", operation, error.what());
        });
        // The failure is logged with the operation's name, and the caller gets InternalError;
        // nothing was sent.
        return pcpValue(PCPCommandResult::InternalError);
    }
}
