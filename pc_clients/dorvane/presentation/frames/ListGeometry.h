#pragma once
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

// Where the rows of a list pane go: under the 17-pixel header, row k of a column at
// RowTop(k) = 17 + k * (row height + 1), the one-pixel gap under each row and at the right of
// each column showing a white grid line. A pane either snakes its list through as many columns
// as its width allows (the extensions pane) or uses one column. Pure arithmetic; any thread.
namespace listgeom {

constexpr int kHeaderHeight = 17;

inline int RowTop(int k, int rowHeight) { return kHeaderHeight + k * (rowHeight + 1); }

// How n rows are spread over columns. The first longerColumns columns take rowsPerColumn + 1
// rows, the others rowsPerColumn; the rows go in list order, column by column, top to bottom.
struct ColumnPlan {
    int columns = 1;        // columns that fit, at least 1
    int rowsPerColumn = 0;  // R
    int longerColumns = 0;  // L
    int usedColumns = 0;    // U = min(columns, n)
    int columnWidth = 0;    // W: the width of a row
    int columnPitch = 1;    // C = W + 1: a column and the gap after it

    int RowsIn(int column) const { return rowsPerColumn + (column < longerColumns ? 1 : 0); }
    int LongestColumn() const { return rowsPerColumn + (longerColumns > 0 ? 1 : 0); }
    // The list index of the first row of the column.
    int FirstIndexOf(int column) const
    {
        return column * rowsPerColumn + (column < longerColumns ? column : longerColumns);
    }
    int ColumnLeft(int column) const { return column * columnPitch; }
    // The column and row in it of the list index.
    QPoint SlotOf(int index) const;
    bool operator==(const ColumnPlan&) const = default;
};

// n rows in as many columns of width W (plus the gap) as the width holds, at least one; never
// more than maxColumns.
ColumnPlan PlanColumns(int count, int columnWidth, int availableWidth, int maxColumns);

// The extensions pane's snaking plan: when the longest column would not fit the height, the rows
// overflow and the vertical scroll bar shows, so the columns are planned again for the width less
// the scroll bar.
ColumnPlan PlanSnakingColumns(int count, int columnWidth, int width, int height, int rowHeight, int scrollBarWidth);

// The scroll bars a pane shows for its content: each bar takes its extent from the room the
// content has the other way, so a bar may be needed only because the other one shows.
struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    bool operator==(const ScrollBars&) const = default;
};
ScrollBars NeededScrollBars(QSize area, QSize content, int barExtent);
// The room left for the content in the area beside those bars.
QSize ClientSize(QSize area, ScrollBars bars, int barExtent);

// The white separators in the gaps between rows and columns, in frame coordinates: first the
// lines under the rows, top to bottom, then the lines right of the columns, left to right.
std::vector<QLine> GridLines(const ColumnPlan& plan, int rowHeight);

// Of the plan's grid lines, those that meet the rectangle, in the same order; found by their place
// in that order, so that painting a small area of a long list does not try every line.
std::vector<QLine> GridLinesIn(const std::vector<QLine>& lines, const ColumnPlan& plan, const QRect& rect);

// The rectangle of the row at the list index, in frame coordinates.
QRect RowRect(const ColumnPlan& plan, int rowHeight, int index);

// The list index of the row under the point (frame coordinates), or nothing over the header, a
// gap or empty space.
std::optional<int> IndexAt(const ColumnPlan& plan, int rowHeight, int count, QPoint point);

// The list indexes of the rows that meet the rectangle, column by column (for painting only what
// is exposed).
std::vector<int> IndexesIn(const ColumnPlan& plan, int rowHeight, int count, const QRect& rect);

// The two text cells of a number-and-name row (extensions, favourites): where each starts and how
// wide it is, from the row's margin, its column widths and the room its icon keeps at the right.
struct NumberNameCells {
    int numberLeft = 0;
    int numberWidth = 0;
    int nameLeft = 0;
    int nameWidth = 0;
};
NumberNameCells PlanNumberNameCells(int margin, const std::vector<int>& widths, int iconRoom);

}  // namespace listgeom
