#pragma once
#include <QString>

class QWidget;

// Lets the user choose a folder in a modal folder browser owned by the window, opened on the
// initial folder, with an edit box for typing a path. True and the chosen folder's path when the
// user chooses one; false and an empty text when the user cancels. GUI thread; runs a modal loop,
// so call it from a user action, never from a message handler.
bool BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder, QString& folder);
