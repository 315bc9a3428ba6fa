#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"

#include <utility>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/StringUtils.h"

namespace {

constexpr const char* kLogSource = "PCP";

}  // namespace

PhoneControlCBMgr::PhoneControlCBMgr(std::uint32_t firstMessageId) : store_(firstMessageId) {}

PhoneControlCBMgr::~PhoneControlCBMgr()
{
    AutoLock lock(windowLock_);
    pending_.clear();
    store_.Clear();
}

bool PhoneControlCBMgr::SetLoginWindow(platform::WindowHandle window)
{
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
    for (const Pending& entry : pending_) {
        PostToGUI(mainWindow_, entry.message, entry.id);
    }
    pending_.clear();
    return true;
}

void PhoneControlCBMgr::ClearMainWindow()
{
    AutoLock lock(windowLock_);
    mainWindow_ = 0;
}

std::unique_ptr<PCCBParams> PhoneControlCBMgr::TakeMsg(std::uint32_t id)
{
    std::optional<std::unique_ptr<PCCBParams>> taken = store_.Take(id);
    return taken ? std::move(*taken) : nullptr;
}

std::uint32_t PhoneControlCBMgr::StoreMsg(std::unique_ptr<PCCBParams> params)
{
    return store_.Store([&](std::uint32_t) { return std::move(params); });
}

void PhoneControlCBMgr::PostToGUI(platform::WindowHandle window, std::uint32_t message, std::uint32_t id)
{
    if (window == 0) {
        return;
    }
    // A post fails only when the window is no longer registered, which no retry can mend.
    if (!platform::PostMessage(window, message, 0, static_cast<platform::LPARAM>(id))) {
        store_.Erase(id);
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "PhoneControlCBMgr: window 0x%x is gone -- message 0x%x dropped\n", window, message);
        });
    }
}

void PhoneControlCBMgr::ReportToMainWindow(std::unique_ptr<PCCBParams> params)
{
    AutoLock lock(windowLock_);
    const std::uint32_t message = pccbMessageNumber(params->Message());
    const std::uint32_t id = StoreMsg(std::move(params));
    if (mainWindow_ != 0) {
        PostToGUI(mainWindow_, message, id);
    } else {
        pending_.push_back(Pending{message, id});
    }
}

void PhoneControlCBMgr::AuthResults(const char* phoneAddress, std::uint8_t result)
{
    AutoLock lock(windowLock_);
    if (loginWindow_ == 0) {
        return;
    }
    auto params = std::make_unique<PCPAuthResParams>();
    params->phoneAddress = safeCStr(phoneAddress);
    params->result = result;
    PostToGUI(loginWindow_, pccbMessageNumber(PCCBMessage::AuthResults), StoreMsg(std::move(params)));
}

void PhoneControlCBMgr::Shutdown(std::uint8_t source)
{
    auto params = std::make_unique<PCPConnClosedParams>();
    params->source = source;
    ReportToMainWindow(std::move(params));
}

void PhoneControlCBMgr::NewCall(std::uint32_t callId, const char* appearance, const char* callerIdName,
                                const char* number, const char* dialledNumber, bool physicalPFK, bool intercom,
                                std::uint8_t direction, std::uint8_t callState, std::time_t startTime)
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
    params->startTime = startTime;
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
                                        std::time_t eventTime)
{
    auto params = std::make_unique<PCPCallStateUpdateParams>();
    params->callId = callId;
    params->appearance = safeCStr(appearance);
    params->callState = callState;
    params->eventTime = eventTime;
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
    LogSafely([](AppLogger& log) { log.Debug(kLogSource, "CallbacksComplete() message received\n"); });
}

void PhoneControlCBMgr::TimeUpdate(std::time_t phoneTime)
{
    auto params = std::make_unique<PCPTimeParams>();
    params->time = phoneTime;
    ReportToMainWindow(std::move(params));
}
