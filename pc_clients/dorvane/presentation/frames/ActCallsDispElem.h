#pragma once
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class ActCall;

// One row of the active-calls pane, for display only: the call's start time, its running duration
// and the caller ids of both ends. Where the configuration hides caller ids, both caller-id cells
// show the private text in italics and the hint has only its time lines. GUI thread only.
class ActCallsDispElem : public ListRow {
public:
    static constexpr int kSeparatorWidth = 1;

    ActCallsDispElem(ListRowHost& host, int height, bool showCallerIds);

    const ActCall& GetCall() const;

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;
    // The duration cell and the hint again (the pane's one-second timer).
    void RefreshDuration();

    const TextWriter& GetStartTimeCell() const { return startTimeCell_; }
    const TextWriter& GetDurationCell() const { return durationCell_; }
    const TextWriter& GetOrigCell() const { return origCell_; }
    const TextWriter& GetDestCell() const { return destCell_; }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    void MakeHint();

    bool showCallerIds_;
    TextWriter startTimeCell_;
    TextWriter durationCell_;
    TextWriter origCell_;
    TextWriter destCell_;
};
