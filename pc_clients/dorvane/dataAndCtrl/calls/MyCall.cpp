/*
 * Models one call of the own phone, or one parked call: its state, caller ID, whether and when it
 * was answered or connected, its running time and an optional audio recording. Times come in two
 * kinds, boot-clock marks for elapsed seconds and calendar dates for the history, and CalendarDate
 * converts a mark to a date. SetState and SetCallerID update the call as reports arrive; Finish,
 * run once and at the latest by the destructor, ends any recording and then writes or replaces the
 * call's history line. Caller name, number and recording result are read and written under lock_,
 * since the capture reports back through CaptureEnded.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCallback.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"

using namespace mycall;

namespace {

constexpr const char* kLogSource = "MyCall";

std::string TextOf(const char* key) { return DisplayText().GetText(key); }

// Sums and differences of times that a file gave, held at the ends of the range instead of
// overflowing.
std::int64_t ClampedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // Overflow can only go in b's direction: ClampedSum(INT64_MAX, 5) gives INT64_MAX,
    // ClampedSum(INT64_MIN, -5) gives INT64_MIN.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

std::int64_t ClampedDifference(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    // a - b overflows upward only when b is negative, so ClampedDifference(INT64_MAX, -1) gives
    // INT64_MAX.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return difference;
}

// The display-text key of each display state, in state order.
constexpr const char* kStateTextKeys[] = {
    "MYCALL_State_Calling", "MYCALL_State_OnHold",  "MYCALL_State_Active",
    "MYCALL_State_Record",  "MYCALL_State_Ringing", "MYCALL_State_Ignored",
    "MYCALL_State_Ended",   "MYCALL_State_Parked",  "MYCALL_State_Invalid",
};

}  // namespace

// Built from the phone's first report: the report's mark is both the creation mark and the last
// report, and the creation date is the calendar time that lies that many seconds back.
MyCall::MyCall(const PhoneCallReport& report, MyCallsCallback* callback, Clocks clocks)
    : parked_(false),
      callerName_(report.callerName),
      callerNumber_(report.callerNumber),
      ownAppearance_(OwnAppearanceName()),
      clocks_(std::move(clocks)),
      createdMark_(report.mark),
      createdDate_(CalendarDate(report.mark)),
      answerDate_(0),
      parkTime_(0),
      lastReportMark_(report.mark),
      callId_(report.callId),
      state_(report.state),
      appearanceId_(report.appearanceId),
      dialed_(report.dialed),
      physicalPFK_(report.physicalPFK),
      intercom_(report.intercom),
      direction_(report.direction),
      // A call the phone already had may have been answered before the link came up: the phone
      // gives no answer time then, and its start is the best there is.
      answered_(HasBeenAnswered(report.state)),
      answerMark_(answered_ ? lastReportMark_ : 0),
      connected_(direction_ == kOutbound && HasConnected(report.state)),
      callback_(callback),
      recordingResult_(kCallRecSuccess),
      orbitId_(0)
{
    if (answered_) {
        answerDate_ = CalendarDate(answerMark_);
    }
}

// A parked call is made from its park orbit rather than from a report: it counts as an answered
// inbound call from its creation, has no call id and no callback, and uses the orbit id in decimal
// as its appearance id.
MyCall::MyCall(std::uint32_t orbitId, std::string orbitNumber, std::string callerName, std::string callerNumber,
               std::int64_t parkTime, Clocks clocks)
    : parked_(true),
      callerName_(std::move(callerName)),
      callerNumber_(std::move(callerNumber)),
      ownAppearance_(OwnAppearanceName()),
      clocks_(std::move(clocks)),
      createdMark_(clocks_.boot()),
      createdDate_(clocks_.calendar()),
      answerDate_(createdDate_),
      parkTime_(parkTime),
      lastReportMark_(createdMark_),
      callId_(0),
      state_(kActive),
      appearanceId_(std::to_string(orbitId)),
      physicalPFK_(false),
      intercom_(false),
      direction_(kInbound),
      answered_(true),
      answerMark_(createdMark_),
      callback_(nullptr),
      recordingResult_(kCallRecSuccess),
      orbitNumber_(std::move(orbitNumber)),
      orbitId_(orbitId)
{
}

// The last chance to end the recording and write the history; Finish does nothing when it ran
// before.
MyCall::~MyCall() { Finish(); }

std::optional<std::int32_t> MyCall::Finish()
{
    if (finished_)
        return std::nullopt;
    finished_ = true;
    EndRecording();
    return AddToHistory();
}

void MyCall::ContinueHistoryLine(const HistOpenCall& line)
{
    const bool answeredBefore = line.answeredAfter != HistOpenCall::kNeverAnswered;
    createdDate_ = line.start;
    if (answeredBefore) {
        // Never before the call's start: the marks only grow.
        const std::int64_t answeredAfter = std::max<std::int64_t>(line.answeredAfter, 0);
        answered_ = true;
        // Example: start 1000, answeredAfter 30 and createdMark_ 500 give answerMark_ 530 and
        // answerDate_ 1030; a negative answeredAfter counts as 0.
        answerMark_ = ClampedSum(createdMark_, answeredAfter);
        answerDate_ = ClampedSum(line.start, answeredAfter);
    } else if (answered_) {
        // Answered while the program was closed: from its start, as the phone's report counts it.
        answerDate_ = line.start;
    }
    // The line's date is the answer date when it was answered before, else the start, matching the
    // start AddToHistory writes for the same call.
    historyLine_ = HistLineOfCall{line.recordId, answeredBefore ? answerDate_ : line.start, GetCallerNumber()};
}

HistOpenCall MyCall::LeftOpen(std::int32_t recordId) const
{
    if (!answered_)
        return {callId_, recordId, createdDate_, HistOpenCall::kNeverAnswered};
    // Dated back from the answer's date, which the line holds, so that the start and the answer
    // give back that date exactly even after a calendar step during the call.
    const std::int64_t answeredAfter = std::max<std::int64_t>(ClampedDifference(answerMark_, createdMark_), 0);
    // Inverse of ContinueHistoryLine: answerMark_ 530, createdMark_ 500 and answerDate_ 1030 give
    // answeredAfter 30 and start 1000, which ContinueHistoryLine turns back into the same answer
    // date.
    return {callId_, recordId, ClampedDifference(answerDate_, answeredAfter), answeredAfter};
}

void MyCall::EndRecording()
{
    if (!capture_) {
        return;
    }
    try {
        // A recording the user stopped already is paused, not recording: nothing to stop.
        if (CanRecordOff()) {
            RecordOff();
        }
        // Stops the capture thread, which finishes the file, and joins it.
        capture_.reset();
        // The lock is taken only once the capture is gone, so a failure it reported through
        // CaptureEnded while finishing has already set recordingResult_ and suppresses the success
        // report below.
        AutoLock lock(lock_);
        // After a failure report (a recording without audio is one) nothing more is reported.
        if (callback_ != nullptr && recordingResult_ == kCallRecSuccess) {
            callback_->RecCallHasEnded(kCallRecSuccess, GetCallerIDText(), recordingFilePath_, callId_);
        }
    } catch (...) {
        // On any exception the capture is still dropped, and the exception does not leave
        // EndRecording.
        capture_.reset();
    }
}

// Parked calls never; inbound calls always, answered or missed; outbound calls only once they
// connected, so an abandoned dial leaves no line.
bool MyCall::BelongsInHistory() const
{
    // A line written for the call before keeps being the call's, whatever the phone says now.
    return !parked_ && (historyLine_ || direction_ == kInbound || (direction_ == kOutbound && connected_));
}

std::optional<std::int32_t> MyCall::AddToHistory()
{
    if (!BelongsInHistory()) {
        return std::nullopt;
    }
    try {
        // The store is opened only for a call that belongs in history; any exception from it is
        // logged below and the call is left out.
        HistCallsStore store;
        HCStore::HCall record;
        {
            AutoLock lock(lock_);
            record.name = callerName_;
            record.number = callerNumber_;
        }
        // Example: a call answered at date 1030 records start 1030 and the seconds since its
        // answer mark; an unanswered call records its creation date and 0.
        record.start = answered_ ? answerDate_ : createdDate_;
        record.duration = answered_ ? SecondsSinceMark(answerMark_) : 0;
        record.outbound = direction_ == kOutbound ? 1 : 0;
        record.answered = answered_;
        // A call that continues an open line replaces that line, and the store's answer is the
        // returned id.
        if (historyLine_)
            return store->Replace(record, *historyLine_);
        record.id = store->GetNextID();
        store->Add(record);
        return record.id;
    } catch (...) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "MyCall::AddToHistory(): %s not written to the call history\n",
                      GetDescription().c_str());
        });
        return std::nullopt;
    }
}

// The first non-success result sticks and later reports of the same capture are ignored; each
// success report still reaches the callback.
void MyCall::CaptureEnded(std::uint8_t result, const std::string& filePath)
{
    AutoLock lock(lock_);
    // One report per capture: after its failure, the capture's end adds nothing.
    if (recordingResult_ != kCallRecSuccess) {
        return;
    }
    recordingResult_ = result;
    recordingFilePath_ = filePath;
    if (callback_ != nullptr) {
        callback_->RecCallHasEnded(result, GetCallerIDText(), filePath, callId_);
    }
}

void MyCall::SetState(const std::string& appearanceId, std::uint8_t state, std::int64_t mark)
{
    // Leaving the recording state pauses the capture rather than ending it; it ends only in
    // EndRecording.
    if (state_ == kRecording && state != kRecording && capture_) {
        capture_->Pause();
    }
    appearanceId_ = appearanceId;
    state_ = state;
    lastReportMark_ = mark;
    // The first talking state fixes the answer; later state changes never move it.
    if (!answered_ && IsTalking(state)) {
        answered_ = true;
        answerMark_ = mark;
        answerDate_ = CalendarDate(mark);
    }
    // connected_ only ever turns true, so an outbound call that connected once stays in history
    // after it ends.
    if (direction_ == kOutbound && !connected_ && HasConnected(state)) {
        connected_ = true;
    }
    // Notified last, once every field is updated, so the viewer's predicates see the new state.
    NotifyViewer();
}

void MyCall::SetCallerID(const std::string& appearanceId, const std::string& callerName,
                         const std::string& callerNumber)
{
    appearanceId_ = appearanceId;
    AutoLock lock(lock_);
    callerName_ = callerName;
    callerNumber_ = callerNumber;
}

std::string MyCall::GetCallerName() const
{
    AutoLock lock(lock_);
    return callerName_;
}

std::string MyCall::GetCallerNumber() const
{
    AutoLock lock(lock_);
    return callerNumber_;
}

std::string MyCall::GetCallIDText() const
{
    if (callId_ == 0)
        return "invalid call Id";
    // 0 and 0x7fffffff get their own texts; any other id is written in hex, e.g. 0x1a2b as
    // "0x1a2b".
    if (callId_ == 0x7fffffff)
        return "error call Id";
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", callId_);
    return text;
}

std::string MyCall::GetDescription() const
{
    return parked_ ? "parked call[ext: " + orbitNumber_ + "]" : "PCP call[" + GetCallIDText() + "]";
}

std::uint8_t MyCall::GetDisplayState() const
{
    return parked_ ? static_cast<std::uint8_t>(kDisplayParked) : DisplayStateOf(state_);
}

std::string MyCall::GetStateText() const
{
    const std::uint8_t display = GetDisplayState();
    // A display state past the table's end falls back to the unknown-state key instead of reading
    // out of bounds.
    return TextOf(display < std::size(kStateTextKeys) ? kStateTextKeys[display] : "MYCALL_State_Unknown");
}

std::string MyCall::GetCallerIDText() const
{
    AutoLock lock(lock_);
    std::string text = FormatNameAndNumber(callerName_, callerNumber_);
    return text.empty() ? TextOf("MYCALL_Unknown") : text;
}

std::string MyCall::Appearance() const
{
    if (parked_) {
        return TextOf("MYCALL_ParkedOn") + orbitNumber_;
    }
    // On hold, the hold text prefixes whatever name is found below.
    std::string text = state_ == kOnHold ? TextOf("MYCALL_Hold") : std::string();
    StationConfig config;
    const StationAppearanceType type = config->GetAppearanceType(appearanceId_);
    switch (type) {
    case StationAppearanceType::Call: {
        CallAppearanceDesc desc;
        if (config->GetCallAppearance(appearanceId_, desc)) {
            // A call appearance shows its label, or its description when the label is empty.
            return text + (desc.label.empty() ? desc.description : desc.label);
        }
        break;
    }
    case StationAppearanceType::Line: {
        LineAppearanceDesc desc;
        if (config->GetLineAppearance(appearanceId_, desc)) {
            return text + desc.lineName;
        }
        break;
    }
    case StationAppearanceType::Queue:
    case StationAppearanceType::Monitor: {
        AppearanceDesc desc;
        const bool found = type == StationAppearanceType::Queue ? config->GetQueueAppearance(appearanceId_, desc)
                                                                : config->GetMonitorAppearance(appearanceId_, desc);
        if (found) {
            return text + desc.displayName;
        }
        break;
    }
    case StationAppearanceType::PhoneDesc: {
        PhoneDesc desc;
        config->GetPhoneDesc(desc);
        return text + desc.ownerName;
    }
    case StationAppearanceType::None:
        break;
    }
    // Every lookup that fails ends here: it is logged, and the raw appearance id is shown instead.
    AppLogger log;
    log.Error(kLogSource, "MyCall::Appearance() station config call appearance not found for SAID %s\n",
              appearanceId_.c_str());
    return text + appearanceId_;
}

std::string MyCall::GetDurationText() const
{
    // An outbound call that was never answered shows no time.
    if (direction_ == kOutbound && !answered_) {
        return {};
    }
    std::int64_t seconds = 0;
    if (parked_) {
        // A parked call counts from the server's park time when one was given, else from its
        // creation, which is its answer mark.
        seconds = parkTime_ != 0 ? ServerTimeDiff::Instance().SecondsSince(parkTime_) : SecondsSinceMark(answerMark_);
    } else if (IsTalking(state_)) {
        seconds = SecondsSinceMark(answerMark_);
    } else if (state_ == kZombie) {
        // The running time stops at the end; a call never answered has none to show.
        if (!answered_) {
            return {};
        }
        // A zombie call's time is frozen at the span from answer to last report: answer mark 100
        // and last report 160 give "1:00".
        seconds = std::max<std::int64_t>(lastReportMark_ - answerMark_, 0);
    } else {
        // Any other state counts from its last report, that is, how long the call has been in that
        // state.
        seconds = SecondsSinceMark(lastReportMark_);
    }
    return FormatCallDuration(seconds);
}

std::int64_t MyCall::SecondsSinceMark(std::int64_t mark) const
{
    // Elapsed seconds on the boot clock, floored at 0 for a mark ahead of the clock.
    return std::max<std::int64_t>(clocks_.boot() - mark, 0);
}

// Example: calendar 10000, boot 600 and mark 500 give date 9900.
std::int64_t MyCall::CalendarDate(std::int64_t mark) const { return clocks_.calendar() - SecondsSinceMark(mark); }

bool MyCall::IsOutboundDialing() const
{
    return direction_ == kOutbound && (state_ == kCapturingDigits || state_ == kDialing);
}

bool MyCall::StartCapture(const std::string& text)
{
    try {
        CallRecOpts options;
        {
            // The result belongs to one capture: an earlier capture's failure says nothing of this one.
            AutoLock lock(lock_);
            recordingResult_ = kCallRecSuccess;
            recordingFilePath_.clear();
        }
        // The capture gets this object so that it can report back through CaptureEnded.
        capture_ = std::make_unique<AudioCapture>(options->GetAudioFileFolderPath(), options->GetAudioFileFormat(),
                                                  options->GetVolPercentChg(), this);
        AutoLock lock(lock_);
        // The path is recorded at once, so EndRecording's success report carries it even when the
        // capture itself never reports.
        recordingFilePath_ = capture_->FilePath();
        return true;
    } catch (...) {
        // A failed start leaves no capture, so EndRecording has nothing to stop.
        capture_.reset();
        return Fail(text + " FAILED -- AudioCapture() exception");
    }
}
