#pragma once
#include <QRect>
#include <cstdint>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class ACDAgentsViewer;
class CallQ;

// One row of the call-queues pane: the queue's name, its distribution and the time its
// longest-waiting call has waited, then a bar of the calls waiting against the configuration's
// maximum number of calls in a queue. Selecting the row tells the ACD agents pane, when there is
// one, which queue the user chose. GUI thread only.
class CallQsDispElem : public ListRow {
public:
    // The waiting bar of a column: a green block c cells wide, then a white box for each free
    // place, one pixel narrower than a cell. Every rectangle lies inside the bar's cell.
    struct WaitingBar {
        QRect block;               // empty when no call waits
        std::vector<QRect> boxes;  // the free places
    };
    // bar: the bar's cell; count: the calls waiting; maxCalls: the configured maximum. A maximum of
    // 0 or less (not configured) has no places: the bar is full green while calls wait. With more
    // places than pixels the block is the waiting share of the bar and no box is drawn.
    static WaitingBar LayOutWaitingBar(const QRect& bar, std::int32_t count, std::int32_t maxCalls);

    CallQsDispElem(ListRowHost& host, int height, std::int32_t maxCallsInQueue, ACDAgentsViewer* agentsViewer);

    CallQ& GetQueue() const;

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;
    // The longest-wait cell and the hint again (the pane's one-second timer).
    void UpdateDuration();

    const TextWriter& GetNameCell() const { return nameCell_; }
    const TextWriter& GetDistributionCell() const { return distributionCell_; }
    const TextWriter& GetLongestWaitCell() const { return longestWaitCell_; }
    // The waiting bar's cell in row coordinates: from y 1 to the row height - 1.
    QRect GetBarRect() const { return barRect_; }
    WaitingBar GetWaitingBar() const { return LayOutWaitingBar(barRect_, waitingCount_, maxCallsInQueue_); }

protected:
    void PaintContent(QPainter& painter) const override;
    void Selected() override;

private:
    void UpdateHint();

    std::int32_t maxCallsInQueue_;
    ACDAgentsViewer* agentsViewer_;
    TextWriter nameCell_;
    TextWriter distributionCell_;
    TextWriter longestWaitCell_;
    QRect barRect_;
    std::int32_t waitingCount_ = 0;
};
