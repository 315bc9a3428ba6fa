#pragma once
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// The widths w scaled to the total: each column w * total / sum, truncated, and the last column
// takes what the truncation lost, so the columns add up to the total exactly. Widths that already
// add up to it stay as they are; widths that add up to 0 or less give the last column everything.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, int total);

// A list pane whose columns always share the pane's whole width: the call-queues, ACD-agents and
// active-calls panes. At Start the stored widths (the defaults when any key is missing) are
// scaled to the width; at a resize the widths loaded at Start are taken again when they fit the
// new width exactly, else the current ones are scaled. The last section keeps its width when the
// user drags its edge: the columns would no longer fill the pane. GUI thread only.
class FilledListFrame : public ListFrame {
public:
    // Hides ListFrame::Start: the fitted widths are stored first, then the machinery applies them.
    void Start();
    // The widths as Start last loaded them, before fitting.
    const std::vector<int>& GetLoadedWidths() const { return loadedWidths_; }

    void SectionResized(Hdr& hdr, HdrSection& section) override;

protected:
    FilledListFrame(QWidget* owner, ListFrameSetup setup);

    void resizeEvent(QResizeEvent* event) override;

private:
    // The machinery reads the widths from the settings store: the fitted ones go there first.
    void storeFitted(const std::vector<int>& widths) const;

    ListSettings widthSettings_;
    std::vector<int> loadedWidths_;
};
