/*
 * Works out column left edges from a width list and draws a one-pixel line at each inner edge. The
 * painter's state is saved and restored around the drawing.
 */
#include "pc_clients/dorvane/presentation/frames/RowSeparators.h"

#include <QPainter>
#include <QPen>
#include <numeric>

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

int ColumnEdges::Left(std::size_t column) const
{
    // A column past the end is clamped. With {50, 80}, Left(1) is 50, and Left(2) and Left(5) are
    // both 130.
    const std::size_t end = std::min(column, widths_.size());
    return std::accumulate(widths_.begin(), widths_.begin() + static_cast<std::ptrdiff_t>(end), 0);
}

void PaintSeparators(QPainter& painter, const std::vector<int>& widths, int height)
{
    // ColumnEdges holds a reference, so widths must outlive edges.
    const ColumnEdges edges(widths);
    painter.save();
    painter.setPen(QPen(look::GridLine(), 1, Qt::SolidLine));
    for (std::size_t column = 1; column < widths.size(); ++column) {
        const int x = edges.Left(column);
        painter.drawLine(x, 0, x, height);
    }
    painter.restore();
}
