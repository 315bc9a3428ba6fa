#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

QFont DialogFont(int pixelHeight, bool bold) { return look::Font(pixelHeight, bold ? look::kStyleBold : 0); }

QString DisplayTextOf(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

void ApplyDialogLook(QDialog& dialog, int clientWidth, int clientHeight) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, Qt::white);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    dialog.setFont(DialogFont(11));
    dialog.setFixedSize(clientWidth, clientHeight);
}

QGroupBox* MakeDialogGroup(QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setStyleSheet(QStringLiteral("QGroupBox { background: white; border: 1px solid %1; }")
                             .arg(look::HeaderLine().name()));
    return group;
}

QLabel* MakeErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lbErrorMsg"));
    label->setFont(DialogFont(11, true));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kDialogErrorText);
    label->setPalette(palette);
    return label;
}

TDialogBanner::TDialogBanner(QWidget* parent, int height) : QWidget(parent) { setFixedHeight(height); }

void TDialogBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, look::PaneBorder());
    band.setColorAt(1, Qt::white);
    painter.fillRect(0, 0, width(), height() - 2, band);
    painter.fillRect(0, height() - 2, width(), 2, QColor(200, 30, 30));
}

QPushButton* MakeDialogButton(QWidget* parent, int width, int height) {
    auto* button = new QPushButton(parent);
    button->setFixedSize(width, height);
    return button;
}
