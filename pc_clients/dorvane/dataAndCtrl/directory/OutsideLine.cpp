/*
 * Holds one outside line's state, fed from two sources: the phone's call states through SetCall
 * and UpdateCallState, and busy-lamp records through UpdateBLF. Both fold into one state through
 * TakeState, which reports only real changes. Answer, Seize and PerformDefaultAction check that
 * state before commanding the phone, and log both refusals and failed commands. GetDisplayState
 * reduces the state to 0, 1 or 2.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"

#include <utility>

#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kLogSource = "OutsideLine";

// The busy-lamp node states of a line.
constexpr int kBlfIdle = 0;
constexpr int kBlfRinging = 1;
constexpr int kBlfBusy = 2;
constexpr int kBlfParked = 3;
constexpr int kBlfBusyToo = 5;

// The phone's call states that move a line.
constexpr std::uint8_t kPhoneOnHold = 1;
constexpr std::uint8_t kPhoneRinging = 5;
constexpr std::uint8_t kPhoneIgnored = 6;

constexpr std::uint8_t kSuccess = pcpValue(PCPCommandResult::Success);

// The phone's answer glued to " FAILED --", as the line's answer-call and seize lines have it.
std::string GluedFailure(std::uint8_t result)
{
    return std::string(" FAILED --") + commandResultName(normalizeCommandResult(result));
}

}  // namespace

OutsideLine::OutsideLine(std::string appearanceName, std::string lineName, bool appearanceFlag)
    : appearanceName_(std::move(appearanceName)), lineName_(std::move(lineName)), appearanceFlag_(appearanceFlag)
{
}

OutsideLine::~OutsideLine() = default;

bool OutsideLine::Answer()
{
    const std::string text = "Answer line[" + appearanceName_ + "]";
    if (!CanAnswer()) {
        return LogFailure(kLogSource, text + " FAILED -- call is not ringing");
    }
    // Without a call id of its own, the line is answered by appearance with a new call id;
    // otherwise the known call is answered by its id.
    if (callId_ == kPcpNoCallId) {
        const std::uint8_t result =
            phoneControl_->AnswerLine(phoneControl_->NewCallId(), appearanceName_.c_str(), false, "");
        // Success returns true; a failure returns the false of LogFailure after logging the
        // phone's result.
        return result == kSuccess || LogFailure(kLogSource, text + ResultFailure(result));
    }
    const std::uint8_t result = phoneControl_->AnswerCall(callId_);
    return result == kSuccess || LogFailure(kLogSource, text + GluedFailure(result));
}

bool OutsideLine::Seize()
{
    const std::string text = "Seize line[" + appearanceName_ + "]";
    if (!CanSeize()) {
        return LogFailure(kLogSource, text + " FAILED -- call is not idle");
    }
    const std::uint8_t result =
        phoneControl_->SeizeLine(phoneControl_->NewCallId(), appearanceName_.c_str(), false, "");
    return result == kSuccess || LogFailure(kLogSource, text + GluedFailure(result));
}

bool OutsideLine::PerformDefaultAction()
{
    const std::string text = "PerformDefaultAction line[" + appearanceName_ + "]";
    if (!CanPerformDefaultAction()) {
        return LogFailure(kLogSource, text + " FAILED -- cannot perform default action");
    }
    if (CanAnswer()) {
        // Answer logs its own failure before this line does, so a failed answer writes two Error
        // lines.
        return Answer() || LogFailure(kLogSource, text + " FAILED -- underlying answer command failed.");
    }
    return Seize() || LogFailure(kLogSource, text + " FAILED -- underlying seize command failed.");
}

bool OutsideLine::TakeState(std::uint8_t state)
{
    // A repeated state returns false, so callers tell the viewers only on a real change.
    if (state == state_) {
        return false;
    }
    state_ = state;
    return true;
}

bool OutsideLine::SetCall(std::uint32_t callId, std::uint8_t phoneCallState)
{
    callId_ = callId;
    return UpdateCallState(phoneCallState);
}

bool OutsideLine::UpdateCallState(std::uint8_t phoneCallState)
{
    switch (phoneCallState) {
    case kPhoneOnHold:
        return TakeState(kOnHoldHere);
    case kPhoneRinging:
    case kPhoneIgnored:
        return TakeState(kRingingHere);
    default:
        // Parked, transferred and the states from 14 on leave the line as it was.
        if ((phoneCallState >= 8 && phoneCallState <= 11) || phoneCallState >= 14) {
            return false;
        }
        return TakeState(kInUseHere);
    }
}

bool OutsideLine::UpdateBLF(const OutsideLineBLF& record)
{
    // The texts are compared before they are overwritten, so a change in the texts alone still
    // counts as visible.
    const bool textsChanged =
        record.text1 != callerNumber_ || record.text2 != callerName_ || record.text3 != thirdText_;
    callerNumber_ = record.text1;
    callerName_ = record.text2;
    thirdText_ = record.text3;

    bool stateChanged = false;
    switch (record.state) {
    case kBlfIdle:
        stateChanged = TakeState(kIdle);
        break;
    case kBlfRinging:
        // A line whose own appearance rings hears of it from the phone instead.
        stateChanged = !appearanceFlag_ && TakeState(kRingingElsewhere);
        break;
    case kBlfBusy:
    case kBlfBusyToo:
        // The phone's own word on a call of the user's stands.
        stateChanged = state_ != kInUseHere && TakeState(kInUseElsewhere);
        break;
    case kBlfParked:
        stateChanged = TakeState(kParked);
        break;
    // Other node states leave the state as it was, so only a text change can then be reported.
    default:
        break;
    }
    return stateChanged || textsChanged;
}

int OutsideLine::GetDisplayState() const
{
    switch (state_) {
    case kRingingHere:
    case kRingingElsewhere:
        return 2;
    case kInUseHere:
    case kInUseElsewhere:
    case kParked:
    case kOnHoldHere:
        return 1;
    default:
        return 0;
    }
}

// Combines the caller name and number last taken from a busy-lamp record.
std::string OutsideLine::GetCallerText() const { return FormatNameAndNumber(callerName_, callerNumber_); }
