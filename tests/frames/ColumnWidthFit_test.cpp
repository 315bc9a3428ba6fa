/*
 * Runs parameterised tables against two colfit functions. FitWithFiller returns the column widths
 * plus a filler column that is never narrower than 5. When the columns fit, the filler takes what
 * is left; otherwise they shrink in proportion into clientWidth minus 5. FitToWidth scales the
 * columns to the whole width. In both functions the last column takes the rounding remainder, and
 * columns summing to 0 are left as they are.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"

namespace {

struct FitCase {
    const char* what;
    std::vector<int> columns;
    int clientWidth;
    std::vector<int> expected;
};
// Lets gtest print a case by its description rather than its raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.what; }

class FillerFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FillerFit, SharesTheClientWidth)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(colfit::FitWithFiller(c.columns, c.clientWidth), c.expected) << c.what;
}

// In the two-columns case, 200 - 5 leaves 195: 180*195/310 = 113.2 gives 113, and the last column
// takes 195 - 113 = 82.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillerFit,
    ::testing::Values(
        FitCase{"wide: the filler takes the rest", {40, 220, 130}, 500, {40, 220, 130, 110}},
        FitCase{"exactly the columns and 5", {40, 220, 130}, 395, {40, 220, 130, 5}},
        // 40*290/390 = 29.7, 220*290/390 = 163.5; the last takes 290 - 29 - 163.
        FitCase{"narrow: columns shrink in proportion, the last takes the rest", {40, 220, 130}, 295, {29, 163, 98, 5}},
        FitCase{"two columns", {180, 130}, 200, {113, 82, 5}},
        FitCase{"columns adding up to 0 stay", {0, 0}, 100, {0, 0, 100}},
        FitCase{"columns adding up to 0 in a narrow pane stay", {0, 0}, 3, {0, 0, 5}}));

class WholeFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WholeFit, TakesTheWholeWidth)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(colfit::FitToWidth(c.columns, c.clientWidth), c.expected) << c.what;
}

// At 962, twice 481, every column doubles. For 2000000000 and 1 fitted to 1000, the product
// 2000000000*1000 exceeds int, yet the case expects 999 and 1, so the arithmetic must not
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeFit,
    ::testing::Values(FitCase{"already the width", {26, 130, 130, 195}, 481, {26, 130, 130, 195}},
                      // 26*320/481 = 17.3, 130*320/481 = 86.5; the last takes 320 - 17 - 86 - 86.
                      FitCase{"defaults in a 320 pane", {26, 130, 130, 195}, 320, {17, 86, 86, 131}},
                      FitCase{"wider than the columns", {26, 130, 130, 195}, 962, {52, 260, 260, 390}},
                      FitCase{"large widths do not overflow", {2000000000, 1}, 1000, {999, 1}},
                      FitCase{"columns adding up to 0 stay", {0, 0, 0, 0}, 320, {0, 0, 0, 0}}));

}  // namespace
