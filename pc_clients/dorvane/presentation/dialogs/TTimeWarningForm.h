#pragma once
#include "pc_clients/dorvane/presentation/dialogs/TWarningForm.h"

// Tells the user that the phone reported no valid time. GUI thread.
class TTimeWarningForm : public TWarningForm {
    Q_OBJECT
public:
    explicit TTimeWarningForm(QWidget* owner);

    // Opens the warning owned by the window unless it has been shown before in this run, and
    // deletes it when it closes. The warning counts as shown from the moment it opens, so a second
    // report while it is still open shows nothing more. The form, or null when it was not opened.
    static TTimeWarningForm* OpenOnce(QWidget* owner);
    // Whether the warning was opened in this run of the program (once per process).
    static bool WasShown();

protected:
    void setDisplayTexts() override;
};
