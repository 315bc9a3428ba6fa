#include "pc_clients/dorvane/presentation/gui/BrowseForFolder.h"

#include <QFileDialog>

bool BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder, QString& folder)
{
    folder.clear();
    // Qt's own browser rather than the desktop's, so that it looks and behaves alike everywhere.
    QFileDialog browser(owner, title, initialFolder);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    browser.setAcceptMode(QFileDialog::AcceptOpen);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) {
        return false;
    }
    folder = browser.selectedFiles().constFirst();
    return true;
}
