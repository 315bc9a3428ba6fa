#pragma once
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// The call-monitors tab: every call monitor with its name and the number of calls waiting there.
// A double click picks a waiting call up or dials the monitor; the popup offers Dial, and Answer
// while calls wait; a call dragged from the my-calls pane and dropped on a row is transferred to
// the monitor. GUI thread only.
class TCallMonsFrame : public ListFrame, public CallMonsViewer {
public:
    explicit TCallMonsFrame(QWidget* owner);

    void CallMonsChanged(const std::vector<CallMon*>& callMons) override;
    // The monitor's row changes in place; sorted by the waiting count, the list is sorted again.
    void CallMonChanged(CallMon* callMon) override;

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;
    // The data columns keep their widths, shrunk in proportion when they and the filler do not
    // fit; the filler takes the rest.
    std::vector<int> fitWidths(const WidthFit& fit) const override;
};
