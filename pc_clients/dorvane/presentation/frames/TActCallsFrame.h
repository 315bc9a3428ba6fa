#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ActCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/DisplayOnlyList.h"
#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"
#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

// The active-calls tab: every call in progress on the phone system, one display-only row each
// (ActCallsDispElem) with its start time, running duration and both caller ids, or the private
// text where the configuration ("ActiveCallsViewable" other than 2) hides them. The durations
// advance once a second while calls are listed. Rows select nothing and give no command.
//
// Log source "ActCalls"; settings "ActCallsHSWidthStartTime", "ActCallsHSWidthDuration",
// "ActCallsHSWidthOrigCID", "ActCallsHSWidthDestCID", "ActCallsHSSortIdx" and
// "ActCallsHSSortOrder". GUI thread only.
class TActCallsFrame : public FilledListFrame, public ActCallsViewer {
public:
    static constexpr int kStartTimeColumn = 0;
    static constexpr int kDurationColumn = 1;
    static constexpr int kOrigColumn = 2;
    static constexpr int kDestColumn = 3;

    explicit TActCallsFrame(QWidget* owner);
    ~TActCallsFrame() override;

    void Stop() override;

    void ActCallAdded(ActCall* call) override;
    void ActCallRemoved(ActCall* call) override;
    void ActCallChanged(ActCall* call) override;

    bool ShowsCallerIds() const { return showCallerIds_; }
    ActCallsDispElem& Row(int index) { return static_cast<ActCallsDispElem&>(GetRow(index)); }
    bool IsTimerActive() const { return timerUpdateDuration_.IsActive(); }
    // What the one-second timer does.
    void timerUpdateDurationTimer();

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;

private:
    // Lists the calls (in the order they came, sorted by the machinery) and sets the timer.
    void showCalls();

    bool showCallerIds_;
    std::vector<ActCall*> calls_;
    ListEntries<ActCall> entries_;
    RowActionBlocker blocker_;
    PaneTimer timerUpdateDuration_{*this, [this] { timerUpdateDurationTimer(); }};
};
