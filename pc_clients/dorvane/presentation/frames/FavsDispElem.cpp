/*
 * Holds what every favourite row shares. UpdateTexts fills the info and name cells from the
 * element and then calls Refresh, whose colour and hint come from virtual methods that the kinds
 * override. Painting draws the two cells, which SetWidths must have placed first.
 */
#include "pc_clients/dorvane/presentation/frames/FavsDispElem.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

FavsDispElem::FavsDispElem(ListRowHost& host, int height, int iconRoom)
    : ListRow(host, height),
      iconRoom_(iconRoom),
      infoCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      nameCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0)
{
}

Fav& FavsDispElem::GetFav() const { return *dynamic_cast<Fav*>(GetElement()); }

void FavsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    const listgeom::NumberNameCells cells = listgeom::PlanNumberNameCells(margin, widths, iconRoom_);
    infoCell_.SetBounds(kCellTop, cells.numberLeft, cells.numberWidth);
    nameCell_.SetBounds(kCellTop, cells.nameLeft, cells.nameWidth);
}

void FavsDispElem::UpdateTexts()
{
    const Fav& fav = GetFav();
    setInfo(fav.GetFavInfo());
    setName(fav.GetFavName());
    Refresh();
}

void FavsDispElem::Refresh()
{
    // Colour and hint are set before Repaint, so the repaint shows both.
    SetColour(BackgroundColour());
    SetHint(MakeHint());
    Repaint();
}

QColor FavsDispElem::BackgroundColour() const { return look::ListRow(); }

const std::vector<ListPopupItem>& FavsDispElem::PopupItems() const
{
    // One empty list is shared by all base rows and returned by reference.
    static const std::vector<ListPopupItem> none;
    return none;
}

std::int8_t FavsDispElem::DropOwnerKind() const { return kOwnerFavourites; }

void FavsDispElem::setInfo(const std::string& text) { SetCellText(infoCell_, text); }
void FavsDispElem::setName(const std::string& text) { SetCellText(nameCell_, text); }

void FavsDispElem::PaintContent(QPainter& painter) const
{
    infoCell_.Draw(painter);
    nameCell_.Draw(painter);
}
