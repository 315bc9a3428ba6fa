/*
 * Shows one call monitor as a row of two cells. UpdateTexts sets the name and then, through
 * UpdateCount, the waiting count, the hint and a repaint. SetWidths must place the cells before
 * they draw, and painting draws the separators over the cells.
 */
#include "pc_clients/dorvane/presentation/frames/CallMonsDispElem.h"

#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

namespace {

enum Cell { kName = 0, kCount = 1 };

}  // namespace

CallMonsDispElem::CallMonsDispElem(ListRowHost& host, int height) : ListRow(host, height)
{
    cells_ = MakeCells(Font(), {TextWriter::kLeft, TextWriter::kCentre});
}

const CallMon& CallMonsDispElem::monitor() const { return *static_cast<const CallMon*>(GetElement()); }

void CallMonsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    // widths needs at least two entries. The name cell starts 3 pixels in, and the count cell
    // starts 5 pixels past the first column's right edge.
    cells_[kName]->SetBounds(kCellTop, 3, widths[0] - 3);
    cells_[kCount]->SetBounds(kCellTop, widths[0] + 5, widths[1] - 7);
}

void CallMonsDispElem::UpdateTexts()
{
    cells_[kName]->SetText(monitor().GetName());
    UpdateCount();
}

void CallMonsDispElem::UpdateCount()
{
    const QString count = QString::number(monitor().GetWaitingCount());
    cells_[kCount]->SetText(count);
    QString hint;
    // The hint takes the name as the cell shows it, so UpdateTexts must set the name before it
    // calls here.
    AppendHintPart(hint, "CALLMON_Name_Hint", cells_[kName]->GetText());
    AppendHintPart(hint, "CALLMON_NumWaiting_Hint", count);
    SetHint(hint);
    Repaint();
}

void CallMonsDispElem::PaintContent(QPainter& painter) const
{
    DrawCells(painter, cells_);
    DrawSeparators(painter, GetWidths(), GetHeight());
}
