/*
 * Builds the pieces shared by the main window's option, information and warning dialogs: the
 * common look with a fixed client size, uncaptioned group boxes, fixed-size buttons and the
 * warning banner line. Each maker parents its new widget to the given widget, so Qt deletes it
 * along with that parent.
 */
#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

#include <QDialog>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>

namespace {
constexpr int kWarningLineHeight = 2;
}

void ApplyDialogLook(QDialog& dialog, int clientWidth, int clientHeight)
{
    applyDialogLook(dialog);
    // CustomizeWindowHint drops the default title-bar buttons, so only the system menu and close
    // button listed here remain, with no minimise or maximise.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(clientWidth, clientHeight);
}

QGroupBox* MakeDialogGroup(QWidget* parent) { return new QGroupBox(parent); }

QPushButton* MakeDialogButton(QWidget* parent, int width, int height)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(width, height);
    return button;
}

QWidget* MakeWarningBanner(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(kWarningLineHeight);
    // Without autoFillBackground the palette's Window colour is never painted and the two-pixel
    // line stays invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    line->setPalette(palette);
    return line;
}
