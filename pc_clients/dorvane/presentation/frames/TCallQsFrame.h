#pragma once
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ACDAgentsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/CallQsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"
#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

class TACDAgentsFrame;

// The call-queues tab: one row per configured call queue (CallQsDispElem) with its name,
// distribution, longest wait and a bar of the calls waiting; the longest waits advance once a
// second while calls wait. A click selects the queue for the commander (owner kind 4), a double
// click takes the longest-waiting call or calls the queue, the popup offers Dial and Answer, and a
// call dragged from the my-calls pane is transferred to the queue.
//
// For a call-queue supervisor the tab carries the ACD agents pane 30 pixels below its rows, never
// less than kAgentsMinHeight high (the tab scrolls to it when the rows are many), and tells it the
// queue names and each queue the user selects. The agents pane stays the main window's: the tab
// hands it back when it is destroyed first.
//
// Log source "CallQs"; settings "CallQsHSWidthDesc", "CallQsHSWidthDistAlg", "CallQsHSWidthTime",
// "CallQsHSWidthNum", "CallQsHSSortIdx" and "CallQsHSSortOrder". GUI thread only.
class TCallQsFrame : public FilledListFrame, public CallQsViewer {
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kDistributionColumn = 1;
    static constexpr int kLongestWaitColumn = 2;
    static constexpr int kWaitingColumn = 3;
    static constexpr int kAgentsGap = 30;
    static constexpr int kAgentsMinHeight = 150;

    // agents: the ACD agents pane, or null for a user who supervises no queue; not owned.
    TCallQsFrame(QWidget* owner, TACDAgentsFrame* agents);
    ~TCallQsFrame() override;

    // Starts the agents pane first.
    void Start() override;
    void Stop() override;

    void CallQsChanged(const std::vector<CallQ*>& queues) override;
    void CallQChanged(CallQ* queue) override;

    // Every queue with an ACD queue id, by that id (the first queue of an id), with its name and
    // its position in the configured queue list.
    static AcdQueueNames makeQueueNames(const std::vector<CallQ*>& queues);

    std::int32_t GetMaxCallsInQueue() const { return maxCallsInQueue_; }
    CallQsDispElem& Row(int index) { return static_cast<CallQsDispElem&>(GetRow(index)); }
    bool IsTimerActive() const { return timerUpdateDuration_.IsActive(); }
    // What the one-second timer does.
    void timerUpdateDurationTimer();

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;
    // The agents pane goes below the rows at every rebuild and is hidden while the rows are rebuilt.
    void buildExtraHeaders(const listgeom::ColumnPlan& plan) override;
    void dropExtraHeaders() override;
    // With the agents pane, the rows, the gap and the pane's least height.
    int contentHeight(int rows) const override;

private:
    void placeACDAgentsFrame(int queues);
    void hideACDAgentsFrame();
    void updateTimer();

    QPointer<TACDAgentsFrame> agents_;
    std::int32_t maxCallsInQueue_ = 0;
    PaneTimer timerUpdateDuration_{*this, [this] { timerUpdateDurationTimer(); }};
};
