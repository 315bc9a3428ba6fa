/*
 * Shows one call queue as three text cells and a waiting bar. UpdateTexts reads the queue's name,
 * distribution and waiting count, then UpdateDuration refreshes the longest wait, rebuilds the
 * hint and repaints. SetWidths fixes the cells and the bar's rectangle. Each paint lays the bar
 * out again through the static LayOutWaitingBar, from that rectangle, the cached count and the
 * configured maximum. Selecting the row passes the queue's ID and its ring-all flag to the agents
 * viewer.
 */
#include "pc_clients/dorvane/presentation/frames/CallQsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

#include <QPainter>
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/presentation/frames/RowSeparators.h"

namespace {

QColor WaitingColour() { return {178, 206, 181}; }

}  // namespace

// Example: a 100-pixel bar with maxCalls 10 and count 3 gives cells of 10, a block 30 wide, and
// boxes 9 wide at offsets 30, 40 … 90 for places 3 to 9. With count 15 the block is capped at 100
// and the loop adds no box. With maxCalls 200 the cell width is 0, so 50 calls give a block of 50
// * 100 / 200 = 25 and no box.
CallQsDispElem::WaitingBar CallQsDispElem::LayOutWaitingBar(const QRect& bar, std::int32_t count, std::int32_t maxCalls)
{
    WaitingBar laid;
    if (bar.width() <= 0 || bar.height() <= 0) {
        return laid;
    }
    // A negative count counts as none, and 64-bit arithmetic keeps waiting * cellWidth from
    // overflowing.
    const long long waiting = std::max<std::int32_t>(count, 0);
    const long long cellWidth = maxCalls > 0 ? bar.width() / maxCalls : 0;
    long long blockWidth = 0;
    if (maxCalls <= 0) {
        blockWidth = waiting > 0 ? bar.width() : 0;
    } else if (cellWidth == 0) {
        blockWidth = std::min<long long>(waiting, maxCalls) * bar.width() / maxCalls;
    } else {
        // More calls than places: a longer block, but never beyond the bar.
        blockWidth = std::min<long long>(waiting * cellWidth, bar.width());
    }
    if (blockWidth > 0) {
        laid.block = QRect(bar.left(), bar.top(), static_cast<int>(blockWidth), bar.height());
    }
    // A 1-pixel cell would give boxes of width 0, so boxes need cells of 2 pixels or more.
    if (cellWidth > 1) {
        for (long long place = waiting; place < maxCalls; ++place) {
            laid.boxes.emplace_back(bar.left() + static_cast<int>(place * cellWidth), bar.top(),
                                    static_cast<int>(cellWidth - 1), bar.height());
        }
    }
    return laid;
}

CallQsDispElem::CallQsDispElem(ListRowHost& host, int height, std::int32_t maxCallsInQueue,
                               ACDAgentsViewer* agentsViewer)
    : ListRow(host, height),
      maxCallsInQueue_(maxCallsInQueue),
      agentsViewer_(agentsViewer),
      nameCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      distributionCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      longestWaitCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kCentre, 0)
{
}

CallQ& CallQsDispElem::GetQueue() const { return *static_cast<CallQ*>(GetElement()); }

void CallQsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    const ColumnEdges edges(widths);
    nameCell_.SetBounds(kCellTop, 3, edges.Width(0) - 3);
    distributionCell_.SetBounds(kCellTop, edges.Left(1) + 5, edges.Width(1) - 5);
    longestWaitCell_.SetBounds(kCellTop, edges.Left(2), edges.Width(2) - 5);
    barRect_ = QRect(edges.Left(3) + 3, 1, std::max(edges.Width(3) - 5, 0), std::max(GetHeight() - 2, 0));
}

void CallQsDispElem::UpdateTexts()
{
    const CallQ& queue = GetQueue();
    nameCell_.SetText(queue.GetName());
    distributionCell_.SetText(queue.GetDistributionTypeText());
    // The count is cached only here, so UpdateDuration on its own leaves the count, the bar and
    // the hint's waiting line as they were.
    waitingCount_ = queue.GetWaitingCount();
    UpdateDuration();
}

void CallQsDispElem::UpdateDuration()
{
    longestWaitCell_.SetText(GetQueue().GetLongestWaitText());
    UpdateHint();
    Repaint();
}

void CallQsDispElem::UpdateHint()
{
    QString hint;
    // An empty cell adds no hint line, but the waiting count always adds one, 0 included.
    if (!nameCell_.GetText().isEmpty()) {
        AppendHintLine(hint, HintLine("CALLQ_Name_Hint", nameCell_.GetText()));
    }
    if (!longestWaitCell_.GetText().isEmpty()) {
        AppendHintLine(hint, HintLine("CALLQ_LongestWait_Hint", longestWaitCell_.GetText()));
    }
    if (!distributionCell_.GetText().isEmpty()) {
        AppendHintLine(hint, HintLine("CALLQ_DistAlg_Hint", distributionCell_.GetText()));
    }
    AppendHintLine(hint, HintLine("CALLQ_NumWaiting_Hint", QString::number(waitingCount_)));
    SetHint(hint);
}

void CallQsDispElem::PaintContent(QPainter& painter) const
{
    nameCell_.Draw(painter);
    distributionCell_.Draw(painter);
    longestWaitCell_.Draw(painter);
    const WaitingBar bar = GetWaitingBar();
    if (!bar.block.isEmpty()) {
        painter.fillRect(bar.block, WaitingColour());
    }
    for (const QRect& box : bar.boxes) {
        painter.fillRect(box, Qt::white);
    }
    // Separators are painted last, over the cells and the bar.
    PaintSeparators(painter, GetWidths(), GetHeight());
}

void CallQsDispElem::Selected()
{
    if (agentsViewer_ != nullptr) {
        const CallQ& queue = GetQueue();
        agentsViewer_->QueueSelected(queue.GetACDQueueID(), queue.IsRingAll());
    }
}
