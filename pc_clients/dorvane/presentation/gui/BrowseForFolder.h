#pragma once
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Opens a folder browser owned by the window, on the initial folder, with an edit box for typing a
// path, and returns at once: no nested loop runs, so the owner may be closed and deleted while the
// browser is open (the browser goes with it, and nothing is reported). When the user chooses a
// folder, `chosen` gets its path; when the user cancels, nothing happens. The browser deletes
// itself when it closes. GUI thread.
QFileDialog* BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder,
                             std::function<void(const QString& folder)> chosen);
