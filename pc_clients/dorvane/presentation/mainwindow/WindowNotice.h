#pragma once
#include <QMessageBox>
#include <string>

class QWidget;

// A message over the window, made but not yet opened: its texts are shown as plain text only
// (names, paths and reasons come from outside), the detail (a path, a system's reason) under the
// text. The caller opens it without a nested loop. GUI thread.
QMessageBox* MakeWindowNotice(QWidget* owner, QMessageBox::Icon icon, const std::string& caption,
                              const std::string& text, const char* objectName, const std::string& detail = {});
