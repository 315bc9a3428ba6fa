/*
 * Computes the border's lines once at construction, grouped by side into fixed slots, and replays
 * them when drawing.
 */
#include "pc_clients/dorvane/presentation/gui/Border.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr Border::Side kDrawOrder[] = {Border::kTop, Border::kBottom, Border::kLeft, Border::kRight};

}  // namespace

Border::Border(const QRect& rect, int sideMask, int lineCount, const QColor& colour)
    : rect_(rect), colour_(colour), lineCount_(lineCount), sideMask_(sideMask)
{
    computeLines();
}

// Any side value other than top, bottom or left lands in the last slot.
int Border::sideIndex(Side side)
{
    switch (side) {
    case kTop:
        return 0;
    case kBottom:
        return 1;
    case kLeft:
        return 2;
    default:
        return 3;
    }
}

void Border::computeLines()
{
    // Line i is inset i pixels on every edge. For example, a rect from (0,0) to (9,9) with two
    // lines gives top lines at y=0 running from x=0 to 9, and at y=1 running from x=1 to 8.
    for (int i = 0; i < lineCount_; ++i) {
        const int l = rect_.left() + i;
        const int t = rect_.top() + i;
        const int r = rect_.right() - i;
        const int b = rect_.bottom() - i;
        // Both ends are drawn: each line covers its side from corner to corner.
        const QLine sides[] = {{l, t, r, t}, {l, b, r, b}, {l, t, l, b}, {r, t, r, b}};
        for (Side side : kDrawOrder) {
            if ((sideMask_ & side) != 0) {
                lines_[static_cast<std::size_t>(sideIndex(side))].push_back(sides[sideIndex(side)]);
            }
        }
    }
}

void Border::Draw(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour_);
    pen.setWidth(1);
    painter.setPen(pen);
    // Drawing goes depth by depth, so the outer outline on all chosen sides comes before any inner
    // line. A side absent from the mask has an empty slot and is skipped.
    for (int i = 0; i < lineCount_; ++i) {
        for (Side side : kDrawOrder) {
            const auto& lines = lines_[static_cast<std::size_t>(sideIndex(side))];
            if (static_cast<std::size_t>(i) < lines.size()) {
                painter.drawLine(lines[static_cast<std::size_t>(i)]);
            }
        }
    }
    painter.restore();
}
