#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"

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

std::vector<int> FitColumnWidths(const std::vector<int>& widths, int total)
{
    if (widths.empty() || Sum(widths) == total) {
        return widths;
    }
    std::vector<int> fitted(widths.size(), 0);
    const long long sum = std::accumulate(widths.begin(), widths.end(), 0LL);
    if (sum > 0) {
        for (std::size_t i = 0; i < widths.size(); ++i) {
            fitted[i] = static_cast<int>(static_cast<long long>(widths[i]) * total / sum);
        }
    }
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
    loadedWidths_ = widthSettings_.ReadWidths(Defaults(GetSetup()));
    widthSettings_.WriteWidths(FitColumnWidths(loadedWidths_, fillWidth(0)));
    ListFrame::Start();
}

int FilledListFrame::fillWidth(int rows) const
{
    const bool scrolls = contentHeight(rows) > frameHeight();
    return std::max(frameWidth() - (scrolls ? scrollBarWidth() : 0), 0);
}

void FilledListFrame::refit(int rows)
{
    const int width = fillWidth(rows);
    const std::vector<int>& base = Sum(loadedWidths_) == width ? loadedWidths_ : GetColumnWidths();
    // The machinery applies the widths it reads from the settings store: the fitted ones go there.
    widthSettings_.WriteWidths(FitColumnWidths(base, width));
}

void FilledListFrame::resizeEvent(QResizeEvent* event)
{
    if (IsStarted()) {
        refit(static_cast<int>(elements().size()));
    }
    ListFrame::resizeEvent(event);
}

void FilledListFrame::showList(std::vector<CommandParam*> list)
{
    if (IsStarted() && Sum(GetColumnWidths()) != fillWidth(static_cast<int>(list.size()))) {
        refit(static_cast<int>(list.size()));
        applyHdrWidths();
    }
    listChanged(std::move(list));
}

listgeom::ColumnPlan FilledListFrame::planColumns(int count) const
{
    // No gap at the right of the one column: the rows end at the pane's edge.
    listgeom::ColumnPlan plan = ListFrame::planColumns(count);
    plan.columnPitch = std::max(plan.columnWidth, 1);
    return plan;
}

int FilledListFrame::headerWidth() const { return Sum(GetColumnWidths()); }

void FilledListFrame::SectionResized(Hdr& hdr, HdrSection& section)
{
    const int index = mainSectionIndex(section);
    if (&hdr == &GetHeader() && index >= 0 && index + 1 == static_cast<int>(GetColumnWidths().size())) {
        section.SetWidth(GetColumnWidths().back());
        GetHeader().Invalidate();
        return;
    }
    ListFrame::SectionResized(hdr, section);
}
