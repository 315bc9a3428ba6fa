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
}

void FilledListFrame::Start()
{
    loadedWidths_ = widthSettings_.ReadWidths(Defaults(GetSetup()));
    storeFitted(loadedWidths_);
    ListFrame::Start();
}

void FilledListFrame::resizeEvent(QResizeEvent* event)
{
    if (IsStarted()) {
        storeFitted(Sum(loadedWidths_) == frameWidth() ? loadedWidths_ : GetColumnWidths());
    }
    ListFrame::resizeEvent(event);
}

void FilledListFrame::storeFitted(const std::vector<int>& widths) const
{
    widthSettings_.WriteWidths(FitColumnWidths(widths, frameWidth()));
}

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
