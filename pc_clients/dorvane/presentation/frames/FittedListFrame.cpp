/*
 * Fits column widths by way of the width keys. applyFitted writes the pane's fitWidths result
 * under every column's key, then has applyHdrWidths read and apply them. Start loads the stored
 * leading widths, pads them with zeros to the section count, and fits them before the base Start.
 * A resize fits again from the loaded widths while they add up to the frame width, and from the
 * current section widths otherwise; a header drag fits after the base resize. planColumns spans
 * only the first rowColumns columns.
 */
#include "pc_clients/dorvane/presentation/frames/FittedListFrame.h"

#include <numeric>

#include "pc_clients/common/utilities/AppKeyValStore.h"

namespace {

std::vector<std::string> StoredNames(const ListFrameSetup& setup, std::size_t count)
{
    std::vector<std::string> names;
    // The count is capped at the setup's columns, so a storedColumns too large takes every column.
    for (std::size_t column = 0; column < count && column < setup.columns.size(); ++column) {
        names.emplace_back(setup.columns[column].widthKeyName);
    }
    return names;
}

std::vector<int> StoredDefaults(const ListFrameSetup& setup, std::size_t count)
{
    std::vector<int> defaults;
    for (std::size_t column = 0; column < count && column < setup.columns.size(); ++column) {
        defaults.push_back(setup.columns[column].defaultWidth);
    }
    return defaults;
}

int Sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

}  // namespace

FittedListFrame::FittedListFrame(QWidget* owner, ListFrameSetup setup, std::size_t storedColumns,
                                 std::size_t rowColumns)
    : ListFrame(owner, setup),
      storedWidths_(setup.settingsPrefix, StoredNames(setup, storedColumns)),
      defaults_(StoredDefaults(setup, storedColumns)),
      rowColumns_(rowColumns)
{
    // A column without a caption key (the filler) has an empty caption.
    for (std::size_t column = 0; column < GetSetup().columns.size(); ++column) {
        if (GetSetup().columns[column].captionKey == nullptr) {
            GetHeader().GetSection(static_cast<int>(column))->SetText(QString());
        }
    }
}

void FittedListFrame::Start()
{
    loaded_ = storedWidths_.ReadWidths(defaults_);
    // Sections without a stored width (the filler) start from 0.
    loaded_.resize(GetSetup().columns.size(), 0);
    // The fitted widths must be in the keys before ListFrame::Start reads them.
    applyFitted(loaded_);
    ListFrame::Start();
}

void FittedListFrame::applyFitted(const std::vector<int>& widths)
{
    // Every width key gets its fitted width, so the machinery's reading applies exactly these.
    ListSettings all(GetSetup().settingsPrefix, StoredNames(GetSetup(), GetSetup().columns.size()));
    // Fits to the whole frame width, not to the client width the base uses.
    all.WriteWidths(fitWidths(widths, frameWidth()));
    applyHdrWidths();
}

void FittedListFrame::resizeEvent(QResizeEvent* event)
{
    if (IsStarted()) {
        // Example: loaded {200, 300, 0} in a 500 px frame fits from loaded_. At 400 px it fits
        // from the current widths, so a shrink carries over to the next resize.
        applyFitted(Sum(loaded_) == frameWidth() ? loaded_ : GetColumnWidths());
    }
    ListFrame::resizeEvent(event);
}

void FittedListFrame::SectionResized(Hdr& hdr, HdrSection& section)
{
    const int index = mainSectionIndex(section);
    // The last section gets no base resize, and its drag is undone: GetColumnWidths still holds
    // the widths from before the drag.
    if (&hdr == &GetHeader() && index == static_cast<int>(GetSetup().columns.size()) - 1) {
        applyFitted(GetColumnWidths());
    } else {
        ListFrame::SectionResized(hdr, section);
        // An unknown section or another header stops here, without a fit or a relayout.
        if (index < 0) {
            return;
        }
        applyFitted(GetColumnWidths());
    }
    if (IsStarted()) {
        relayout();
    }
}

listgeom::ColumnPlan FittedListFrame::planColumns(int count) const
{
    const int width = Sum(RowWidths(GetColumnWidths(), rowColumns_));
    // Example: widths {120, 80, 300} with rowColumns 2 give 200 px rows at a pitch of 201.
    return listgeom::PlanColumns(count, width, width + 1, 1);
}

std::vector<int> RowWidths(const std::vector<int>& widths, std::size_t rowColumns)
{
    // min keeps the end inside the vector when rowColumns exceeds the widths.
    return {widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(std::min(rowColumns, widths.size()))};
}

void WriteDefaultSortColumn(const char* settingsPrefix, int column)
{
    AppKeyValStore store;
    const std::string key = std::string(settingsPrefix) + "HSSortIdx";
    // Seeds the key only when it is absent, so a sort the user chose stays. This must run before a
    // ListFrame with this prefix is built, since that constructor reads the sort.
    if (!store.Has(key)) {
        store.SetLong(key, column);
    }
}
