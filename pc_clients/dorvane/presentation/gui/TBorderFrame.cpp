/*
 * Frames one pane: the frame paints a white background, reparents the pane and places it inside
 * the margin, re-places it on each resize, and draws the border only while a pane is set.
 */
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"

#include <QPaintEvent>
#include <QPainter>

#include "pc_clients/dorvane/presentation/gui/Border.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

constexpr int kBorderLines = 2;

}  // namespace

TBorderFrame::TBorderFrame(QWidget* owner) : QWidget(owner)
{
    resize(320, 240);
    // With auto-fill on, the white Window colour fills the frame even when no pane or border is
    // drawn.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void TBorderFrame::SetContent(QWidget* frame)
{
    if (frame == nullptr) {
        return;
    }
    // A pane deleted elsewhere turns this QPointer null, and placeContent then does nothing.
    content_ = frame;
    hasContent_ = true;
    placeContent();
    update();
}

void TBorderFrame::ClearContent()
{
    // The pane is neither hidden nor moved.
    hasContent_ = false;
    update();
}

void TBorderFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (hasContent_) {
        placeContent();
    }
}

void TBorderFrame::paintEvent(QPaintEvent*)
{
    if (!hasContent_) {
        return;
    }
    QPainter painter(this);
    Border(rect(), Border::kAllSides, kBorderLines, look::PaneBorder()).Draw(painter);
}

void TBorderFrame::placeContent()
{
    if (!content_) {
        return;
    }
    if (content_->parentWidget() != this) {
        content_->setParent(this);
    }
    // A 320 by 240 frame puts the pane at (2, 2), 316 by 236.
    content_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin);
    content_->setVisible(true);
    content_->setEnabled(true);
}
