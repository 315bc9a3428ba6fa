#include "pc_clients/dorvane/presentation/gui/BrowseForFolder.h"

#include <QFileDialog>

QFileDialog* BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder,
                             std::function<void(const QString& folder)> chosen)
{
    // Qt's own browser rather than the desktop's, so that it looks and behaves alike everywhere.
    auto* browser = new QFileDialog(owner, title, initialFolder);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setFileMode(QFileDialog::Directory);
    browser->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    browser->setAcceptMode(QFileDialog::AcceptOpen);
    // The browser is the connection's context: once it is gone (with its owner, say), no report.
    QObject::connect(browser, &QDialog::finished, browser, [browser, chosen = std::move(chosen)](int result) {
        if (result == QDialog::Accepted && !browser->selectedFiles().isEmpty() && chosen)
            chosen(browser->selectedFiles().constFirst());
    });
    browser->open();
    return browser;
}
