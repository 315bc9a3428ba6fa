/*
 * Turns each phone-link report into a params record and hands it to the windows. Every report
 * except AuthResults and CallbacksComplete goes through ReportToMainWindow. That method, under
 * windowLock_, stores the record and either posts its id to the main window or appends the message
 * and id to pending_. SetMainWindow takes the same lock and posts pending_ in order before any
 * later report can post. AuthResults bypasses pending_ and is dropped when no login window is set.
 */
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"

#include <utility>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/StringUtils.h"

namespace {

constexpr const char* kLogSource = "PCP";

}  // namespace

PhoneControlCBMgr::PhoneControlCBMgr(std::uint32_t firstMessageId)
    : messages_(kLogSource, "PhoneControlCBMgr", firstMessageId)
{
}

PhoneControlCBMgr::~PhoneControlCBMgr()
{
    // Pending ids and the stored records they name are dropped together under the lock, so no
    // report can add to either part-way through.
    AutoLock lock(windowLock_);
    pending_.clear();
    messages_.Clear();
}

bool PhoneControlCBMgr::SetLoginWindow(platform::WindowHandle window)
{
    // A null handle is refused rather than taken as a clear; ClearLoginWindow is the way to clear.
    if (window == 0) {
        return false;
    }
    AutoLock lock(windowLock_);
    loginWindow_ = window;
    return true;
}

void PhoneControlCBMgr::ClearLoginWindow()
{
    AutoLock lock(windowLock_);
    loginWindow_ = 0;
}

bool PhoneControlCBMgr::SetMainWindow(platform::WindowHandle window)
{
    if (window == 0) {
        return false;
    }
    AutoLock lock(windowLock_);
    mainWindow_ = window;
    // A report running at the same time waits for windowLock_, so it posts after every pending
    // entry and cannot overtake one.
    for (const Pending& entry : pending_) {
        messages_.Post(mainWindow_, entry.message, entry.id);
    }
    // Emptied so that a later SetMainWindow does not post the same ids a second time.
    pending_.clear();
    return true;
}

void PhoneControlCBMgr::ClearMainWindow()
{
    AutoLock lock(windowLock_);
    // From now on, reports are stored and kept pending again until another main window is set.
    mainWindow_ = 0;
}

void PhoneControlCBMgr::ReportToMainWindow(std::unique_ptr<PCCBParams> params)
{
    AutoLock lock(windowLock_);
    // The message number is read before the move below, which leaves params empty.
    const std::uint32_t message = pccbMessageNumber(params->Message());
    // The record is stored even when there is no window to post to, so it waits in the store,
    // under its id, until a handler takes it.
    const std::uint32_t id = messages_.Store(std::move(params));
    if (mainWindow_ != 0) {
        messages_.Post(mainWindow_, message, id);
    } else {
        pending_.push_back(Pending{message, id});
    }
}

void PhoneControlCBMgr::AuthResults(const char* phoneAddress, std::uint8_t result)
{
    AutoLock lock(windowLock_);
    // With no login window, the result is dropped, not kept pending like the main-window reports.
    if (loginWindow_ == 0) {
        return;
    }
    auto params = std::make_unique<PCPAuthResParams>();
    params->phoneAddress = safeCStr(phoneAddress);
    params->result = result;
    // Goes straight to the store's Report rather than ReportToMainWindow, so an authentication
    // result never waits in pending_.
    messages_.Report(loginWindow_, pccbMessageNumber(PCCBMessage::AuthResults), std::move(params));
}

void PhoneControlCBMgr::Shutdown(std::uint8_t source)
{
    // The shutdown source is passed on unchanged; it is not checked against the list of known
    // sources.
    auto params = std::make_unique<PCPConnClosedParams>();
    params->source = source;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::NewCall(std::uint32_t callId, const char* appearance, const char* callerIdName,
                                const char* number, const char* dialledNumber, bool physicalPFK, bool intercom,
                                std::uint8_t direction, std::uint8_t callState, std::int64_t startMark)
{
    auto params = std::make_unique<PCPNewCallParams>();
    params->callId = callId;
    params->appearance = safeCStr(appearance);
    params->callerIdName = safeCStr(callerIdName);
    params->number = safeCStr(number);
    params->dialledNumber = safeCStr(dialledNumber);
    params->physicalPFK = physicalPFK;
    params->intercom = intercom;
    params->direction = direction;
    params->callState = callState;
    // The start mark is copied as given, with no conversion.
    params->startMark = startMark;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::CallEnded(std::uint32_t callId, std::uint8_t endReason)
{
    auto params = std::make_unique<PCPCallEndedParams>();
    params->callId = callId;
    params->reason = endReason;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::CallerIDUpdate(const char* appearance, std::uint32_t callId, const char* number,
                                       const char* callerIdName)
{
    auto params = std::make_unique<PCPCallIDInfoUpdateParams>();
    params->callId = callId;
    params->appearance = safeCStr(appearance);
    params->callerIdName = safeCStr(callerIdName);
    params->number = safeCStr(number);
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::CallStateUpdate(std::uint32_t callId, const char* appearance, std::uint8_t callState,
                                        std::int64_t eventMark)
{
    auto params = std::make_unique<PCPCallStateUpdateParams>();
    params->callId = callId;
    params->appearance = safeCStr(appearance);
    params->callState = callState;
    params->eventMark = eventMark;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::VoiceMessagesUpdate(const char* appearance, std::uint32_t totalMessages,
                                            std::uint32_t newMessages)
{
    auto params = std::make_unique<PCPVoiceMsgUpdateParams>();
    params->appearance = safeCStr(appearance);
    params->total = totalMessages;
    params->newMessages = newMessages;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::CallbacksComplete()
{
    // The only report that is neither stored nor posted; it writes a debug line and nothing else.
    LogSafely([](AppLogger& log) { log.Debug(kLogSource, "CallbacksComplete() message received\n"); });
}

void PhoneControlCBMgr::TimeUpdate(std::time_t phoneTime)
{
    auto params = std::make_unique<PCPTimeParams>();
    // Carries the phone's own clock as given; it is not compared with or adjusted to local time.
    params->time = phoneTime;
    ReportToMainWindow(std::move(params));
}
