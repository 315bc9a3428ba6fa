/*
 * Keeps the user's column widths apart from the widths on screen. Start reads them, falling back
 * to the defaults when any is not above zero, and writes them back before the base Start applies
 * them. The ListFrame machinery then takes them from hdrWidthsToApply and scales them to the
 * client width through fitWidths and FitColumnWidths. A drag of any section but the last stores
 * the dragged widths as the new proportions, but only when they fill the client width with every
 * column above zero.
 */
#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"

#include <algorithm>
#include <numeric>

namespace {

std::vector<std::string> ColumnNames(const ListFrameSetup& setup)
{
    std::vector<std::string> names;
    for (const ListColumn& column : setup.columns) {
        names.emplace_back(column.widthKeyName);
    }
    return names;
}

std::vector<int> Defaults(const ListFrameSetup& setup)
{
    std::vector<int> widths;
    for (const ListColumn& column : setup.columns) {
        widths.push_back(column.defaultWidth);
    }
    return widths;
}

int Sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

}  // namespace

// Example: widths {100, 200, 100} and total 601 give a sum of 400, then 150 (150.25 truncated),
// 300 (300.5 truncated) and 150, which add up to 600, so the last column becomes 151.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, int total)
{
    // An empty vector returns here, so back() below is never reached on an empty vector.
    if (widths.empty() || Sum(widths) == total) {
        return widths;
    }
    std::vector<int> fitted(widths.size(), 0);
    // The sum and each product are taken in long long, so width times total cannot overflow int.
    const long long sum = std::accumulate(widths.begin(), widths.end(), 0LL);
    if (sum > 0) {
        for (std::size_t i = 0; i < widths.size(); ++i) {
            fitted[i] = static_cast<int>(static_cast<long long>(widths[i]) * total / sum);
        }
    }
    // When the sum is zero or less the loop is skipped, and the last column takes the whole total.
    fitted.back() += total - Sum(fitted);
    return fitted;
}

FilledListFrame::FilledListFrame(QWidget* owner, ListFrameSetup setup)
    : ListFrame(owner, setup), widthSettings_(setup.settingsPrefix, ColumnNames(setup))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FilledListFrame::Start()
{
    const std::vector<int> defaults = Defaults(GetSetup());
    userWidths_ = widthSettings_.ReadWidths(defaults);
    // A zero stored by an earlier version of a squeezed pane would keep its column hidden.
    if (std::any_of(userWidths_.begin(), userWidths_.end(), [](int width) { return width <= 0; })) {
        userWidths_ = defaults;
    }
    // Writing back stores the defaults wherever they replaced what was read.
    widthSettings_.WriteWidths(userWidths_);
    // userWidths_ must be set first, since the base Start asks hdrWidthsToApply for the widths to
    // fit.
    ListFrame::Start();
}

// The defaults are ignored: the widths read at Start stand in for the settings the base would
// read.
std::vector<int> FilledListFrame::hdrWidthsToApply(const std::vector<int>&) { return userWidths_; }

std::vector<int> FilledListFrame::fitWidths(const WidthFit& fit) const
{
    return FitColumnWidths(fit.widths, fit.clientWidth);
}

int FilledListFrame::fillWidth(int rows) const
{
    const bool scrolls = contentHeight(rows) > frameHeight();
    // Uses the same scroll test as ListFrame::clientWidth, but for a given row count. Example: a
    // 300 px frame with 17 px bars and content taller than the frame gives 283.
    return std::max(frameWidth() - (scrolls ? scrollBarWidth() : 0), 0);
}

void FilledListFrame::showList(std::vector<CommandParam*> list) { listChanged(std::move(list)); }

listgeom::ColumnPlan FilledListFrame::planColumns(int count) const
{
    // No gap at the right of the one column: the rows end at the pane's edge.
    listgeom::ColumnPlan plan = ListFrame::planColumns(count);
    // The base pitch is width + 1. Here it equals the width, and is kept at no less than 1 when
    // the columns have no width.
    plan.columnPitch = std::max(plan.columnWidth, 1);
    return plan;
}

// The header spans the fitted columns, not the client width the base would give.
int FilledListFrame::headerWidth() const { return Sum(GetColumnWidths()); }

void FilledListFrame::SectionResized(Hdr& hdr, HdrSection& section)
{
    const int index = mainSectionIndex(section);
    // For the last section, it is set back to the width the frame holds for it. Nothing is
    // resized, stored or laid out again.
    if (&hdr == &GetHeader() && index >= 0 && index + 1 == static_cast<int>(GetColumnWidths().size())) {
        section.SetWidth(GetColumnWidths().back());
        GetHeader().Invalidate();
        return;
    }
    // The base gives the change to the right neighbour, fits the widths to the client width, shows
    // them and lays the list out again.
    ListFrame::SectionResized(hdr, section);
    // The user's drag gives the new proportions, taken only from a pane that has room for all.
    const std::vector<int>& dragged = GetColumnWidths();
    // A squeezed pane fails this test. Example: a client width of 0 fits every column to 0, so the
    // sum matches but the all-above-zero check rejects the widths, and nothing is stored.
    const bool laidOut = Sum(dragged) == clientWidth() &&
                         std::all_of(dragged.begin(), dragged.end(), [](int width) { return width > 0; });
    if (&hdr == &GetHeader() && index >= 0 && laidOut) {
        userWidths_ = dragged;
        widthSettings_.WriteWidths(userWidths_);
    }
}
