/*
 * Builds and paints one row of the my-calls pane. UpdateTexts reads the call's display state,
 * caller and appearance into the state image, its two pixmaps and the text cells, then hands over
 * to UpdateDuration, which refreshes the time and the hint and repaints. SetWidths places the
 * three text cells and the separator positions from the column widths. Blink flips visible_ or
 * showingSecond_ according to the state's effect, and PaintContent and GetShownPicture read those
 * two flags.
 */
#include "pc_clients/dorvane/presentation/frames/MyCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

#include <QPainter>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// An absent ID gives a null pixmap, which PaintContent then skips.
QPixmap PictureOf(const TCallStateImgVault& vault, const std::optional<TCallStateImgVault::ImageID>& id)
{
    return id ? vault.GetImage(*id) : QPixmap();
}

}  // namespace

MyCallsDispElem::MyCallsDispElem(ListRowHost& host, int height, const TCallStateImgVault& vault)
    : ListRow(host, height),
      vault_(vault),
      callerCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      appearanceCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      durationCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kCentre, 0)
{
}

MyCall& MyCallsDispElem::GetCall() const { return *static_cast<MyCall*>(GetElement()); }

void MyCallsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    // Only the base row's copy loses kRowShortfall from its last width; the cells and separators
    // below use the full widths. For example, widths {30,100,80,60} give the base row
    // {30,100,80,58}.
    std::vector<int> painted = widths;
    if (!painted.empty()) {
        painted.back() -= kRowShortfall;
    }
    ListRow::SetWidths(margin, painted);
    // A column past the end of widths counts as width 0, so fewer than four widths still give
    // bounds for every cell.
    auto width = [&](std::size_t i) { return i < widths.size() ? widths[i] : 0; };
    const int w0 = width(0);
    const int w1 = width(1);
    const int w2 = width(2);
    const int w3 = width(3);
    firstColumnWidth_ = w0;
    // Each cell starts kCellIndent right of its column's left edge and is narrowed by the same
    // amount. With widths {30,100,80,60} the caller cell sits at x 35 with width 95, appearance at
    // 135 with width 75, and duration at 215 with width 53 (after kDurationRightGap). The
    // separators then fall at 30, 130 and 210.
    callerCell_.SetBounds(kCellTop, w0 + kCellIndent, w1 - kCellIndent);
    appearanceCell_.SetBounds(kCellTop, w0 + w1 + kCellIndent, w2 - kCellIndent);
    durationCell_.SetBounds(kCellTop, w0 + w1 + w2 + kCellIndent, w3 - kCellIndent - kDurationRightGap);
    separators_ = {w0, w0 + w1, w0 + w1 + w2};
}

void MyCallsDispElem::UpdateTexts()
{
    const MyCall& call = GetCall();
    stateImage_ = MyCallsStateImage::ForDisplayState(call.GetDisplayState());
    picture1_ = PictureOf(vault_, stateImage_.picture1);
    picture2_ = PictureOf(vault_, stateImage_.picture2);
    // A new state starts its blink cycle on the first picture, shown.
    showingSecond_ = false;
    visible_ = true;
    callerCell_.SetText(call.GetCallerIDText());
    appearanceCell_.SetText(call.Appearance());
    // UpdateDuration also rebuilds the hint and repaints, so the hint sees the new caller and
    // appearance texts set just above.
    UpdateDuration();
}

void MyCallsDispElem::UpdateDuration()
{
    durationCell_.SetText(GetCall().GetDurationText());
    UpdateHint();
    Repaint();
}

void MyCallsDispElem::UpdateHint()
{
    const MyCall& call = GetCall();
    QString hint;
    // Empty values are left out, so the hint has no label without a value.
    auto addLine = [&hint](const char* labelKey, const QString& value) {
        if (!value.isEmpty()) {
            AppendHintLine(hint, HintLine(labelKey, value));
        }
    };
    addLine("MYCALL_State_Hint", QString::fromStdString(call.GetStateText()));
    // The hint reads the cells' current texts, so the cells must be set before this runs.
    addLine("MYCALL_Call_Hint", callerCell_.GetText());
    addLine("MYCALL_LineType_Hint", appearanceCell_.GetText());
    addLine("MYCALL_Time_Hint", durationCell_.GetText());
    SetHint(hint);
}

void MyCallsDispElem::Blink()
{
    switch (stateImage_.effect) {
    case MyCallsStateImage::Effect::kBlink:
        visible_ = !visible_;
        break;
    case MyCallsStateImage::Effect::kAlternate:
        showingSecond_ = !showingSecond_;
        break;
    // A steady picture returns before Repaint, so it causes no repaint every half second.
    case MyCallsStateImage::Effect::kSteady:
        return;
    }
    Repaint();
}

std::optional<TCallStateImgVault::ImageID> MyCallsDispElem::GetShownPicture() const
{
    if (!visible_) {
        return std::nullopt;
    }
    return showingSecond_ ? stateImage_.picture2 : stateImage_.picture1;
}

QPoint MyCallsDispElem::GetPicturePosition() const
{
    const QPixmap& picture = currentPicture();
    // The picture is centred in the first column and in the row height. A 16 by 16 picture, a
    // first column 30 wide and a row 20 high give (7, 2).
    return {(firstColumnWidth_ - picture.width()) / 2, (GetHeight() - picture.height()) / 2};
}

void MyCallsDispElem::PaintContent(QPainter& painter) const
{
    // The picture is drawn neither in the hidden blink phase nor when the state has no picture
    // (null pixmap).
    if (visible_ && !currentPicture().isNull()) {
        painter.drawPixmap(GetPicturePosition(), currentPicture());
    }
    callerCell_.Draw(painter);
    appearanceCell_.Draw(painter);
    durationCell_.Draw(painter);
    // The separator pen is set only between save and restore, so the painter comes back to the
    // caller unchanged.
    painter.save();
    painter.setPen(QPen(look::GridLine(), kSeparatorWidth, Qt::SolidLine));
    for (const int x : separators_) {
        painter.drawLine(x, 0, x, GetHeight());
    }
    painter.restore();
}
