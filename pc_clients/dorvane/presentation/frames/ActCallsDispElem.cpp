/*
 * Fills and paints one active-call row from the ActCall in its list entry. Whether caller ids show
 * is fixed when the row is built: the constructor picks the caller-id cells' style, and each
 * UpdateTexts fills them with either the parties' texts or the localized private text.
 * RefreshDuration resets only the duration cell, so the other cells keep the texts from the last
 * UpdateTexts. Each change rebuilds the hint and repaints.
 */
#include "pc_clients/dorvane/presentation/frames/ActCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

#include <QPainter>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"
#include "pc_clients/dorvane/presentation/frames/DisplayOnlyList.h"
#include "pc_clients/dorvane/presentation/frames/RowSeparators.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

ActCallsDispElem::ActCallsDispElem(ListRowHost& host, int height, bool showCallerIds)
    : ListRow(host, height),
      showCallerIds_(showCallerIds),
      startTimeCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      durationCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kCentre, 0),
      origCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, showCallerIds ? 0 : look::kStyleItalic),
      destCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, showCallerIds ? 0 : look::kStyleItalic)
{
}

// The row's element must be a ListEntry<ActCall>; the static_cast does not check it.
const ActCall& ActCallsDispElem::GetCall() const { return static_cast<ListEntry<ActCall>*>(GetElement())->Get(); }

void ActCallsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    const ColumnEdges edges(widths);
    // Example: for a column starting at 120 that is 60 wide, the duration cell is set at 125 with
    // 55, one for the separator and four of padding.
    const int s = kSeparatorWidth;
    startTimeCell_.SetBounds(kCellTop, s + 4, edges.Width(0) - s - 4);
    durationCell_.SetBounds(kCellTop, edges.Left(1) + s + 4, edges.Width(1) - s - 4);
    origCell_.SetBounds(kCellTop, edges.Left(2) + s + 4, edges.Width(2) - s - 6);
    destCell_.SetBounds(kCellTop, edges.Left(3) + s + 4, edges.Width(3) - s - 6);
}

void ActCallsDispElem::UpdateTexts()
{
    const ActCall& call = GetCall();
    startTimeCell_.SetText(call.GetStartTimeText());
    durationCell_.SetText(call.GetDurationText());
    if (showCallerIds_) {
        origCell_.SetText(call.GetParty1Text());
        destCell_.SetText(call.GetParty2Text());
    } else {
        // One lookup serves both cells, and it is made again on every refresh.
        const std::string hidden = DisplayText().GetText("ACTCALL_PrivateCID");
        origCell_.SetText(hidden);
        destCell_.SetText(hidden);
    }
    MakeHint();
    Repaint();
}

void ActCallsDispElem::RefreshDuration()
{
    durationCell_.SetText(GetCall().GetDurationText());
    MakeHint();
    Repaint();
}

void ActCallsDispElem::MakeHint()
{
    QString hint;
    if (!startTimeCell_.GetText().isEmpty()) {
        AppendHintLine(hint, HintLine("ACTCALL_StartTimeHint", startTimeCell_.GetText()));
    }
    if (!durationCell_.GetText().isEmpty()) {
        AppendHintLine(hint, HintLine("ACTCALL_DurationHint", durationCell_.GetText()));
    }
    // Hidden caller ids add no hint lines, even though the cells hold the private text.
    if (showCallerIds_) {
        if (!origCell_.GetText().isEmpty()) {
            AppendHintLine(hint, HintLine("ACTCALL_OrigCIDHint", origCell_.GetText()));
        }
        if (!destCell_.GetText().isEmpty()) {
            AppendHintLine(hint, HintLine("ACTCALL_DestCIDHint", destCell_.GetText()));
        }
    }
    SetHint(hint);
}

void ActCallsDispElem::PaintContent(QPainter& painter) const
{
    startTimeCell_.Draw(painter);
    durationCell_.Draw(painter);
    origCell_.Draw(painter);
    destCell_.Draw(painter);
    // Separators are drawn after the cells, so they paint over any text that reaches a column
    // edge.
    PaintSeparators(painter, GetWidths(), GetHeight());
}
