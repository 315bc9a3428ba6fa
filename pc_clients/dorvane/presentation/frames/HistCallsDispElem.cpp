/*
 * Lays out a history row: the direction picture centred in the first column, then three text
 * cells. UpdateTexts reads the call, picks and places the picture, fills the cells and builds the
 * hint from their texts. SetWidths places the cells and the picture again whenever the widths
 * change.
 */
#include "pc_clients/dorvane/presentation/frames/HistCallsDispElem.h"

#include <QPainter>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

namespace {

// The cells_ indexes; the first column has the picture and no cell.
enum Cell { kName = 0, kNumber = 1, kTime = 2 };

}  // namespace

HistCallsDispElem::HistCallsDispElem(ListRowHost& host, int height, const THistCallDirImgVault& vault)
    : ListRow(host, height), vault_(vault)
{
    cells_ = MakeCells(Font(), {TextWriter::kLeft, TextWriter::kLeft, TextWriter::kLeft});
}

const HistCall& HistCallsDispElem::call() const { return *static_cast<const HistCall*>(GetElement()); }

void HistCallsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    // at() throws std::out_of_range when fewer than four widths arrive.
    const int w0 = widths.at(0);
    const int w1 = widths.at(1);
    const int w2 = widths.at(2);
    const int w3 = widths.at(3);
    // Each cell starts 5 px into its column. Example: widths {30, 150, 120, 160} put name at 35
    // (145 wide), number at 185 (115 wide) and time at 305 (153 wide).
    cells_[kName]->SetBounds(kCellTop, w0 + 5, w1 - 5);
    cells_[kNumber]->SetBounds(kCellTop, w0 + w1 + 5, w2 - 5);
    cells_[kTime]->SetBounds(kCellTop, w0 + w1 + w2 + 5, w3 - 7);
    // The picture's place depends on the first column's width.
    placePicture();
}

void HistCallsDispElem::placePicture()
{
    // Example: a 30 px column, a 16 px picture and a 24 px row place it at (7, 4). With no widths,
    // x is negative half the picture's width.
    const int w0 = GetWidths().empty() ? 0 : GetWidths().front();
    picturePosition_ = QPoint((w0 - picture_.width()) / 2, (GetHeight() - picture_.height()) / 2);
}

void HistCallsDispElem::UpdateTexts()
{
    // The picture is chosen before placePicture, which centres it by its size.
    picture_ = getDirImage(call().GetOutbound());
    placePicture();
    cells_[kName]->SetText(call().GetNameText());
    cells_[kNumber]->SetText(call().GetNumberText());
    cells_[kTime]->SetText(call().GetSummaryText());
    QString hint;
    AppendHintPart(hint, "HISTCALL_DirHint", QString::fromStdString(call().GetDirectionText()));
    // The hint reuses the cells' texts, so it matches what the row shows.
    AppendHintPart(hint, "HISTCALL_NameHint", cells_[kName]->GetText());
    AppendHintPart(hint, "HISTCALL_NumHint", cells_[kNumber]->GetText());
    AppendHintPart(hint, "HISTCALL_TimeHint", cells_[kTime]->GetText());
    SetHint(hint);
    Repaint();
}

QPixmap HistCallsDispElem::getDirImage(std::uint8_t direction) const
{
    // Only 0 and 1 are passed to the vault; any other value is logged and falls back to image 0.
    if (direction > 1) {
        LogSafely([&](AppLogger& log) {
            log.Error("HistCall", "HistCallsDispElem::getDirImage() unrecognized call direction %d\n", direction);
        });
        direction = 0;
    }
    return vault_.GetImage(static_cast<THistCallDirImgVault::ImageID>(direction));
}

void HistCallsDispElem::PaintContent(QPainter& painter) const
{
    painter.drawPixmap(picturePosition_, picture_);
    // The separators are drawn last, over the picture and the cells.
    DrawCells(painter, cells_);
    DrawSeparators(painter, GetWidths(), GetHeight());
}
