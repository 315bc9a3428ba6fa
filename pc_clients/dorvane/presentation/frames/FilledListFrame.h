#pragma once
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// The widths w scaled to the total: each column w * total / sum, truncated, and the last column
// takes what the truncation lost, so the columns add up to the total exactly. Widths that already
// add up to it stay as they are; widths that add up to 0 or less give the last column everything.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, int total);

// A list pane of one column of rows whose columns always share the pane's whole client width (less
// the vertical scroll bar while the content is taller than the pane): the call-queues, ACD-agents
// and active-calls panes. The stored widths are the user's: read at Start (the defaults when any
// key is missing or not above zero), and changed only by a drag of a section's edge in a laid-out
// pane. Every fit (Start, a resize, a list that brings the scroll bar or takes it away) scales
// those widths to the pane and stores nothing, so the user's proportions never drift, a squeezed
// pane stores no zero, and widening it again gives the proportions back. The rows fill the width
// with no gap at their right, so the pane never scrolls sideways. The last section keeps its width
// when the user drags its edge: the columns would no longer fill the pane. GUI thread only.
class FilledListFrame : public ListFrame {
public:
    // Reads the user's widths (and writes back the defaults where keys were missing), then the
    // machinery applies them scaled to the pane.
    void Start() override;
    // The user's widths, as stored.
    const std::vector<int>& GetLoadedWidths() const { return userWidths_; }

    void SectionResized(Hdr& hdr, HdrSection& section) override;

protected:
    FilledListFrame(QWidget* owner, ListFrameSetup setup);

    // The panes hand their lists here; the machinery fits the widths again when the list brings
    // the scroll bar or takes it away.
    void showList(std::vector<CommandParam*> elements);
    // The width the columns fill with so many rows.
    int fillWidth(int rows) const;
    listgeom::ColumnPlan planColumns(int count) const override;
    int headerWidth() const override;
    std::vector<int> hdrWidthsToApply(const std::vector<int>& defaults) override;
    std::vector<int> fitWidths(const WidthFit& fit) const override;
    // Fitted widths are the pane's, not the user's: nothing is stored here.
    void storeHdrWidths(const std::vector<int>&) override {}

private:
    ListSettings widthSettings_;
    std::vector<int> userWidths_;
};
