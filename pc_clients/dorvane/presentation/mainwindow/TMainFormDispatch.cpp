// The worker messages that reach the main window: the commander's, the phone link's, the
// busy-lamp field's, the history store's, the recordings', a second instance's and the my-calls
// pane's. Each record is taken out of its callback manager's store into a unique_ptr and so owned
// from that moment; while the window is inactive a record is taken and dropped. The busy-lamp
// field's records go on to the router, which sorts them to the models.
#include <QApplication>
#include <QMessageBox>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStoreCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TCallRecErrForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TTimeWarningForm.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"
#include "platform/BootClock.h"

namespace {

// Every log line written from this file carries this source tag.
constexpr const char* kLogSource = "Main";
// The interval of the history retry timer in HistCallsNotSaved: one attempt to write the kept
// calls every 30 s until one succeeds.
constexpr int kHistSaveRetryMs = 30000;

// What ended the phone link, by the shutdown source, for the log: a phone that vanishes (its
// process killed, its network gone) ends the link from its side without any goodbye, so "normal"
// would mislead whoever reads the log.
const char* linkEndText(std::uint8_t source)
{
    // The byte is cast to the enum, so any value outside the four named sources falls to the
    // default branch and still gives the log a text.
    switch (static_cast<PCPShutdownSource>(source)) {
    case PCPShutdownSource::PcNormal:
        return "closed by this PC";
    case PCPShutdownSource::PcError:
        return "failed on this PC";
    case PCPShutdownSource::PhoneNormal:
        return "closed by the phone side";
    case PCPShutdownSource::PhoneError:
        return "reset by the phone side";
    default:
        return "ended for an unknown reason";
    }
}

// The pointer returned is only good while `text` lives, so callers use it within the same
// expression that holds the string.
const char* orUnknown(const std::string& text, const char* unknown) { return text.empty() ? unknown : text.c_str(); }

std::string callerText(const std::string& name, const std::string& number)
{
    // No space goes before the parenthesis: name "" and number "201" give "unknown name(201)", and
    // name "Ann" with number "" gives "Ann(unknown)".
    return std::string(orUnknown(name, "unknown name")) + "(" + orUnknown(number, "unknown") + ")";
}

std::string stateText(std::uint8_t state, std::int64_t mark)
{
    // The seconds shown are now minus `mark` on the boot clock, so the mark must come from that
    // same clock: with a mark of 100 at a clock of 130 the text ends "<t: 30>".
    return std::string(callStateName(state)) + " <t: " + std::to_string(platform::BootClockSeconds() - mark) + ">";
}

const char* yesNo(bool flag) { return flag ? "yes" : "no"; }

}  // namespace

// The checks run in a fixed order: dial-pad messages, then the four messages handled in any state,
// then the inactive guard, then the rest. Every path returns 0, and the WPARAM is never read.
platform::LRESULT TMainForm::DispatchWorkerMessage(std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam)
{
    // The dial pad is tested first so that its records are always taken, whether the window is
    // inactive or the pane's manager is gone; in that last case Take only drops the record.
    if (DialPadParams::IsDialPadMessage(msg)) {
        // The record is the pane's heap object: taken whatever the window's state.
        if (dialPad_.manager != nullptr)
            dialPad_.manager->HandleMessage(msg, lParam, active_);
        else
            DialPadParams::Take(lParam);
        return 0;
    }
    // lParam is narrowed to the 32-bit record id, which each handler uses as its key into its own
    // callback manager.
    const auto id = static_cast<std::uint32_t>(lParam);
    switch (msg) {
    // These four are handled whether or not the window is active; the cleared dial number is shown
    // as an empty string.
    case kCmdrMsgDeletedXfrCmd:
        CmdrDeletedXfrCmd();
        return 0;
    case kCmdrMsgClearedDialNumber:
        showDialNumber({});
        return 0;
    case kMsgBringToFront:
        BringToFront();
        return 0;
    case kMsgServerJobEnded:
        acdStatusJobEnded(id);
        return 0;
    default:
        break;
    }
    // The guard treats every message numbered from Shutdown to TimeUpdate, inclusive, as the phone
    // link's, so that range must hold only the phone link's messages.
    if (!active_) {
        // The phone link's manager outlives the window: a report that reaches the window while it
        // is inactive or closing is still taken, and so freed, rather than kept to the program's end.
        // The window's own managers go with it and free theirs.
        if (pcCallbacks_ != nullptr && msg >= pccbMessageNumber(PCCBMessage::Shutdown) &&
            msg <= pccbMessageNumber(PCCBMessage::TimeUpdate))
            pcCallbacks_->TakeMsg(id);
        return 0;
    }
    // A message this switch does not know falls to the default branch, and its record is not taken
    // here.
    switch (msg) {
    case kCmdrMsgRmCmdParam:
        CmdrRmCmdParam(id);
        break;
    case kCmdrMsgAddCmdParam:
        CmdrAddCmdParam(id);
        break;
    case kCmdrMsgUpdatedValidCmds:
        // If the manager is null or no record matches the id, nothing happens. The unique_ptr
        // frees the record when the if statement ends, after the mask has been used.
        if (auto params = cmdrCallbacks_ ? cmdrCallbacks_->TakeMsg<UpdatedValidCmdsParams>(id) : nullptr)
            UpdatedValidCmds(params->mask);
        break;
    case kCmdrMsgUpdatedDialNumber:
        if (auto params = cmdrCallbacks_ ? cmdrCallbacks_->TakeMsg<UpdatedDialNumberParams>(id) : nullptr)
            showDialNumber(params->dialNumber);
        break;
    case pccbMessageNumber(PCCBMessage::Shutdown):
        PCPConnectionClosed(id);
        break;
    case pccbMessageNumber(PCCBMessage::NewCall):
        PCPNewCall(id);
        break;
    case pccbMessageNumber(PCCBMessage::CallEnded):
        PCPCallEnded(id);
        break;
    case pccbMessageNumber(PCCBMessage::CallerIDUpdate):
        PCPCallerIDUpdate(id);
        break;
    case pccbMessageNumber(PCCBMessage::CallStateUpdate):
        PCPCallStateUpdate(id);
        break;
    case pccbMessageNumber(PCCBMessage::VoiceMessagesUpdate):
        PCPVoiceMessagesUpdate(id);
        break;
    case pccbMessageNumber(PCCBMessage::TimeUpdate):
        PCPTimeUpdate(id);
        break;
    // Each busy-lamp record is handed to the router once, by its kind: nodes, calls or user infos.
    case blf::kMsgUpdateNodes:
        if (auto params = blfCallbacks_ ? blfCallbacks_->GetUpdateBLFNodesParams(id) : nullptr)
            blfRouter_.RouteNodes(params->nodes);
        break;
    case blf::kMsgUpdateCalls:
        if (auto params = blfCallbacks_ ? blfCallbacks_->GetUpdateBLFCallsParams(id) : nullptr)
            blfRouter_.RouteCalls(params->calls);
        break;
    case blf::kMsgUpdateUserInfos:
        if (auto params = blfCallbacks_ ? blfCallbacks_->GetUpdateBLFUserInfosParams(id) : nullptr)
            blfRouter_.RouteUserInfos(params->users);
        break;
    case AddHistCallParams::kMessage:
        AddHistCall(id);
        break;
    case DeleteHistCallParams::kMessage:
        DeleteHistCall(id);
        break;
    case RecCallHasEndedParams::kMessage:
        RecCallHasEnded(id);
        break;
    case HistCallsNotSavedParams::kMessage:
        HistCallsNotSaved(id);
        break;
    default:
        break;
    }
    return 0;
}

// Finds the pane that showed the removed command parameter's owner and asks it to deselect the
// item with the record's id.
void TMainForm::CmdrRmCmdParam(std::uint32_t id)
{
    auto params = cmdrCallbacks_ ? cmdrCallbacks_->TakeMsg<CmdrRmCmdParamParams>(id) : nullptr;
    if (!params)
        return;
    // Stays null for owner kinds that have no pane, so those records are taken and dropped.
    PaneHooks* owner = nullptr;
    switch (params->ownerKind) {
    case kOwnerMyCalls:
        owner = &myCallsPane_;
        break;
    case kOwnerExtensions:
        owner = &pane(SWBTABOPTS::kTabDir);
        break;
    case kOwnerAutoAtts:
        owner = &pane(SWBTABOPTS::kTabAutoAtt);
        break;
    case kOwnerParkingOrbits:
        owner = &pane(SWBTABOPTS::kTabPkgOrb);
        break;
    case kOwnerCallQueues:
        owner = &pane(SWBTABOPTS::kTabCallQ);
        break;
    case kOwnerCallMonitors:
        owner = &pane(SWBTABOPTS::kTabCallMon);
        break;
    case kOwnerCallHistory:
        owner = &pane(SWBTABOPTS::kTabHist);
        break;
    case kOwnerFavourites:
        owner = &pane(SWBTABOPTS::kTabFav);
        break;
    default:
        break;  // the Dial menu and the dial pad have nothing to deselect
    }
    // A pane may leave its deselectItem hook empty, and then nothing is called.
    if (owner != nullptr && owner->deselectItem)
        owner->deselectItem(params->id);
}

void TMainForm::CmdrAddCmdParam(std::uint32_t id)
{
    auto params = cmdrCallbacks_ ? cmdrCallbacks_->TakeMsg<CmdrAddCmdParamParams>(id) : nullptr;
    // Only the my-calls pane selects anything again; an added parameter from any other owner is
    // taken and dropped.
    if (params && params->ownerKind == kOwnerMyCalls && myCallsPane_.selectItem)
        myCallsPane_.selectItem(params->id);
}

// The deletion of a transfer command turns the hand cursor off.
void TMainForm::CmdrDeletedXfrCmd() { setHandCursor(false); }

void TMainForm::PCPConnectionClosed(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPConnClosedParams>(id) : nullptr;
    if (!params)
        return;
    // The log holds both the readable text from linkEndText and the source's own name, so even an
    // unknown source shows its raw name.
    AppLogger().Error(kLogSource, "TMainForm::PCPConnectionClosed() -- phone link lost: %s -- source[%s]\n",
                      linkEndText(params->source), shutdownSourceName(params->source));
    const DisplayText texts;
    // No nested loop inside the handler: the box's end closes the window, which ends the program.
    // Nothing runs on meanwhile: the window is taken down at once, so no further report reaches it.
    FormClose();
    // open() shows the box window-modal without blocking the handler; the box deletes itself when
    // it closes.
    QMessageBox* box = MakeWindowNotice(this, QMessageBox::Critical, texts.GetText("MNFRM_ErrorCaption"),
                                        texts.GetText("MNFRM_PhoneConnLost"), "PhoneConnLostBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Because `this` is the context of the connection, the connection is dropped if the window is
    // destroyed before the box finishes.
    connect(box, &QDialog::finished, this, [this] { close(); });
    box->open();
}

void TMainForm::PCPNewCall(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPNewCallParams>(id) : nullptr;
    if (!params)
        return;
    std::string caller = callerText(params->callerIdName, params->number);
    // With name "Ann", an empty number and dialled "300", the text becomes "Ann(unknown)--
    // dialed[300]".
    if (!params->dialledNumber.empty())
        caller += "-- dialed[" + params->dialledNumber + "]";
    const std::string flags =
        std::string("physicalPFK[") + yesNo(params->physicalPFK) + "] intercom[" + yesNo(params->intercom) + "]";
    AppLogger().Debug(
        kLogSource,
        "PCP Callback[Create Call(id: 0x%08x)] direction[%s] appearance id[%s] caller id[%s], state[%s] %s\n",
        params->callId, callDirectionName(params->direction), params->appearance.c_str(), caller.c_str(),
        stateText(params->callState, params->startMark).c_str(), flags.c_str());
    // The report copies each field of the record, so it stays valid after the record is freed at
    // the end of this method.
    MyCall::PhoneCallReport report;
    report.callId = params->callId;
    report.state = params->callState;
    report.appearanceId = params->appearance;
    report.callerName = params->callerIdName;
    report.callerNumber = params->number;
    report.dialed = params->dialledNumber;
    report.physicalPFK = params->physicalPFK;
    report.intercom = params->intercom;
    report.direction = params->direction;
    report.mark = params->startMark;
    // My calls hears of the call first, then the line model, keyed by its appearance.
    myCalls_.NewCall(report);
    lines_.OnNewCall(params->appearance, params->callId, params->callState);
}

void TMainForm::PCPCallEnded(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPCallEndedParams>(id) : nullptr;
    if (!params)
        return;
    AppLogger().Debug(kLogSource, "PCP Callback[Call(id: 0x%08x) Has Ended] reason[%s]\n", params->callId,
                      commandResultName(params->reason));
    // Both models drop the call by id alone, in the same order as in PCPNewCall.
    myCalls_.CallEnded(params->callId);
    lines_.OnCallEnded(params->callId);
}

void TMainForm::PCPCallerIDUpdate(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPCallIDInfoUpdateParams>(id) : nullptr;
    if (!params)
        return;
    AppLogger().Debug(kLogSource, "PCP Callback[Call(id: 0x%08x) Caller ID Info Update] appearance[%s] -- %s\n",
                      params->callId, params->appearance.c_str(),
                      callerText(params->callerIdName, params->number).c_str());
    // A caller-id change reaches only my calls; the line model is not told.
    myCalls_.UpdateCallerID(params->callId, params->appearance, params->callerIdName, params->number);
}

void TMainForm::PCPCallStateUpdate(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPCallStateUpdateParams>(id) : nullptr;
    if (!params)
        return;
    AppLogger().Debug(kLogSource, "PCP Callback[Call(id: 0x%08x) State Update] appearance[%s] new state[%s]\n",
                      params->callId, params->appearance.c_str(),
                      stateText(params->callState, params->eventMark).c_str());
    // The state goes to my calls along with its event mark, and to the line model by appearance
    // only.
    myCalls_.UpdateCallState(params->callId, params->appearance, params->callState, params->eventMark);
    lines_.OnCallState(params->appearance, params->callState);
}

void TMainForm::PCPVoiceMessagesUpdate(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPVoiceMsgUpdateParams>(id) : nullptr;
    if (!params)
        return;
    // Voice-message reports are only logged; both counts are cast to int so that they match %d.
    AppLogger().Debug(kLogSource, "PCP Callback[Voice Messages Update] appearance %s -- new[%d] -- total[%d]\n",
                      orUnknown(params->appearance, "unknown"), static_cast<int>(params->newMessages),
                      static_cast<int>(params->total));
}

void TMainForm::PCPTimeUpdate(std::uint32_t id)
{
    auto params = pcCallbacks_ ? pcCallbacks_->TakeMsg<PCPTimeParams>(id) : nullptr;
    if (!params)
        return;
    AppLogger().Debug(kLogSource, "PCP Callback[Time] time[%lld]\n", static_cast<long long>(params->time));
    // The phone reports its time after its existing-call sync, so my calls hold all it had.
    myCalls_.PhoneCallsHeard();
    // A nonzero time sets the server time difference and ends here; a time of 0 opens the warning
    // form instead.
    if (params->time != 0) {
        ServerTimeDiff::Instance().SetServerTime(params->time);
        return;
    }
    // The form is adopted only when OpenOnce returns one.
    if (TTimeWarningForm* warning = TTimeWarningForm::OpenOnce(this))
        adoptChild(warning);
}

void TMainForm::BringToFront()
{
    AppLogger().Debug(kLogSource, "Bringing Dorvane window to front\n");
    // Only the minimized bit is cleared, so a maximized or full-screen state stays as it was.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TMainForm::AddHistCall(std::uint32_t id)
{
    // With no history manager or no matching record, nothing is added.
    if (auto params = histCallbacks_ ? histCallbacks_->TakeMsg<AddHistCallParams>(id) : nullptr)
        histCalls_.AddHistCall(params->record);
}

void TMainForm::DeleteHistCall(std::uint32_t id)
{
    if (auto params = histCallbacks_ ? histCallbacks_->TakeMsg<DeleteHistCallParams>(id) : nullptr)
        histCalls_.DeleteHistCall(params->id);
}

void TMainForm::HistCallsNotSaved(std::uint32_t id)
{
    // Each report that holds a record opens its own warning box with the store's reason, and
    // starts or restarts the retry timer.
    auto params = histCallbacks_ ? histCallbacks_->TakeMsg<HistCallsNotSavedParams>(id) : nullptr;
    if (!params)
        return;
    AppLogger().Warn(kLogSource, "TMainForm::HistCallsNotSaved(): %s\n", params->reason.c_str());
    const DisplayText texts;
    openChild(MakeWindowNotice(this, QMessageBox::Warning, texts.GetText("MNFRM_ErrorCaption"),
                               texts.GetText("MNFRM_HistNotSaved"), "HistNotSavedBox", params->reason));
    // Room may come back while no call ends; the store then writes what it kept.
    if (!histSaveRetry_) {
        // The timer is made once, on the first failure. It has no parent: histSaveRetry_ owns it,
        // and `this` is the context of its connection.
        histSaveRetry_ = std::make_unique<QTimer>();
        histSaveRetry_->setInterval(kHistSaveRetryMs);
        connect(histSaveRetry_.get(), &QTimer::timeout, this, [this] {
            // The timer stops only when WriteUnsaved succeeds; until then it tries again every
            // interval.
            if (HistCallsStore()->WriteUnsaved())
                histSaveRetry_->stop();
        });
    }
    // start() on a running timer restarts its countdown, so a new report pushes the next attempt
    // back by a full interval.
    histSaveRetry_->start();
}

void TMainForm::RecCallHasEnded(std::uint32_t id)
{
    auto params = myCallsCallbacks_ ? myCallsCallbacks_->TakeMsg(id) : nullptr;
    if (!params)
        return;
    AppLogger().Debug(kLogSource, "RecCallHasEnded(): %s, %s, %s\n", CallRecResultName(params->result),
                      params->callText.c_str(), params->filePath.c_str());
    // A result of 1 ends here with no action beyond the log line.
    if (params->result == 1)
        return;
    // Any other result queues the stop-recording command before the error form opens with the
    // result, the call text and the file path.
    PhoneCtrlCmdr()->AddCommand(kCmdrStopRecordCall);
    adoptChild(TCallRecErrForm::Open(this, params->result, params->callText, params->filePath));
}
