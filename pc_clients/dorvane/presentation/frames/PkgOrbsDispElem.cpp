/*
 * Turns a parking orbit into a row of three cells made by MakeCells. SetWidths places the cells
 * inside the column widths. UpdateTexts sets the number and caller from the orbit and then calls
 * UpdateDuration, which sets the parked time, rebuilds the hint from the cells' current texts and
 * repaints. The hint is read from the cells after they are set, so it matches what the row shows.
 */
#include "pc_clients/dorvane/presentation/frames/PkgOrbsDispElem.h"

#include <QPainter>

#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

namespace {

enum Cell { kNumber = 0, kCaller = 1, kTime = 2 };

}  // namespace

PkgOrbsDispElem::PkgOrbsDispElem(ListRowHost& host, int height) : ListRow(host, height)
{
    cells_ = MakeCells(Font(), {TextWriter::kLeft, TextWriter::kLeft, TextWriter::kCentre});
}

// static_cast with no check: the row's element must be a PkgOrb.
const PkgOrb& PkgOrbsDispElem::orbit() const { return *static_cast<const PkgOrb*>(GetElement()); }

void PkgOrbsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    // Each cell starts a few pixels inside its column, and widths needs three entries. With widths
    // {60, 120, 50}: the number is at 3 and 57 wide, the caller at 65 and 115 wide, the time at
    // 185 and 43 wide.
    cells_[kNumber]->SetBounds(kCellTop, 3, widths[0] - 3);
    cells_[kCaller]->SetBounds(kCellTop, widths[0] + 5, widths[1] - 5);
    cells_[kTime]->SetBounds(kCellTop, widths[0] + widths[1] + 5, widths[2] - 7);
}

void PkgOrbsDispElem::UpdateTexts()
{
    cells_[kNumber]->SetText(orbit().GetNumber());
    cells_[kCaller]->SetText(orbit().GetCallerIDText());
    UpdateDuration();
}

void PkgOrbsDispElem::UpdateDuration()
{
    cells_[kTime]->SetText(orbit().GetParkedTimeText());
    // The hint quotes the time cell, so it is rebuilt after every time change and not only in
    // UpdateTexts.
    UpdateHint();
    Repaint();
}

void PkgOrbsDispElem::UpdateHint()
{
    QString hint;
    // A cell with empty text adds no line, so an orbit with no caller shows only number and time.
    AppendHintPart(hint, "PKGORB_Ext_Hint", cells_[kNumber]->GetText());
    AppendHintPart(hint, "PKGORB_Caller_Hint", cells_[kCaller]->GetText());
    AppendHintPart(hint, "PKGORB_ParkedTime_Hint", cells_[kTime]->GetText());
    SetHint(hint);
}

void PkgOrbsDispElem::PaintContent(QPainter& painter) const
{
    DrawCells(painter, cells_);
    DrawSeparators(painter, GetWidths(), GetHeight());
}
