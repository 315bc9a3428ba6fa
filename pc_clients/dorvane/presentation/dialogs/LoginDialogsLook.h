#pragma once
// What the login, server setup, server search and handset dialogs share in look and texts:
// Verdana (DejaVu Sans where it is missing), the white groups with grey frames, the decorative
// banner row and the red error label.
//
// Threads: GUI thread only.
#include <QFont>
#include <QMargins>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The display text of a key, as shown (never interpreted as rich text).
QString dialogText(const char* key);

// Verdana at that pixel height.
QFont dialogFont(int pixels, bool bold = false);

// Sets the dialog's font (Verdana -11), its white groups with frames 182,182,182 and caption
// font (Verdana -12).
void applyDialogLook(QDialog& dialog);

// The decorative banner row at the top of a dialog.
QWidget* makeDialogBanner(QWidget* parent);

// Lays the dialog out as banner row over a column with the given margins for its content, and
// returns that column. bannerGap is the space between the two (-1: the style's).
QVBoxLayout* makeBannerLayout(QDialog& dialog, const QMargins& contentMargins, int bannerGap = -1);

// A row with the OK and Cancel buttons at its right end.
QHBoxLayout* makeOkCancelRow(QPushButton* ok, QPushButton* cancel);

// A plain-text label in Verdana -11, bold and red on white when error is set.
QLabel* makeDialogLabel(QWidget* parent, bool error = false);
