#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QDialog;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;

// The pieces every dialog of the main window is built from: the look (white, Verdana -11, only
// the system menu), the decorative banner row, white groups with a grey frame, the red error
// label and the OK and Cancel buttons. GUI thread.

inline const QColor kDialogErrorText(255, 0, 0);

// The program's font at the given pixel height (look::Font).
QFont DialogFont(int pixelHeight, bool bold = false);

// The text of a display-text key, for a caption or a label.
QString DisplayTextOf(const char* key);

// White background, Verdana -11, a close box as the only border icon, and a fixed client size.
void ApplyDialogLook(QDialog& dialog, int clientWidth, int clientHeight);

// A group of the layout control: white, with a one-pixel frame in the group colour.
QGroupBox* MakeDialogGroup(QWidget* parent);

// The label that shows a dialog's failures: Verdana -11 bold, red, word-wrapped, empty.
QLabel* MakeErrorLabel(QWidget* parent);

// The decorative row at the top of a dialog: our own drawing of a soft band in the pane-border
// colour with a thin red line at its foot.
class TDialogBanner : public QWidget {
public:
    explicit TDialogBanner(QWidget* parent, int height = 24);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Buttons of the Part's size (at least 75 x 23 unless given), in the dialog font.
QPushButton* MakeDialogButton(QWidget* parent, int width = 75, int height = 23);
