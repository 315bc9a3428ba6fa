#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCallback.h"

// The record of window message 0x80F1: how a recording ended.
struct RecCallHasEndedParams {
    static constexpr std::uint32_t kMessage = 0x80F1;
    virtual ~RecCallHasEndedParams() = default;
    std::uint32_t Message() const { return kMessage; }

    std::uint8_t result = 0;   // CallRecResult
    std::string callText;      // the call's caller text
    std::string filePath;      // empty unless the recording failed after its file was made
    std::uint32_t callId = 0;  // the phone's id of the call that recorded
};

// The main window's receiver of the own calls' recording reports: each becomes a stored record
// and a posted message 0x80F1, taken back with TakeMsg.
//
// Threads: reports come on the GUI thread or on a capture thread; TakeMsg runs on the GUI
// thread. Records never taken are freed with the manager.
class MyCallsCBMgr : public MyCallsCallback {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. firstMessageId lets tests start
    // the id counter near the end of its range.
    explicit MyCallsCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId = 1);
    MyCallsCBMgr(const MyCallsCBMgr&) = delete;
    MyCallsCBMgr& operator=(const MyCallsCBMgr&) = delete;

    void RecCallHasEnded(std::uint8_t result, const std::string& callText, const std::string& filePath,
                         std::uint32_t callId) override;

    // The record stored under the id, taken out; null when there is none.
    std::unique_ptr<RecCallHasEndedParams> TakeMsg(std::uint32_t id) { return poster_.Take(id); }
    // How many records wait to be taken.
    std::size_t StoredCount() const { return poster_.StoredCount(); }

private:
    WindowMsgPoster<RecCallHasEndedParams> poster_;
};
