/*
 * Opens the time-synchronization warning at most once per process, keyed by a file-level flag, and
 * gives the shared warning layout its caption, message and button texts.
 */
#include "pc_clients/dorvane/presentation/dialogs/TTimeWarningForm.h"

#include <QLabel>
#include <QPushButton>

#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

namespace {
// The process-wide note that the warning has been shown; never reset.
bool warningShown = false;
}  // namespace

TTimeWarningForm::TTimeWarningForm(QWidget* owner)
    : TWarningForm(owner, {"#Time Synchronization Warning", 287, 111, 15, Qt::AlignTop})
{
}

TTimeWarningForm* TTimeWarningForm::OpenOnce(QWidget* owner)
{
    if (warningShown)
        return nullptr;
    warningShown = true;
    auto* form = new TTimeWarningForm(owner);
    openAndForget(form);
    return form;
}

bool TTimeWarningForm::WasShown() { return warningShown; }

void TTimeWarningForm::setDisplayTexts()
{
    setWindowTitle(dialogText("TIMEWARN_Caption"));
    WarningLabel()->setText(dialogText("TIMEWARN_WarningMsg"));
    OkButton()->setText(dialogText("TIMEWARN_OK"));
}
