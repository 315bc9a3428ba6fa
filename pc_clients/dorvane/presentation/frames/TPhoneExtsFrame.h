#pragma once
#include <QPixmap>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsViewer.h"
#include "pc_clients/dorvane/presentation/frames/HandsetRowIcons.h"
#include "pc_clients/dorvane/presentation/frames/SnakingListFrame.h"

// The switchboard's first tab: the extensions, handsets and speed dials of PhoneExtsMaster, one
// painted row (PhoneExtsDispElem) each, snaking through as many columns as the frame's width
// allows. Each further column has a header of its own that repeats the captions, greyed; only
// the first header sorts and resizes. Rows take calls dragged from the my-calls pane (a blind
// transfer to the row's element), offer intercom, dial and answer in their popup, and are coloured
// by their busy-lamp display state. Owner kind 1; log source "PhoneExts"; settings
// "PhoneExtsHSWidthExt", "PhoneExtsHSWidthDesc", "PhoneExtsHSSortIdx" and "PhoneExtsHSSortOrder".
// GUI thread only.
class TPhoneExtsFrame : public SnakingListFrame, public PhoneExtsViewer {
public:
    static constexpr int kExtColumn = 0;
    static constexpr int kNameColumn = 1;

    explicit TPhoneExtsFrame(QWidget* owner);
    ~TPhoneExtsFrame() override;

    void PhoneExtsChanged(const std::vector<PhoneExt*>& elements) override;
    void PhoneExtChanged(PhoneExt* element) override;

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;

private:
    HandsetRowIcons icons_;
};
