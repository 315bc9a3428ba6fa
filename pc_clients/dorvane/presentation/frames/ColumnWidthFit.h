#pragma once
#include <cstddef>
#include <vector>

// How the single-column panes fit their data columns into the client width. Pure arithmetic;
// any thread.
namespace colfit {

// The filler section that ends the orbits, monitors and attendants headers.
constexpr int kFillerWidth = 5;

// The data columns followed by a filler: when the columns and a filler of 5 do not fit, the
// columns shrink in proportion to the client width less 5 (the last takes what the truncation
// lost) and the filler is 5; otherwise the filler takes the rest. The result has one more entry
// than the columns. Widths are not clamped here: the header sections keep their minimums.
std::vector<int> FitWithFiller(const std::vector<int>& columns, int clientWidth);

// The call history's columns, which always share the whole client width: widths that do not add
// up to it are scaled in proportion (the product in 64 bits, truncated), the last taking the
// rest. Widths that add up to 0 are left as they are.
std::vector<int> FitToWidth(const std::vector<int>& columns, int clientWidth);

// The fit of data columns followed by a filler: FitWithFiller of the leading dataColumns widths.
std::vector<int> FitDataAndFiller(const std::vector<int>& widths, std::size_t dataColumns, int clientWidth);

// The leading count widths (all when there are fewer).
std::vector<int> Leading(const std::vector<int>& widths, std::size_t count);

}  // namespace colfit
