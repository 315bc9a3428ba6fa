#pragma once
#include <QPixmap>
#include <memory>
#include <string>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class PhoneExt;

// One row of the extensions pane: the extension and the name, the handset (or hot-desk) picture
// at the right end when the element is a handset, and the fill colour of the element's busy-lamp
// display state. The cells are set again only when the extension text changes, so a new name
// alone shows at the next list change. GUI thread only.
class PhoneExtsDispElem : public ListRow {
public:
    // The pictures are 16 pixels wide: the name cell ends before them.
    static constexpr int kIconRight = 16;
    static constexpr int kIconTop = 2;

    // The pictures are the frame's transparent copies of the handset vault's images 0 and 1.
    PhoneExtsDispElem(ListRowHost& host, int height, QPixmap handsetIcon, QPixmap hotDeskIcon);

    PhoneExt& GetPhoneExt() const;

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;
    void ResetShownTexts() override { shownExtensionText_ = NothingShown(); }
    void UpdateHint();
    // The hint of an extension, handset or speed dial: state, extension, name and presence lines.
    // The favourites pane's extension rows show the same.
    static QString HintOf(const PhoneExt& element);

    // The fill colour of a display state (0 idle, 1 in use, 2 ringing, 3 do not disturb).
    static QColor BackgroundColour(int displayState);

    const TextWriter& GetExtensionCell() const { return extensionCell_; }
    const TextWriter& GetNameCell() const { return nameCell_; }
    // The picture the row draws: 0 none, 1 handset, 2 hot desk.
    int GetShownIcon() const { return handset_ ? (hotDesk_ ? 2 : 1) : 0; }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    QPixmap handsetIcon_;
    QPixmap hotDeskIcon_;
    TextWriter extensionCell_;
    std::string shownExtensionText_ = NothingShown();
    TextWriter nameCell_;
    bool handset_ = false;
    bool hotDesk_ = false;
};
