#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCaptureCallback.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

class AudioCapture;
class MyCallsCallback;

// One call of the my-calls pane: a call on the user's own phone as the phone link reports it, or
// a call the user parked from an own extension that the busy-lamp field shows waiting in an
// orbit. Each operation checks its precondition, sends one phone command and logs a failure as
// one line under "MyCall". The call owns the recording of its audio, and when it is destroyed it
// finishes the recording, reports it, and writes itself into the call history.
//
// Threads: made, changed, operated and destroyed by the my-calls model on the GUI thread.
// CaptureEnded may come on the capture thread; the lock guards the recording result and path and
// the caller texts, which that report reads. Commands block the GUI thread until the phone
// answers (up to the command wait).
class MyCall : public CommandParam, public AudioCaptureCallback {
public:
    // Seconds of a PC clock; tests drive their own.
    using Clock = PcClocks::Clock;
    // The boot clock marks what the call saw (its creation, its reports) and measures how long it
    // runs; the calendar only dates the call for the history, when it is written.
    using Clocks = PcClocks;

    // Display states: what the pane shows for the call.
    enum DisplayState : std::uint8_t {
        kDisplayCalling = 0,
        kDisplayOnHold = 1,
        kDisplayActive = 2,
        kDisplayRecording = 3,
        kDisplayRinging = 4,
        kDisplayIgnored = 5,
        kDisplayEnded = 6,
        kDisplayParked = 7,
        kDisplayInvalid = 8,
    };

    // What the phone reported when the call appeared: a new call, or one the phone already had when
    // the link came up, in the state it had reached and with its start.
    struct PhoneCallReport {
        std::uint32_t callId = 0;
        std::uint8_t state = 0;
        std::string appearanceId;
        std::string callerName;
        std::string callerNumber;
        std::string dialed;
        bool physicalPFK = false;
        bool intercom = false;
        std::uint8_t direction = 0;  // 0 inbound, 1 outbound, any other value neither
        std::int64_t mark = 0;       // of the call's start or the report, boot clock
    };

    // A phone call. The callback (may be null) hears of the end of a recording.
    MyCall(const PhoneCallReport& report, MyCallsCallback* callback, Clocks clocks = PcClocks::System());
    // A call parked in an orbit; the park time is on the server's clock, 0 when the orbit's record
    // carries none: then the call counts from now, on the boot clock.
    MyCall(std::uint32_t orbitId, std::string orbitNumber, std::string callerName, std::string callerNumber,
           std::int64_t parkTime, Clocks clocks = PcClocks::System());
    // Finish, unless it ran already.
    ~MyCall() override;
    // Stops and reports the recording, then enters the history when the call belongs there; once.
    // The record id of the call's history line, when it has one.
    std::optional<std::int32_t> Finish();
    // The call's line written at an earlier close of the program: the call is that line's, which
    // its own end brings up to date, answered as the line says and dated exactly from the line's
    // start, whatever the phone's rounding of the call's age or a calendar step says now.
    void ContinueHistoryLine(const HistOpenCall& line);
    // What the next run must know of this call, still at the phone, to continue its history line:
    // its start and answer such that the line's start is the start, or the start plus the answer.
    HistOpenCall LeftOpen(std::int32_t recordId) const;
    MyCall(const MyCall&) = delete;
    MyCall& operator=(const MyCall&) = delete;

    bool Answer() override;
    bool End() override;
    bool Ignore() override;
    bool Hold() override;
    bool Resume() override;
    bool HoldOrResume() override;
    bool Transfer(CommandParam& destination) override;
    bool TransferToVoicemail(CommandParam& destination) override;
    bool Park() override;
    bool SpeedDial(CommandParam& digits) override;
    bool PerformDefaultAction() override;
    bool RecordOn() override;
    bool RecordOff() override;
    bool RecordOnOff() override;

    bool CanAnswer() const override;
    bool CanEnd() const override;
    bool CanIgnore() const override;
    bool CanHold() const override;
    bool CanResume() const override;
    bool CanHoldOrResume() const override;
    bool CanTransfer() const override;
    bool CanTransferToVoicemail() const override;
    bool CanPark() const override;
    bool CanPerformDefaultAction() const override;
    bool CanSpeedDial() const override;
    bool CanRecordOn() const override;
    bool CanRecordOff() const override;
    bool CanRecordOnOff() const override;

    // A failed recording: keeps the result and path and reports them, once, to the callback.
    void CaptureEnded(std::uint8_t result, const std::string& filePath) override;

    // The model's updates. SetState pauses a recording that the call leaves.
    void SetState(const std::string& appearanceId, std::uint8_t state, std::int64_t mark);
    void SetCallerID(const std::string& appearanceId, const std::string& callerName, const std::string& callerNumber);

    // "0x..." of the call id, or the texts of the two invalid ids.
    std::string GetCallIDText() const;
    // The call's name in log lines.
    std::string GetDescription() const;
    std::uint8_t GetDisplayState() const;
    std::string GetStateText() const;
    // "name (number)", or the unknown-caller text when neither is known.
    std::string GetCallerIDText() const;
    // The text of the pane's appearance column.
    std::string Appearance() const;
    // The running time, never below 0; empty for an outbound call never answered and for a call
    // that ended without ever being answered.
    std::string GetDurationText() const;
    // An outbound call whose digits are still being dialled.
    bool IsOutboundDialing() const;

    // Copies, taken under the lock that a capture thread's report also takes.
    std::string GetCallerName() const;
    std::string GetCallerNumber() const;
    bool IsParked() const { return parked_; }
    std::uint32_t GetCallId() const { return callId_; }
    std::uint8_t GetState() const { return state_; }
    std::uint8_t GetDirection() const { return direction_; }
    const std::string& GetAppearanceId() const { return appearanceId_; }
    const std::string& GetDialed() const { return dialed_; }
    bool IsPhysicalPFK() const { return physicalPFK_; }
    bool IsIntercom() const { return intercom_; }
    bool IsAnswered() const { return answered_; }
    bool IsConnected() const { return connected_; }
    // The boot clock's mark of the call's start: its creation report, or the start the phone gave
    // for a call it already had.
    std::int64_t GetCreatedMark() const { return createdMark_; }
    // The calendar's date of the call's start.
    std::int64_t GetCreatedDate() const { return createdDate_; }
    // The boot clock's marks of the answer (0 before it) and of the last report.
    std::int64_t GetAnswerMark() const { return answerMark_; }
    std::int64_t GetLastReportMark() const { return lastReportMark_; }
    // A parked call's park time on the server's clock; 0 when none was reported.
    std::int64_t GetParkTime() const { return parkTime_; }
    std::uint32_t GetOrbitId() const { return orbitId_; }
    const std::string& GetOrbitNumber() const { return orbitNumber_; }
    bool HasCapture() const { return capture_ != nullptr; }
    // The port the recording receives the phone's audio on; -1 without a recording.
    int RecordingPort() const;

private:
    // Logs the failure line and returns false.
    static bool Fail(const std::string& text);
    // Logs why the operation cannot run now (parked, or not possible in this state) and returns
    // true; false when it can run.
    bool Refused(const std::string& text, const char* parkedReason, bool possible, const char* reason) const;
    // Logs the command's failure when the phone refused it; true on success.
    static bool CommandDone(const std::string& text, std::uint8_t result);
    // Puts the call on hold for a transfer unless it is on hold already.
    bool HoldForTransfer();
    bool StartCapture(const std::string& text);
    void EndRecording();
    std::optional<std::int32_t> AddToHistory();
    bool BelongsInHistory() const;
    // Seconds on the boot clock since the mark; 0 for a mark ahead.
    std::int64_t SecondsSinceMark(std::int64_t mark) const;
    // The calendar's date of the mark now.
    std::int64_t CalendarDate(std::int64_t mark) const;

    PhoneControl phoneControl_;
    const bool parked_;
    std::string callerName_;
    std::string callerNumber_;
    const std::string ownAppearance_;
    Clocks clocks_;
    const std::int64_t createdMark_;
    // The calendar's dates of the creation and the answer when the call learnt them, for the
    // history; a continued call's come from its line.
    std::int64_t createdDate_;
    std::int64_t answerDate_;
    // A parked call's park time on the server's clock; 0 when its record carried none.
    const std::int64_t parkTime_;
    // The last report and the answer on the boot clock; a parked call's arrival for both.
    std::int64_t lastReportMark_;
    const std::uint32_t callId_;
    std::uint8_t state_;
    std::string appearanceId_;
    const std::string dialed_;
    const bool physicalPFK_;
    const bool intercom_;
    const std::uint8_t direction_;
    bool answered_;
    std::int64_t answerMark_;
    bool connected_ = false;
    std::unique_ptr<AudioCapture> capture_;
    MyCallsCallback* const callback_;
    mutable CriticalSection lock_;
    std::uint8_t recordingResult_;
    std::string recordingFilePath_;
    bool finished_ = false;
    // The line an earlier run wrote for this call, which its end replaces.
    std::optional<HistLineOfCall> historyLine_;
    const std::string orbitNumber_;
    const std::uint32_t orbitId_;
};
