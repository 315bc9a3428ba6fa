/*
 * Turns a row count and pixel sizes into a list pane's layout. PlanColumns and PlanSnakingColumns
 * fill a ColumnPlan, and the other functions read that plan to place rows, map points and
 * rectangles back to list indexes, and draw the grid. GridLines puts the separators in a fixed
 * order, and GridLinesIn searches them by that order, so it needs the lines made from the same
 * plan. The scroll bar helpers work on sizes alone.
 */
#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"

#include <algorithm>
#include <climits>

namespace listgeom {

QPoint ColumnPlan::SlotOf(int index) const
{
    // Indexes below longRows sit in the longer columns. Example: 7 rows in 3 columns give R 2 and
    // L 1, so longRows is 3. Index 4 then has rest 1 and slot (1, 1), the second row of the second
    // column.
    const int longRows = longerColumns * (rowsPerColumn + 1);
    if (index < longRows) {
        return {index / (rowsPerColumn + 1), index % (rowsPerColumn + 1)};
    }
    // With fewer rows than columns, an index past the longer columns maps to the top of the next
    // column instead of dividing by zero.
    if (rowsPerColumn == 0) {
        return {longerColumns, 0};
    }
    const int rest = index - longRows;
    return {longerColumns + rest / rowsPerColumn, rest % rowsPerColumn};
}

ColumnPlan PlanColumns(int count, int columnWidth, int availableWidth, int maxColumns)
{
    ColumnPlan plan;
    // The pitch is at least 1, so the width division below never divides by zero.
    plan.columnWidth = std::max(columnWidth, 0);
    plan.columnPitch = plan.columnWidth + 1;
    plan.columns = std::clamp(availableWidth / plan.columnPitch, 1, std::max(maxColumns, 1));
    const int n = std::max(count, 0);
    plan.rowsPerColumn = n / plan.columns;
    plan.longerColumns = n % plan.columns;
    plan.usedColumns = std::min(plan.columns, n);
    return plan;
}

ColumnPlan PlanSnakingColumns(int count, int columnWidth, int width, int height, int rowHeight, int scrollBarWidth)
{
    ColumnPlan plan = PlanColumns(count, columnWidth, width, INT_MAX);
    // RowTop of the longest column's row count is the first pixel below the grid. Example: 4 rows
    // of height 16 reach 85, so a height of 80 overflows and the plan is made again without the
    // bar's width.
    if (height < RowTop(plan.LongestColumn(), rowHeight)) {
        plan = PlanColumns(count, columnWidth, width - scrollBarWidth, INT_MAX);
    }
    return plan;
}

ScrollBars NeededScrollBars(QSize area, QSize content, int barExtent)
{
    ScrollBars bars;
    bars.vertical = content.height() > area.height();
    // The horizontal bar is tested against the width left beside a vertical bar. Example: area
    // 200x100, content 210x90, bar 15: there is no vertical bar at first, and 210 > 200 needs a
    // horizontal one.
    bars.horizontal = content.width() > area.width() - (bars.vertical ? barExtent : 0);
    // A horizontal bar takes height, so the vertical bar is tested again; in the example, 90 > 85
    // now needs it too.
    if (bars.horizontal && !bars.vertical) {
        bars.vertical = content.height() > area.height() - barExtent;
    }
    return bars;
}

QSize ClientSize(QSize area, ScrollBars bars, int barExtent)
{
    return {std::max(area.width() - (bars.vertical ? barExtent : 0), 0),
            std::max(area.height() - (bars.horizontal ? barExtent : 0), 0)};
}

std::vector<QLine> GridLines(const ColumnPlan& plan, int rowHeight)
{
    const int r = plan.rowsPerColumn;
    const int l = plan.longerColumns;
    const int u = plan.usedColumns;
    const int c = plan.columnPitch;
    std::vector<QLine> lines;
    // There is one line in the gap under each of the R rows that every used column has, and one
    // more under the extra row when L > 0. That makes LongestColumn() horizontal lines in all,
    // which GridLinesIn counts on.
    for (int k = 1; k <= r; ++k) {
        const int y = RowTop(k, rowHeight) - 1;
        lines.emplace_back(0, y, u * c, y);
    }
    if (l > 0) {
        const int y = RowTop(r + 1, rowHeight) - 1;
        lines.emplace_back(0, y, l * c, y);
    }
    // Example with R 2, L 1, U 3, pitch 100 and row height 16: lines at y 33 and 50 run across
    // 300, and one at y 67 across 100. Then x 99 runs down to 68, and x 199 and 299 down to 51.
    const int fullColumns = l > 0 ? l : u;
    for (int i = 0; i < fullColumns; ++i) {
        const int x = c * (i + 1) - 1;
        lines.emplace_back(x, RowTop(0, rowHeight), x, RowTop(l > 0 ? r + 1 : r, rowHeight));
    }
    if (l > 0) {
        for (int j = l; j < u; ++j) {
            const int x = c * (j + 1) - 1;
            lines.emplace_back(x, RowTop(0, rowHeight), x, RowTop(r, rowHeight));
        }
    }
    return lines;
}

std::vector<QLine> GridLinesIn(const std::vector<QLine>& lines, const ColumnPlan& plan, const QRect& rect)
{
    std::vector<QLine> met;
    // A line counts one pixel wider than it is, so that the one just before the area still meets it.
    const auto meets = [&](const QLine& line) {
        return rect.intersects(QRect(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1));
    };
    // The horizontal lines come first, sorted by y, and the vertical ones after, sorted by x. Each
    // part is binary searched from one pixel before the rectangle.
    const auto rowLinesEnd = lines.begin() + std::min<std::ptrdiff_t>(plan.LongestColumn(), std::ssize(lines));
    auto line = std::lower_bound(lines.begin(), rowLinesEnd, rect.top() - 1,
                                 [](const QLine& l, int top) { return l.y1() < top; });
    for (; line != rowLinesEnd && line->y1() <= rect.bottom(); ++line) {
        if (meets(*line)) {
            met.push_back(*line);
        }
    }
    line = std::lower_bound(rowLinesEnd, lines.end(), rect.left() - 1,
                            [](const QLine& l, int left) { return l.x1() < left; });
    for (; line != lines.end() && line->x1() <= rect.right(); ++line) {
        if (meets(*line)) {
            met.push_back(*line);
        }
    }
    return met;
}

QRect RowRect(const ColumnPlan& plan, int rowHeight, int index)
{
    const QPoint slot = plan.SlotOf(index);
    return {plan.ColumnLeft(slot.x()), RowTop(slot.y(), rowHeight), plan.columnWidth, rowHeight};
}

std::optional<int> IndexAt(const ColumnPlan& plan, int rowHeight, int count, QPoint point)
{
    if (point.x() < 0 || point.y() < kHeaderHeight || rowHeight <= 0) {
        return std::nullopt;
    }
    // Example with pitch 100, width 99, row height 16, R 2 and L 1: point (150, 40) is in column
    // 1. Offset 23 gives row 1, 6 pixels in, so the index is FirstIndexOf(1), which is 3, plus 1:
    // 4. A gap pixel gives nothing.
    const int column = point.x() / plan.columnPitch;
    if (column >= plan.usedColumns || point.x() - plan.ColumnLeft(column) >= plan.columnWidth) {
        return std::nullopt;
    }
    const int offset = point.y() - kHeaderHeight;
    const int row = offset / (rowHeight + 1);
    if (offset % (rowHeight + 1) >= rowHeight || row >= plan.RowsIn(column)) {
        return std::nullopt;
    }
    const int index = plan.FirstIndexOf(column) + row;
    return index < count ? std::optional<int>(index) : std::nullopt;
}

std::vector<int> IndexesIn(const ColumnPlan& plan, int rowHeight, int count, const QRect& rect)
{
    std::vector<int> indexes;
    if (rect.isEmpty() || rowHeight <= 0 || rect.bottom() < kHeaderHeight) {
        return indexes;
    }
    const int pitch = rowHeight + 1;
    // Division truncates toward zero, so a rectangle starting left of or above the grid clamps to
    // the first column or row. A row's gap counts with it, so a rectangle that touches only the
    // gap still returns the row above.
    const int firstColumn = std::max(rect.left() / plan.columnPitch, 0);
    const int lastColumn = std::min(rect.right() / plan.columnPitch, plan.usedColumns - 1);
    const int firstRow = std::max((rect.top() - kHeaderHeight) / pitch, 0);
    const int lastRow = (rect.bottom() - kHeaderHeight) / pitch;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int rows = std::min(lastRow, plan.RowsIn(column) - 1);
        for (int row = firstRow; row <= rows; ++row) {
            const int index = plan.FirstIndexOf(column) + row;
            if (index < count) {
                indexes.push_back(index);
            }
        }
    }
    return indexes;
}

NumberNameCells PlanNumberNameCells(int margin, const std::vector<int>& widths, int iconRoom)
{
    const int numberColumn = widths.empty() ? 0 : widths[0];
    const int nameColumn = widths.size() < 2 ? 0 : widths[1];
    // Missing widths count as 0. Example: margin 1, widths {40, 120} and icon room 18 give a
    // number cell at 3, 37 wide, and a name cell at 45, 97 wide.
    return {margin + 2, numberColumn - margin - 2, numberColumn + margin + 4, nameColumn - margin - 4 - iconRoom};
}

}  // namespace listgeom
