#pragma once
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// The widths w scaled to the total: each column w * total / sum, truncated, and the last column
// takes what the truncation lost, so the columns add up to the total exactly. Widths that already
// add up to it stay as they are; widths that add up to 0 or less give the last column everything.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, int total);

// A list pane of one column of rows whose columns always share the pane's whole client width (less
// the vertical scroll bar while the content is taller than the pane): the call-queues, ACD-agents
// and active-calls panes. At Start the stored widths (the defaults when any key is missing) are
// scaled to the width; at a resize or a list change that brings the scroll bar or takes it away,
// the widths loaded at Start are taken again when they fit exactly, else the current ones are
// scaled. The rows then fill the width with no gap at their right, so the pane never scrolls
// sideways. The last section keeps its width when the user drags its edge: the columns would no
// longer fill the pane. GUI thread only.
class FilledListFrame : public ListFrame {
public:
    // Hides ListFrame::Start: the fitted widths are stored first, then the machinery applies them.
    void Start() override;
    // The widths as Start last loaded them, before fitting.
    const std::vector<int>& GetLoadedWidths() const { return loadedWidths_; }

    void SectionResized(Hdr& hdr, HdrSection& section) override;

protected:
    FilledListFrame(QWidget* owner, ListFrameSetup setup);

    void resizeEvent(QResizeEvent* event) override;
    // The panes hand their lists here rather than to listChanged: the widths follow the scroll bar.
    void showList(std::vector<CommandParam*> elements);
    // The width the columns fill with so many rows.
    int fillWidth(int rows) const;
    listgeom::ColumnPlan planColumns(int count) const override;
    int headerWidth() const override;

private:
    void refit(int rows);
    ListSettings widthSettings_;
    std::vector<int> loadedWidths_;
};
