#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/WindowMsgStore.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"
#include "platform/WindowMessages.h"

// Carries the phone link's reports to the windows: each report becomes a stored record and a
// posted window message (first parameter 0, second the record's id), which the window's handler
// turns back into the record with TakeMsg. The authentication result goes to the login window
// only; the other reports go to the main window and wait, in order, in a pending list while no
// main window is registered.
//
// Threads: the reports run on the link's callback thread "pcpCallbacks"; the window registration
// and TakeMsg run on the GUI thread. Lock order: window lock, then the store's lock. A report
// holds the window lock while it stores and posts, so registering the main window cannot let a
// later report overtake the pending ones.
class PhoneControlCBMgr : public PhoneControlCallback {
public:
    // firstMessageId lets tests start the id counter near the end of its range.
    explicit PhoneControlCBMgr(std::uint32_t firstMessageId = 1);
    ~PhoneControlCBMgr() override;
    PhoneControlCBMgr(const PhoneControlCBMgr&) = delete;
    PhoneControlCBMgr& operator=(const PhoneControlCBMgr&) = delete;

    // False for a null handle, which changes nothing.
    bool SetLoginWindow(platform::WindowHandle window);
    void ClearLoginWindow();
    // Records the main window and posts the pending reports to it, oldest first.
    bool SetMainWindow(platform::WindowHandle window);
    void ClearMainWindow();

    // The record stored under the id, taken out of the store; null when there is none.
    std::unique_ptr<PCCBParams> TakeMsg(std::uint32_t id) { return messages_.Take(id); }
    // The same, but only when the stored record is a P: a record of another kind stays stored.
    template <typename P>
    std::unique_ptr<P> TakeMsg(std::uint32_t id)
    {
        return messages_.template Take<P>(id);
    }
    // How many records wait to be taken, pending ones included.
    std::size_t StoredCount() const { return messages_.StoredCount(); }

    void AuthResults(const char* phoneAddress, std::uint8_t result) override;
    void Shutdown(std::uint8_t source) override;
    void NewCall(std::uint32_t callId, const char* appearance, const char* callerIdName, const char* number,
                 const char* dialledNumber, bool physicalPFK, bool intercom, std::uint8_t direction,
                 std::uint8_t callState, std::int64_t startMark) override;
    void CallEnded(std::uint32_t callId, std::uint8_t endReason) override;
    void CallerIDUpdate(const char* appearance, std::uint32_t callId, const char* number,
                        const char* callerIdName) override;
    void CallStateUpdate(std::uint32_t callId, const char* appearance, std::uint8_t callState,
                         std::int64_t eventMark) override;
    void VoiceMessagesUpdate(const char* appearance, std::uint32_t totalMessages, std::uint32_t newMessages) override;
    void CallbacksComplete() override;
    void TimeUpdate(std::time_t phoneTime) override;

private:
    struct Pending {
        std::uint32_t message;
        std::uint32_t id;
    };

    // Stores the record and posts it to the main window, or keeps it pending.
    void ReportToMainWindow(std::unique_ptr<PCCBParams> params);

    CriticalSection windowLock_;
    platform::WindowHandle loginWindow_ = 0;
    platform::WindowHandle mainWindow_ = 0;
    std::vector<Pending> pending_;
    WindowMsgStore<PCCBParams> messages_;
};
