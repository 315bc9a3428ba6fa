// The commands of an own call and the predicates that allow them. Each command is one request
// to the phone; the screen changes only when the phone reports the new state.
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/VoicemailDestination.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

using namespace mycall;

namespace {

constexpr const char* kLogSource = "MyCall";
// Joins an operation's text to its reason, as in "End <call> FAILED -- call is not endable".
constexpr const char* kFailed = " FAILED -- ";

}  // namespace

// Logs the text as one error line through "%s", so a percent sign in a caller's name is printed
// and not read as a format; the false result lets callers write "return Fail(...)" or "ok ||
// Fail(...)".
bool MyCall::Fail(const std::string& text)
{
    AppLogger log;
    log.Error(kLogSource, "%s\n", text.c_str());
    return false;
}

// The parked check comes first, so a parked call always logs the parked reason even when possible
// is also false. Because Fail returns false, each !Fail yields true, which the callers use as
// their early return.
bool MyCall::Refused(const std::string& text, const char* parkedReason, bool possible, const char* reason) const
{
    if (parked_)
        return !Fail(text + kFailed + parkedReason);
    if (!possible)
        return !Fail(text + kFailed + reason);
    return false;
}

bool MyCall::CommandDone(const std::string& text, std::uint8_t result)
{
    // Result 0 is the phone's acceptance and returns true with no line; any other result
    // short-circuits into Fail, which logs the result's name and gives false.
    return result == 0 || Fail(text + kFailed + commandResultName(result));
}

// A parked call is always answerable, since Answer takes it back from its orbit; among phone calls
// only ringing and ignored ones can be answered.
bool MyCall::CanAnswer() const { return parked_ || state_ == kRinging || state_ == kIgnored; }
// For a phone call this is the reverse of CanAnswer: every state but ringing and ignored can be
// ended.
bool MyCall::CanEnd() const { return !parked_ && state_ != kRinging && state_ != kIgnored; }
bool MyCall::CanIgnore() const { return !parked_ && state_ == kRinging; }
bool MyCall::CanHold() const { return !parked_ && IsTalking(state_); }
bool MyCall::CanResume() const { return !parked_ && state_ == kOnHold; }
bool MyCall::CanHoldOrResume() const { return CanHold() || CanResume(); }
// Transfer puts the call on hold first, so a talking call qualifies as well as a held one.
bool MyCall::CanTransfer() const { return CanResume() || CanHold(); }
bool MyCall::CanTransferToVoicemail() const { return CanTransfer(); }
bool MyCall::CanPark() const { return !parked_ && (state_ == kOnHold || IsTalking(state_)); }
bool MyCall::CanSpeedDial() const
{
    return !parked_ && (IsTalking(state_) || state_ == kCapturingDigits || state_ == kDialing);
}

// Without a capture there is no port; otherwise it is the port GetRcvAddress reports, the address
// being read only because that call returns both.
int MyCall::RecordingPort() const
{
    if (!capture_) {
        return -1;
    }
    std::uint32_t address = 0;
    int port = -1;
    capture_->GetRcvAddress(address, port);
    return port;
}

bool MyCall::CanRecordOn() const { return !parked_ && state_ == kActive; }
bool MyCall::CanRecordOff() const { return !parked_ && state_ == kRecording; }
bool MyCall::CanRecordOnOff() const { return CanRecordOn() || CanRecordOff(); }
bool MyCall::CanPerformDefaultAction() const { return CanAnswer() || CanResume(); }

bool MyCall::Answer()
{
    // Each operation builds its log text first, so every failure line names both the operation and
    // the call.
    const std::string text = "Answer " + GetDescription();
    if (!CanAnswer()) {
        return Fail(text + " FAILED -- call is not ringing");
    }
    // A parked call is taken back by dialling its orbit from the own phone.
    const std::uint8_t result =
        parked_ ? phoneControl_->DialCallAppearance(phoneControl_->NewCallId(), ownAppearance_.c_str(),
                                                    orbitNumber_.c_str(), false, "", false)
                : phoneControl_->AnswerCall(callId_);
    return CommandDone(text, result);
}

bool MyCall::End()
{
    const std::string text = "End " + GetDescription();
    if (Refused(text, "parked calls can not be ended", CanEnd(), "call is not endable"))
        return false;
    return CommandDone(text, phoneControl_->EndCall(callId_));
}

bool MyCall::Ignore()
{
    const std::string text = "Ignore " + GetDescription();
    if (Refused(text, "parked calls can not be ignored", CanIgnore(), "call is not ringing"))
        return false;
    return CommandDone(text, phoneControl_->IgnoreCall(callId_));
}

bool MyCall::Hold()
{
    // Transfers try a hold on calls that may not take one; that refusal is not worth a line.
    if (!CanHold()) {
        return false;
    }
    return CommandDone("Hold " + GetDescription(), phoneControl_->HoldCall(callId_));
}

bool MyCall::Resume()
{
    const std::string text = "Resume " + GetDescription();
    if (Refused(text, "parked calls can not be resumed", CanResume(), "call is not on hold"))
        return false;
    return CommandDone(text, phoneControl_->ResumeCall(callId_));
}

bool MyCall::HoldOrResume()
{
    const std::string text = "HoldOrResume " + GetDescription();
    if (Refused(text, "parked calls can not be held or resumed", CanHoldOrResume(), "call is not on hold or active"))
        return false;
    // A talking call is held; the only other state CanHoldOrResume lets through is on hold, which
    // is resumed.
    return CommandDone(text, IsTalking(state_) ? phoneControl_->HoldCall(callId_) : phoneControl_->ResumeCall(callId_));
}

// True without a command for a held call; otherwise true once the phone accepts a hold, even
// though state_ changes only with the phone's later report. A parked call can never be
// transferred.
bool MyCall::HoldForTransfer()
{
    if (parked_)
        return false;
    return state_ == kOnHold || Hold();
}

bool MyCall::Transfer(CommandParam& destination)
{
    const std::string text = "Transfer " + GetDescription();
    if (!HoldForTransfer()) {
        return Fail(text + " FAILED -- call can not be transferred");
    }
    // A destination that is another own call gets an attended transfer: it must be held too, and
    // the phone joins the two calls by their ids.
    if (auto* otherCall = dynamic_cast<MyCall*>(&destination)) {
        if (!otherCall->HoldForTransfer()) {
            return Fail(text + " FAILED -- dest call not accepting transfers");
        }
        return CommandDone(text, phoneControl_->AttendedTransferCall(callId_, otherCall->callId_));
    }
    // Any other destination gets a blind transfer and must offer a non-empty dial string for it.
    if (!destination.SupportsBlindXfr()) {
        return Fail(text + " FAILED -- dest does not support blind transfer");
    }
    const std::string dialString = destination.GetBlindXfrDialString();
    if (dialString.empty()) {
        return Fail(text + " FAILED -- dest's blind transfer dial string is empty");
    }
    return CommandDone(text, phoneControl_->BlindTransferCall(callId_, dialString.c_str()));
}

bool MyCall::TransferToVoicemail(CommandParam& destination)
{
    const std::string text = "Transfer to Voicemail " + GetDescription();
    // The caller waits on hold while the transfer is made; a refused hold changes nothing here.
    Hold();
    // state_ still shows the state from before the hold just sent, so a talking call passes here
    // just as a held one does.
    if (!CanTransferToVoicemail()) {
        return Fail(text + " FAILED -- call can not be transferred");
    }
    // Only a voicemail destination supplies the voicemail dial string; anything else is refused.
    const auto* extension = dynamic_cast<const VoicemailDestination*>(&destination);
    if (extension == nullptr) {
        return Fail(text + " FAILED -- destination not an extension");
    }
    const std::string dialString = extension->GetVoicemailDialString();
    if (dialString.empty()) {
        return Fail(text + " FAILED -- destination extension not accepting voicemail transfers");
    }
    return CommandDone(text, phoneControl_->BlindTransferCall(callId_, dialString.c_str()));
}

bool MyCall::Park()
{
    // A parked call is already where Park would put it: success, with no command and no line.
    if (parked_) {
        return true;
    }
    const std::string text = "Park " + GetDescription();
    if (!CanPark()) {
        return Fail(text + " FAILED -- call can not be parked");
    }
    // Only a park the phone accepted is followed by the local hangup.
    if (!CommandDone(text, phoneControl_->ParkCall(callId_))) {
        return false;
    }
    // The phone leaves a parked call in the zombie state; the call is ended here instead, and
    // comes back from the busy-lamp field as a parked call.
    phoneControl_->ReportLocalHangup(callId_);
    return true;
}

bool MyCall::SpeedDial(CommandParam& digits)
{
    const std::string text = "Speed Dial " + GetDescription();
    if (Refused(text, "parked calls can not be speed dialed", CanSpeedDial(), "call is not on active or capturing"))
        return false;
    // The digits must come in a DialString, which also receives the outcome so that its owner can
    // tell a sent request from a refused one; a wrong type leaves the outcome untouched.
    auto* dialString = dynamic_cast<DialString*>(&digits);
    if (dialString == nullptr) {
        return Fail(text + " FAILED -- dial string parm not a DialString");
    }
    const bool sent = CommandDone(text, phoneControl_->SpeedDialRequest(callId_, dialString->GetDigits().c_str()));
    dialString->SetOutcome(sent ? DialString::Outcome::kSent : DialString::Outcome::kRefused);
    return sent;
}

bool MyCall::RecordOn()
{
    const std::string text = "RecordOn " + GetDescription();
    if (Refused(text, "parked calls can not be recorded", CanRecordOn(), "call is not active"))
        return false;
    if (capture_) {
        // A paused recording goes on in the same file.
        capture_->Resume();
    } else if (!StartCapture(text)) {
        return false;
    }
    // The phone is told to send the call's audio to the capture's receive address and port, with
    // the port narrowed to 16 bits.
    std::uint32_t address = 0;
    int port = 0;
    capture_->GetRcvAddress(address, port);
    return CommandDone(text, phoneControl_->StartRecordCall(callId_, address, static_cast<std::uint16_t>(port)));
}

bool MyCall::RecordOff()
{
    const std::string text = "RecordOff " + GetDescription();
    if (Refused(text, "parked calls can not be record stopped", CanRecordOff(), "call is not recording"))
        return false;
    // The capture pauses when the phone reports that the call left the recording state.
    return CommandDone(text, phoneControl_->StopRecordCall(callId_));
}

bool MyCall::RecordOnOff()
{
    const std::string text = "RecordOnOff " + GetDescription();
    if (Refused(text, "parked calls can not be recorded on/off", CanRecordOnOff(), "record on/off not possible"))
        return false;
    // The current state decides: an active call starts recording, and a recording one stops. A
    // failed inner command logs its own line and then this one's, so the log shows both.
    if (CanRecordOn()) {
        return RecordOn() || Fail(text + " FAILED -- underlying RecordOn command failure");
    }
    return RecordOff() || Fail(text + " FAILED -- underlying RecordOff command failure");
}

bool MyCall::PerformDefaultAction()
{
    const std::string text = "Default Action " + GetDescription();
    if (!CanPerformDefaultAction()) {
        return Fail(text + " FAILED -- default operation not possible, now");
    }
    // Answering wins over resuming: ringing, ignored and parked calls are answered, and held ones
    // are resumed.
    if (CanAnswer()) {
        return Answer() || Fail(text + " FAILED -- underlying answer command failure");
    }
    return Resume() || Fail(text + " FAILED -- underlying resume command failure");
}
