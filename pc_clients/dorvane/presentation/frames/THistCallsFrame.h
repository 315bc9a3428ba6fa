#pragma once
#include <QPixmap>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

// The call-history tab: the user's finished calls with a direction picture, the other party's
// name and number, and the start time with the duration; its four columns always share the whole
// client width, and it sorts by start time, oldest first, until the user clicks a header. A double
// click or the popup's Dial calls the party back. Rows take no drops. GUI thread only.
class THistCallsFrame : public ListFrame, public HistCallsViewer {
public:
    explicit THistCallsFrame(QWidget* owner);

    void HistCallsChanged(const std::vector<HistCall*>& calls) override;
    // The call joins the list at its sorted place; the scroll position stays while in range.
    void HistCallAdded(HistCall& call) override;
    // The call leaves the list, taken back from the commander when it was selected.
    void HistCallRemoved(HistCall& call) override;

    // The direction column's caption: a red arrow pointing down beside a blue one pointing up.
    const QPixmap& GetHeaderPicture() const { return headerPicture_; }

    // The direction section shows the header picture instead of a caption.
    void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) override;

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;
    // The four columns always share the whole client width.
    std::vector<int> fitWidths(const WidthFit& fit) const override;

private:
    // A new list that keeps the scroll position where it still can.
    void relist(std::vector<CommandParam*> calls);

    THistCallDirImgVault CallDirImgVault_;
    QPixmap headerPicture_;
};
