#pragma once
#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"

class QDialog;
class QGroupBox;
class QPushButton;
class QWidget;

// What the main window's option, information and warning dialogs add to the dialogs' shared look
// (LoginDialogsLook): a fixed client size with only the close box, untitled groups, buttons of a
// fixed size and the thin red banner line of the warnings. GUI thread.

// The shared look, a close box as the only border icon, and a fixed client size.
void ApplyDialogLook(QDialog& dialog, int clientWidth, int clientHeight);

// A group of the layout control without a caption: white, framed in the group colour.
QGroupBox* MakeDialogGroup(QWidget* parent);

// A button of a fixed size (75 x 23 unless given).
QPushButton* MakeDialogButton(QWidget* parent, int width = 75, int height = 23);

// The banner of the warning dialogs: a thin red line across the width.
QWidget* MakeWarningBanner(QWidget* parent);
