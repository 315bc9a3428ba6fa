// The settings of the session are written when the window closes; a disk that refuses them is
// told to the user while the window is still up, since the session's settings are then lost.
#include <QMessageBox>
#include <cerrno>
#include <cstring>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"

bool TMainForm::settingsNotSavedTold()
{
    if (settingsFailureTold_)
        return false;
    errno = 0;
    if (AppKeyValStore().Save())
        return false;
    const std::string reason = errno != 0 ? std::strerror(errno) : "unknown reason";
    AppLogger().Error("Main",
                      "TMainForm::closeEvent(): unable to save the settings (%s) -- this session's changes are lost\n",
                      reason.c_str());
    settingsFailureTold_ = true;
    const DisplayText texts;
    QMessageBox* box = MakeWindowNotice(this, QMessageBox::Warning, texts.GetText("MNFRM_ErrorCaption"),
                                        texts.GetText("MNFRM_SettingsNotSaved"), "SettingsNotSavedBox", reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The window closes once the user has read it.
    connect(box, &QDialog::finished, this, [this] { close(); });
    box->open();
    return true;
}
