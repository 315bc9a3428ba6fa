/*
 * Opens and closes the dial pad for one call at a time. HandleMessage picks out dial-pad messages,
 * takes their DialPadParams and routes them to the add, remove or change handlers. A dialing call
 * opens the pad when no call is tracked. The tracked call closes it when it stops dialing or is
 * removed. When the form finishes, formFinished schedules its deletion and resets callId_ to
 * kNoCall, so a later call can open the pad again.
 */
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"

#include <QDialog>

#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

DialPadMgr::DialPadMgr(QWidget* owner, AccessCodeSource accessCode) : owner_(owner), accessCode_(std::move(accessCode))
{
}

DialPadMgr::~DialPadMgr()
{
    // Signals are cut first so that deleting the form cannot run formFinished on a manager that is
    // being destroyed.
    if (TDialPadForm* form = form_.data()) {
        QObject::disconnect(form, nullptr, nullptr, nullptr);
        delete form;
    }
}

std::string DialPadMgr::ServerAccessCode()
{
    std::string code;
    ServerConfig config;
    // A failed lookup gives an empty code rather than partial contents.
    if (!config->GetLineAccessPlan(code))
        code.clear();
    return code;
}

void DialPadMgr::Open(std::uint32_t callId)
{
    // A disabled manager or an open pad ignores the request, so at most one pad exists.
    if (!enabled_ || IsOpen())
        return;
    callId_ = callId;
    // Without a source, the pad gets an empty access code.
    auto* form = new TDialPadForm(owner_, accessCode_ ? accessCode_() : std::string());
    form_ = form;
    // The form is the connection's context, so the connection ends with the form.
    QObject::connect(form, &QDialog::finished, form, [this] { formFinished(); });
    form->open();
}

void DialPadMgr::OnCallChanged(std::uint32_t callId, bool dialing)
{
    // While a call is tracked, dialing by any other call is ignored.
    if (callId_ == kNoCall && dialing) {
        Open(callId);
    } else if (callId == callId_ && !dialing) {
        Close();
    }
}

void DialPadMgr::OnCallRemoved(std::uint32_t callId)
{
    if (callId == callId_)
        Close();
}

void DialPadMgr::Close()
{
    // reject ends in finished and so in formFinished, which clears callId_; Close itself resets
    // nothing.
    if (TDialPadForm* form = form_.data())
        form->reject();
}

bool DialPadMgr::HandleMessage(std::uint32_t msg, platform::LPARAM lParam, bool windowActive)
{
    if (!DialPadParams::IsDialPadMessage(msg))
        return false;
    // The params are taken before the active check, so they are released even when the message is
    // ignored; the message still counts as handled.
    const std::unique_ptr<DialPadParams> params = DialPadParams::Take(lParam);
    if (!windowActive || !params)
        return true;
    switch (msg) {
    case DialPadParams::kCallAdded:
        OnCallAdded(params->callId, params->dialing != 0);
        break;
    case DialPadParams::kCallRemoved:
        OnCallRemoved(params->callId);
        break;
    // Every other dial-pad message is treated as a change.
    default:
        OnCallChanged(params->callId, params->dialing != 0);
        break;
    }
    return true;
}

void DialPadMgr::formFinished()
{
    // The pad's own signal is still running: the form goes once it has returned.
    if (TDialPadForm* form = form_.data())
        form->deleteLater();
    form_.clear();
    callId_ = kNoCall;
}
