#pragma once
// Opens the dial pad for the user's call that starts dialling out, keeps at most one pad open,
// and closes it when that call stops dialling or ends. Fed by the main window with the my-calls
// pane's messages 0x8092 to 0x8094.
//
// The pad opens without a nested message loop (QDialog::open): the handler that opens it returns
// at once, and the pad's end is a signal. The manager closes and deletes an open pad before it
// goes itself, so nothing the pad does can reach a deleted manager.
//
// GUI thread only.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "pc_clients/dorvane/presentation/gui/DialPadOpener.h"
#include "platform/WindowMessages.h"

class QWidget;
class TDialPadForm;

class DialPadMgr final : public DialPadOpener {
public:
    static constexpr std::uint32_t kNoCall = 0x7FFFFFFE;
    // The line access code of the server configuration; tests give their own.
    using AccessCodeSource = std::function<std::string()>;

    // owner: the main window, owner of every pad.
    explicit DialPadMgr(QWidget* owner, AccessCodeSource accessCode = ServerAccessCode);
    ~DialPadMgr();
    DialPadMgr(const DialPadMgr&) = delete;
    DialPadMgr& operator=(const DialPadMgr&) = delete;

    bool IsOpen() const override { return !form_.isNull(); }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    void Open(std::uint32_t callId) override;
    void OnCallAdded(std::uint32_t callId, bool dialing) { OnCallChanged(callId, dialing); }
    void OnCallChanged(std::uint32_t callId, bool dialing);
    void OnCallRemoved(std::uint32_t callId);
    // Asks an open pad to close; it goes when its dialog has finished.
    void Close();

    // The main window's handling of messages 0x8092 to 0x8094: takes the record (so it is freed
    // on every path) and acts on it only while the window is active. False for any other message.
    bool HandleMessage(std::uint32_t msg, platform::LPARAM lParam, bool windowActive);

    // The call the open pad belongs to, or kNoCall.
    std::uint32_t CallId() const { return callId_; }
    TDialPadForm* Form() const { return form_.data(); }

    // The server configuration's line access code (empty when none is loaded).
    static std::string ServerAccessCode();

private:
    void formFinished();

    QWidget* owner_;
    AccessCodeSource accessCode_;
    QPointer<TDialPadForm> form_;
    std::uint32_t callId_ = kNoCall;
    bool enabled_ = true;
};
