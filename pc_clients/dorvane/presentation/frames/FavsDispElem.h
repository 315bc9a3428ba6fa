#pragma once
#include <QColor>
#include <cstdint>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class Fav;

// One row of the favourites pane: the favourite's info (its extension, or the name of its kind)
// and its name. Each kind of favourite has a row class of its own (FavDispElems.h) that says its
// colour, hint, popup items and the owner kind a dropped call hands over; this base shows a
// favourite of no known kind with the two cells alone. The element is the favourites manager's;
// the row never owns it. GUI thread only.
class FavsDispElem : public ListRow {
public:
    // iconRoom: the pixels the name cell leaves free at the right end for a picture.
    FavsDispElem(ListRowHost& host, int height, int iconRoom = 0);

    Fav& GetFav() const;
    std::uint32_t GetId() const { return GetElementId(); }

    // Both cells from the favourite, then the kind's refresh (colour, hint, repaint).
    void UpdateTexts() override;
    // The separator s = the margin; info cell at s + 2, width wi - s - 2; name cell at wi + s + 4,
    // width wn - s - 4 less the icon room.
    void SetWidths(int margin, const std::vector<int>& widths) override;

    // The fill colour; the common row colour unless the kind colours its rows.
    virtual QColor BackgroundColour() const;
    // The popup's items; none for the base.
    virtual const std::vector<ListPopupItem>& PopupItems() const;
    // The owner kind a call dropped on the row hands over with the element.
    virtual std::int8_t DropOwnerKind() const;

    const TextWriter& GetInfoCell() const { return infoCell_; }
    const TextWriter& GetNameCell() const { return nameCell_; }

protected:
    void PaintContent(QPainter& painter) const override;
    // Colour, hint and repaint, after the cells were set.
    virtual void Refresh();
    virtual QString MakeHint() const { return {}; }
    void setInfo(const std::string& text);
    void setName(const std::string& text);

private:
    int iconRoom_;
    TextWriter infoCell_;
    TextWriter nameCell_;
};
