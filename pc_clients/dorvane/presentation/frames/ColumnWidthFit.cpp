/*
 * Fits header column widths into a client width by proportional scaling. Scale gives the
 * truncation's loss to the last column, so the scaled widths always add up exactly to the target.
 */
#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace colfit {
namespace {

int Sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// Each width times target / sum, truncated; the last gets what is left to reach the target.
std::vector<int> Scale(const std::vector<int>& widths, int sum, int target)
{
    // Example: {100, 50, 50} scaled to a target of 150 gives 75, then 37 (from 37.5), and the last
    // gets 150 - 112 = 38.
    std::vector<int> scaled(widths.size());
    int given = 0;
    for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
        scaled[i] = static_cast<int>(std::int64_t{widths[i]} * target / sum);
        given += scaled[i];
    }
    if (!scaled.empty())
        scaled.back() = target - given;
    return scaled;
}

}  // namespace

std::vector<int> FitWithFiller(const std::vector<int>& columns, int clientWidth)
{
    const int sum = Sum(columns);
    std::vector<int> widths = columns;
    int filler = kFillerWidth;
    // Example: columns {100, 50, 50} in 155 pixels do not fit with the filler, so they scale to
    // {75, 37, 38} and end with a filler of 5. In 300 pixels they stay as they are and the filler
    // is 100.
    if (clientWidth < sum + kFillerWidth) {
        // A sum of 0 cannot be shared out; the sections' minimums then hold the columns.
        if (sum > 0)
            widths = Scale(columns, sum, clientWidth - kFillerWidth);
    } else {
        filler = clientWidth - sum;
    }
    widths.push_back(filler);
    return widths;
}

std::vector<int> FitToWidth(const std::vector<int>& columns, int clientWidth)
{
    const int sum = Sum(columns);
    if (sum == clientWidth || sum == 0)
        return columns;
    return Scale(columns, sum, clientWidth);
}

std::vector<int> Leading(const std::vector<int>& widths, std::size_t count)
{
    return {widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(std::min(count, widths.size()))};
}

std::vector<int> FitDataAndFiller(const std::vector<int>& widths, std::size_t dataColumns, int clientWidth)
{
    return FitWithFiller(Leading(widths, dataColumns), clientWidth);
}

}  // namespace colfit
