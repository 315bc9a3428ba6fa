/*
 * Draws the page control's border with one-pixel fills instead of pen lines, so every pixel lands
 * exactly. The outline holds six points: 1 to 4 are the content corners (top-left, bottom-left,
 * bottom-right, top-right), and 0 and 5 end the top edge on either side of the gap. SetRect keeps
 * the gap's x and SetGap takes the current top, and SetRect resets the y of 0 and 5 in any case.
 * Draw follows 0 to 5 as an open line when there is a gap, otherwise the closed loop 1-2-3-4-1.
 */
#include "pc_clients/dorvane/presentation/frames/PageCtlBorder.h"

#include <QPainter>
#include <algorithm>

namespace {

// One axis-parallel segment, pixel-exact, without its end point (the next segment starts there).
void DrawSegment(QPainter& painter, QPoint from, QPoint to, const QColor& colour)
{
    // The segment covers from through the pixel before to, in either direction. From x 10 to x 5:
    // step -1, last 6, and pixels 6 to 10 are filled. A zero-length segment fails the check and
    // draws nothing.
    if (from.y() == to.y()) {
        const int step = to.x() >= from.x() ? 1 : -1;
        const int last = to.x() - step;
        const int left = std::min(from.x(), last);
        const int right = std::max(from.x(), last);
        if ((to.x() - from.x()) * step > 0)
            painter.fillRect(left, from.y(), right - left + 1, 1, colour);
    } else {
        const int step = to.y() >= from.y() ? 1 : -1;
        const int last = to.y() - step;
        const int top = std::min(from.y(), last);
        const int bottom = std::max(from.y(), last);
        if ((to.y() - from.y()) * step > 0)
            painter.fillRect(from.x(), top, 1, bottom - top + 1, colour);
    }
}

// A polyline that leaves out its last point, as the system's polyline does.
template <std::size_t N>
void DrawPolyline(QPainter& painter, const std::array<QPoint, N>& points, const QColor& colour)
{
    for (std::size_t i = 0; i + 1 < N; ++i)
        DrawSegment(painter, points[i], points[i + 1], colour);
}

}  // namespace

void PageCtlBorder::SetRect(const QRect& content)
{
    // QRect's right and bottom are inclusive; the outline uses the exclusive edges.
    const int left = content.left();
    const int top = content.top();
    const int right = content.left() + content.width();
    const int bottom = content.top() + content.height();
    points_[1] = {left, top};
    points_[2] = {left, bottom - 1};
    points_[3] = {right - 1, bottom - 1};
    points_[4] = {right - 1, top};
    points_[0].setY(top);
    points_[5].setY(top);
}

void PageCtlBorder::SetGap(int start, int width)
{
    // Segment 0 to 1 stops at start - 1 and segment 4 to 5 stops just before start + width - 1.
    // This leaves pixels start to start + width - 1 of the top edge open.
    points_[0] = {start - 1, points_[1].y()};
    points_[5] = {start + width - 1, points_[1].y()};
    hasGap_ = true;
}

void PageCtlBorder::Draw(QPainter& painter) const
{
    // Draw works on a copy, so it stays const and later draws start from the same outline.
    Outline points = points_;
    for (int line = 0; line < lineCount_; ++line) {
        if (hasGap_) {
            DrawPolyline(painter, points, colour_);
        } else {
            const std::array<QPoint, 5> closed{points[1], points[2], points[3], points[4], points[1]};
            DrawPolyline(painter, closed, colour_);
        }
        // Each point moves one pixel inward, and the gap ends only move down, so the gap keeps its
        // width on every line. For the rectangle (0,0,100,50), the second line's corners are
        // (1,1), (1,48), (98,48) and (98,1).
        points[0] += {0, 1};
        points[1] += {1, 1};
        points[2] += {1, -1};
        points[3] += {-1, -1};
        points[4] += {-1, 1};
        points[5] += {0, 1};
    }
}
