/*
 * Implements the login dialogs' shared look: a font family chosen once, the white group style, a
 * painted gradient banner, and helpers for the banner-over-content layout, the OK/Cancel row and
 * plain or error labels. Widgets get the dialog or the given parent as owner. The returned
 * sub-layouts have no owner until the caller adds them to a layout.
 */
#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "pc_clients/common/localization/DisplayText.h"

namespace {

constexpr int kBannerHeight = 24;

class DialogBanner : public QWidget {
public:
    explicit DialogBanner(QWidget* parent) : QWidget(parent) { setFixedHeight(kBannerHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient runs horizontally across the current width and is rebuilt on every paint,
        // so it follows resizes.
        QLinearGradient fill(0, 0, width(), 0);
        fill.setColorAt(0.0, QColor(139, 144, 182));
        fill.setColorAt(1.0, QColor(215, 215, 215));
        painter.fillRect(rect(), fill);
        painter.setPen(QColor(182, 182, 182));
        // A one-pixel grey line along the bottom row separates the banner from the content.
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QString fontFamily()
{
    // The function-local static checks the font database once per process; a font installed later
    // is not picked up.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    return family;
}

}  // namespace

// QString::fromStdString reads the looked-up text as UTF-8.
QString dialogText(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

QFont dialogFont(int pixels, bool bold)
{
    QFont font(fontFamily());
    // Pixel size rather than point size, so the height given is in pixels.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void applyDialogLook(QDialog& dialog)
{
    dialog.setFont(dialogFont(11));
    dialog.setAutoFillBackground(true);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, Qt::white);
    dialog.setPalette(palette);
    // The style sheet only targets QGroupBox and its title, so other widgets keep their native
    // style; margin-top leaves room for a caption drawn across the frame, and %1 inserts the
    // chosen family.
    dialog.setStyleSheet(QStringLiteral("QGroupBox { background: white; border: 1px solid rgb(182,182,182);"
                                        " margin-top: 9px; padding-top: 4px; font-family: '%1'; font-size: 12px; }"
                                        " QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 3px; }")
                             .arg(fontFamily()));
}

QWidget* makeDialogBanner(QWidget* parent) { return new DialogBanner(parent); }

QVBoxLayout* makeBannerLayout(QDialog& dialog, const QMargins& contentMargins, int bannerGap)
{
    auto* root = new QVBoxLayout(&dialog);
    root->setContentsMargins(0, 0, 0, 0);
    // A bannerGap of -1 keeps the style's default spacing; TCallRecOptsForm passes 0 to put the
    // content flush below the banner.
    root->setSpacing(bannerGap);
    root->addWidget(makeDialogBanner(&dialog));
    // The content column has no parent until addLayout hands it to root, which the dialog owns.
    auto* content = new QVBoxLayout;
    content->setContentsMargins(contentMargins);
    root->addLayout(content);
    return content;
}

QHBoxLayout* makeOkCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes both to the right end.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QLabel* makeDialogLabel(QWidget* parent, bool error)
{
    auto* label = new QLabel(parent);
    // PlainText keeps texts from the language files from being read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(dialogFont(11, error));
    if (error) {
        label->setStyleSheet(QStringLiteral("color: rgb(255,0,0); background: white;"));
        // Only error labels wrap, since error texts can run longer than one line.
        label->setWordWrap(true);
    }
    return label;
}
