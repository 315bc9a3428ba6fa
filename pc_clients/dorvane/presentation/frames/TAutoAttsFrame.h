#pragma once
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// The auto-attendants tab: every auto attendant with its number and name. A double click or the
// popup's Dial dials it; a call dragged from the my-calls pane and dropped on a row is
// transferred to it. The list changes only when the model is populated. GUI thread only.
class TAutoAttsFrame : public ListFrame, public AutoAttsViewer {
public:
    explicit TAutoAttsFrame(QWidget* owner);

    void AutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) override;

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;
    // The data columns keep their widths, shrunk in proportion when they and the filler do not
    // fit; the filler takes the rest.
    std::vector<int> fitWidths(const WidthFit& fit) const override;
};
