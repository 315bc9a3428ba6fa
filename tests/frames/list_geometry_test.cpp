// The arithmetic of the list panes: how rows snake through columns, where the grid lines go, which
// row is under a point and which rows a repaint touches; and the scaling of column widths.
#include <gtest/gtest.h>

#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"
#include "pc_clients/dorvane/presentation/frames/ListSettings.h"

namespace {

using listgeom::ColumnPlan;

constexpr int kRowHeight = 21;
// The extensions pane's default column: 40 + 107 pixels of sections.
constexpr int kW = 147;

TEST(ListGeometryTest, RowsSnakeThroughTheColumnsTheWidthHolds)
{
    struct Case {
        const char* what;
        int count;
        int width;
        int height;
        int columns;
        int rowsPerColumn;
        int longer;
        int used;
    };
    const Case cases[] = {
        {"400 wide: two columns of 4 and 3", 7, 400, 600, 2, 3, 1, 2},
        {"140 wide: one column", 7, 140, 600, 1, 7, 0, 1},
        {"7 over 3 columns: 3, 2, 2", 7, 450, 600, 3, 2, 1, 3},
        {"more columns than rows", 2, 800, 600, 5, 0, 2, 2},
        {"nothing to show", 0, 400, 600, 2, 0, 0, 0},
        // 300 wide holds two columns, but 7 rows of 4 do not fit 80 pixels: less the scroll bar,
        // one column.
        {"overflow narrows by the scroll bar", 7, 300, 80, 1, 7, 0, 1},
    };
    for (const Case& c : cases) {
        const ColumnPlan plan = listgeom::PlanSnakingColumns(c.count, kW, c.width, c.height, kRowHeight, 15);
        EXPECT_EQ(plan.columns, c.columns) << c.what;
        EXPECT_EQ(plan.rowsPerColumn, c.rowsPerColumn) << c.what;
        EXPECT_EQ(plan.longerColumns, c.longer) << c.what;
        EXPECT_EQ(plan.usedColumns, c.used) << c.what;
        EXPECT_EQ(plan.columnPitch, kW + 1) << c.what;
    }
}

TEST(ListGeometryTest, ListOrderGoesDownEachColumnFirst)
{
    const ColumnPlan plan = listgeom::PlanColumns(7, kW, 450, 7);  // 3, 2, 2
    const std::vector<QPoint> expectedSlots = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int index = 0; index < 7; ++index) {
        EXPECT_EQ(plan.SlotOf(index), expectedSlots[static_cast<std::size_t>(index)]) << index;
        const QRect rect = listgeom::RowRect(plan, kRowHeight, index);
        EXPECT_EQ(rect, QRect(148 * expectedSlots[static_cast<std::size_t>(index)].x(),
                              17 + expectedSlots[static_cast<std::size_t>(index)].y() * 22, kW, kRowHeight))
            << index;
        // Every pixel corner of the row finds it again.
        EXPECT_EQ(listgeom::IndexAt(plan, kRowHeight, 7, rect.topLeft()), index);
        EXPECT_EQ(listgeom::IndexAt(plan, kRowHeight, 7, rect.bottomRight()), index);
    }
}

TEST(ListGeometryTest, NoRowUnderTheHeaderTheGapsOrEmptySpace)
{
    const ColumnPlan plan = listgeom::PlanColumns(7, kW, 450, 7);
    const QPoint misses[] = {
        {10, 5},                // header
        {10, 17 + kRowHeight},  // the gap under the first row
        {kW, 20},               // the gap right of the first column
        {160, 17 + 2 * 22},     // under the second column's last row
        {3 * 148 + 2, 20},      // right of the last column
        {-1, 20},
    };
    for (const QPoint& point : misses) {
        EXPECT_EQ(listgeom::IndexAt(plan, kRowHeight, 7, point), std::nullopt) << point.x() << "," << point.y();
    }
}

TEST(ListGeometryTest, GridLinesFillTheGapsOfLongAndShortColumns)
{
    const ColumnPlan plan = listgeom::PlanColumns(7, kW, 450, 7);  // R 2, L 1, U 3
    const auto top = [](int k) { return listgeom::RowTop(k, kRowHeight); };
    const std::vector<QLine> expected = {
        {0, top(1) - 1, 3 * 148, top(1) - 1},  // under row 0, across all columns
        {0, top(2) - 1, 3 * 148, top(2) - 1},  // under row 1
        {0, top(3) - 1, 148, top(3) - 1},      // under the longer column's last row
        {147, top(0), 147, top(3)},            // right of the longer column
        {295, top(0), 295, top(2)},            // right of the shorter ones
        {443, top(0), 443, top(2)},
    };
    EXPECT_EQ(listgeom::GridLines(plan, kRowHeight), expected);
    EXPECT_TRUE(listgeom::GridLines(listgeom::PlanColumns(0, kW, 450, 7), kRowHeight).empty());
}

TEST(ListGeometryTest, ARepaintTouchesOnlyTheRowsItMeets)
{
    const ColumnPlan plan = listgeom::PlanColumns(5000, kW, 450, 5000);  // three columns
    // A view of 20 rows high over the second column, scrolled to its row 1000.
    const QRect exposed(148, listgeom::RowTop(1000, kRowHeight), kW, 20 * 22);
    const std::vector<int> indexes = listgeom::IndexesIn(plan, kRowHeight, 5000, exposed);
    ASSERT_EQ(indexes.size(), 20u);
    EXPECT_EQ(indexes.front(), plan.FirstIndexOf(1) + 1000);
    EXPECT_EQ(indexes.back(), plan.FirstIndexOf(1) + 1019);
    EXPECT_TRUE(listgeom::IndexesIn(plan, kRowHeight, 5000, QRect(0, 0, 400, 17)).empty()) << "the header only";
}

TEST(ListGeometryTest, ARepaintDrawsExactlyTheGridLinesItMeets)
{
    const struct {
        int count;
        int columns;
        QRect exposed;
    } cases[] = {
        {7, 7, QRect(0, 0, 450, 200)},                                          // all of a short list
        {7, 7, QRect(140, listgeom::RowTop(2, kRowHeight) - 1, 10, 1)},         // a corner of the longer column
        {5000, 5000, QRect(148, listgeom::RowTop(1000, kRowHeight), kW, 440)},  // the middle of a long list
        {5000, 5000, QRect(440, listgeom::RowTop(1666, kRowHeight), 20, 60)},   // past the shorter columns' end
        {5000, 5000, QRect(0, 0, 400, 16)},                                     // the header only
        {0, 7, QRect(0, 0, 450, 200)},                                          // an empty list
        {5000, 5000, QRect()},                                                  // nothing exposed
    };
    for (const auto& c : cases) {
        const ColumnPlan plan = listgeom::PlanColumns(c.count, kW, 450, c.columns);
        const std::vector<QLine> all = listgeom::GridLines(plan, kRowHeight);
        std::vector<QLine> met;
        for (const QLine& line : all) {
            if (c.exposed.intersects(QRect(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1))) {
                met.push_back(line);
            }
        }
        EXPECT_EQ(listgeom::GridLinesIn(all, plan, c.exposed), met)
            << c.count << " rows, " << c.exposed.x() << "," << c.exposed.y();
    }
}

TEST(ScaleColumnWidthsTest, NeverDividesByZeroNorGivesAWidthBelowItsMinimum)
{
    struct Case {
        const char* what;
        std::vector<int> widths;
        std::vector<int> minimums;
        int total;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"doubled", {40, 100}, {5, 5}, 280, {80, 200}},
        {"zero sum keeps the widths at their minimums", {0, 0}, {5, 5}, 300, {5, 5}},
        {"zero total keeps the widths", {40, 100}, {5, 5}, 0, {40, 100}},
        {"negative total keeps the widths", {40, 100}, {5, 5}, -20, {40, 100}},
        {"negative stored widths rise to their minimums", {-10, 100}, {5, 5}, 90, {5, 100}},
        {"tiny total never gives zero", {40, 100}, {0, 0}, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleColumnWidths(c.widths, c.minimums, c.total), c.expected) << c.what;
    }
}

}  // namespace

namespace {

TEST(ListGeometryTest, AScrollBarShowsOnlyWhereTheContentNeedsItOrTheOtherBarTookTheRoom)
{
    struct Case {
        const char* what;
        QSize content;
        listgeom::ScrollBars bars;
    };
    const QSize area(400, 200);
    const int bar = 14;
    const Case cases[] = {
        {"fits exactly", {400, 200}, {false, false}},
        {"taller", {380, 201}, {false, true}},
        {"taller, and the vertical bar leaves too little width", {390, 300}, {true, true}},
        {"taller, and narrow enough beside the bar", {386, 300}, {false, true}},
        {"wider", {401, 150}, {true, false}},
        {"wider, and the horizontal bar leaves too little height", {500, 190}, {true, true}},
        {"wider and taller", {500, 500}, {true, true}},
    };
    for (const Case& c : cases) {
        const listgeom::ScrollBars bars = listgeom::NeededScrollBars(area, c.content, bar);
        EXPECT_EQ(bars, c.bars) << c.what;
        const QSize client = listgeom::ClientSize(area, bars, bar);
        EXPECT_EQ(client, QSize(bars.vertical ? 386 : 400, bars.horizontal ? 186 : 200)) << c.what;
    }
}

}  // namespace
