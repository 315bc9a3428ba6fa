/*
 * Fills and paints one auto-attendant row of two left-aligned cells, number then name, held in
 * cells_ and addressed by the Cell indices.
 */
#include "pc_clients/dorvane/presentation/frames/AutoAttsDispElem.h"

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

namespace {

enum Cell { kNumber = 0, kName = 1 };

}  // namespace

AutoAttsDispElem::AutoAttsDispElem(ListRowHost& host, int height) : ListRow(host, height)
{
    cells_ = MakeCells(Font(), {TextWriter::kLeft, TextWriter::kLeft});
}

// The row's element must itself be an AutoAtt; the static_cast does not check it.
const AutoAtt& AutoAttsDispElem::attendant() const { return *static_cast<const AutoAtt*>(GetElement()); }

void AutoAttsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    cells_[kNumber]->SetBounds(kCellTop, 3, widths[0] - 3);
    // Raw widths are used: for widths {60, 140}, the number starts at 3 with 57 and the name at 65
    // with 133.
    cells_[kName]->SetBounds(kCellTop, widths[0] + 5, widths[1] - 7);
}

void AutoAttsDispElem::UpdateTexts()
{
    cells_[kNumber]->SetText(attendant().GetNumber());
    cells_[kName]->SetText(attendant().GetName());
    QString hint;
    // Built from the cell texts just set, so the hint matches what the row shows.
    AppendHintPart(hint, "AUTOATT_Ext_Hint", cells_[kNumber]->GetText());
    AppendHintPart(hint, "AUTOATT_Name_Hint", cells_[kName]->GetText());
    SetHint(hint);
    Repaint();
}

void AutoAttsDispElem::PaintContent(QPainter& painter) const
{
    DrawCells(painter, cells_);
    DrawSeparators(painter, GetWidths(), GetHeight());
}
