// What the window's close could not save: the session's settings, and finished calls the history
// file still refuses. A close the user asked for tells it in boxes while the window is still up,
// one box at a time, and closes once they are read; the program's end by a signal must not wait
// for anyone, so it only writes it down. Each failure also goes to standard error: the log may sit
// on the very disk that refused.
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"

namespace {

// A box the close would show: its text, its object name, and the system's reason under it.
struct CloseNotice {
    std::string text;
    const char* name;
    std::string reason;
};

void reportNotSaved(const std::string& what)
{
    std::fprintf(stderr, "Dorvane: %s\n", what.c_str());
    LogSafely([&](AppLogger& log) { log.Error("Main", "TMainForm::closeEvent(): %s\n", what.c_str()); });
}

// Opens the notices from `next` on, each once the one before it is answered, then runs `read`. Two
// window-modal boxes up at once leave the keyboard with neither: the window system hands the
// focus back to the window they block.
void showInTurn(QWidget* owner, const std::string& caption, std::vector<CloseNotice> notices, std::size_t next,
                std::function<void()> read)
{
    if (next == notices.size()) {
        read();
        return;
    }
    const CloseNotice& notice = notices[next];
    QMessageBox* box = MakeWindowNotice(owner, QMessageBox::Warning, caption, notice.text, notice.name, notice.reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, owner,
                     [owner, caption, notices = std::move(notices), next, read = std::move(read)]() mutable {
                         showInTurn(owner, caption, std::move(notices), next + 1, std::move(read));
                     });
    box->open();
}

}  // namespace

bool TMainForm::notSavedToldAtClose()
{
    if (closeNoticesDone_)
        return false;
    closeNoticesDone_ = true;
    const DisplayText texts;
    std::vector<CloseNotice> notices;

    // The lost calls first: they weigh more than the session's settings.
    if (histLeftUnsaved_.count > 0) {
        const std::string count = std::to_string(histLeftUnsaved_.count);
        reportNotSaved(count + " finished call(s) could not be saved in the call history (" + histLeftUnsaved_.reason +
                       ") and are lost");
        notices.push_back(
            {texts.GetText("MNFRM_HistLostAtClose") + " " + count, "HistLostAtCloseBox", histLeftUnsaved_.reason});
    }
    errno = 0;
    if (!AppKeyValStore().Save()) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "unknown reason";
        reportNotSaved("unable to save the settings (" + reason + ") -- this session's changes are lost");
        notices.push_back({texts.GetText("MNFRM_SettingsNotSaved"), "SettingsNotSavedBox", reason});
    }
    if (closingForProgramEnd_ || notices.empty())
        return false;

    // The window closes once the user has read every notice.
    showInTurn(this, texts.GetText("MNFRM_ErrorCaption"), std::move(notices), 0, [this] { close(); });
    return true;
}
