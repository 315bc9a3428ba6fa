/*
 * Drives the call-queues tab and, for supervisors, the ACD agents pane shown below its rows.
 * Whole-list reports rebuild the rows through showList, which in turn calls buildExtraHeaders to
 * place the agents pane under the last row. One-queue reports update a row in place and re-sort
 * only when the sort column depends on the waits. After every change, updateTimer runs the
 * one-second timer only while some listed queue has calls waiting. The agents pane is held through
 * a QPointer, and every use first checks that it still exists.
 */
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TCallQsFrame";
    setup.logSource = "CallQs";
    setup.settingsPrefix = "CallQs";
    setup.ownerKind = kOwnerCallQueues;
    setup.columns = {{"CALLQ_Desc_Header", 100, 5, "Desc"},
                     {"CALLQ_DistAlg_Header", 67, 5, "DistAlg"},
                     {"CALLQ_Time_Header", 83, 5, "Time"},
                     {"CALLQ_Num_Header", 230, 5, "Num"}};
    setup.popupItems = {{"CALLQ_Dial", kCmdrDialNumber, true}, {"CALLQ_Answer", kCmdrAnswer, true}};
    setup.dropTarget = true;
    return setup;
}

// The configured maximum of calls per queue, handed to each row; 0 when the configuration gives no
// value.
std::int32_t ReadMaxCallsInQueue()
{
    std::int32_t value = 0;
    return ServerConfig()->GetMaxCallsInQueue(value) ? value : 0;
}

}  // namespace

TCallQsFrame::TCallQsFrame(QWidget* owner, TACDAgentsFrame* agents)
    : FilledListFrame(owner, Setup()), agents_(agents), maxCallsInQueue_(ReadMaxCallsInQueue())
{
    // Hidden until the first rebuild places it under the rows.
    hideACDAgentsFrame();
}

TCallQsFrame::~TCallQsFrame()
{
    // The agents pane is a child of the rows' canvas only while the tab carries it.
    if (agents_ != nullptr && agents_->parentWidget() == GetCanvas()) {
        agents_->hide();
        agents_->setParent(nullptr);
    }
}

void TCallQsFrame::Start()
{
    if (agents_ != nullptr) {
        agents_->Start();
    }
    FilledListFrame::Start();
}

void TCallQsFrame::Stop()
{
    if (agents_ != nullptr) {
        agents_->Stop();
    }
    FilledListFrame::Stop();
    hideACDAgentsFrame();
    // The timer is stopped outright, whatever the waiting counts were.
    timerUpdateDuration_.Stop();
}

void TCallQsFrame::CallQsChanged(const std::vector<CallQ*>& queues)
{
    if (!IsStarted()) {
        return;
    }
    if (agents_ != nullptr) {
        // The agents pane learns the names before the rows are rebuilt, and so before it is
        // placed.
        agents_->SetQueueNames(makeQueueNames(queues));
    }
    showList(std::vector<CommandParam*>(queues.begin(), queues.end()));
    // Runs after showList so that it reads the new elements.
    updateTimer();
}

void TCallQsFrame::CallQChanged(CallQ* queue)
{
    if (!IsStarted() || RowOf(queue) == nullptr) {
        return;
    }
    elementChanged(queue);
    updateTimer();
    // The wait and waiting-count values change with such reports, so when sorted by either column
    // the list is shown again to move the queue to its new place.
    if (GetSortColumn() == kLongestWaitColumn || GetSortColumn() == kWaitingColumn) {
        showList(elements());
    }
}

AcdQueueNames TCallQsFrame::makeQueueNames(const std::vector<CallQ*>& queues)
{
    AcdQueueNames names;
    for (const CallQ* queue : queues) {
        // A negative id is no queue of the ACD status; for an id given twice the first queue wins.
        if (queue->GetACDQueueID() >= 0) {
            names.emplace(queue->GetACDQueueID(), AcdQueueName{queue->GetName(), queue->GetConfigPosition()});
        }
    }
    return names;
}

void TCallQsFrame::updateTimer()
{
    const std::vector<CommandParam*>& queues = elements();
    // With no listed queues, any_of gives false.
    const bool waiting = std::any_of(queues.begin(), queues.end(), [](const CommandParam* q) {
        return static_cast<const CallQ*>(q)->GetWaitingCount() != 0;
    });
    timerUpdateDuration_.RunWhile(waiting);
}

void TCallQsFrame::timerUpdateDurationTimer()
{
    for (int i = 0; i < GetRowCount(); ++i) {
        Row(i).UpdateDuration();
    }
}

std::unique_ptr<ListRow> TCallQsFrame::makeRow()
{
    // data() yields null once the agents pane has been destroyed, so rows are never handed a
    // dangling pane.
    return std::make_unique<CallQsDispElem>(*this, GetRowHeight(), maxCallsInQueue_, agents_.data());
}

ElementLess TCallQsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case kNameColumn:
        return SortBy(ascending ? &CallQ::LessByName : &CallQ::GreaterByName);
    case kDistributionColumn:
        return SortBy(ascending ? &CallQ::LessByDistribution : &CallQ::GreaterByDistribution);
    case kLongestWaitColumn:
        return SortBy(ascending ? &CallQ::LessByWait : &CallQ::GreaterByWait);
    case kWaitingColumn:
        return SortBy(ascending ? &CallQ::LessByWaitingCount : &CallQ::GreaterByWaitingCount);
    default:
        return SortBy(&CallQ::LessByName);
    }
}

void TCallQsFrame::buildExtraHeaders(const listgeom::ColumnPlan&)
{
    // The column plan plays no part: the pane goes below however many queues are listed.
    placeACDAgentsFrame(static_cast<int>(elements().size()));
}

void TCallQsFrame::dropExtraHeaders() { hideACDAgentsFrame(); }

int TCallQsFrame::contentHeight(int rows) const
{
    const int rowsBottom = FilledListFrame::contentHeight(rows);
    return agents_ != nullptr ? rowsBottom + kAgentsGap + kAgentsMinHeight : rowsBottom;
}

void TCallQsFrame::hideACDAgentsFrame()
{
    if (agents_ != nullptr) {
        agents_->setEnabled(false);
        agents_->hide();
    }
}

void TCallQsFrame::placeACDAgentsFrame(int queues)
{
    if (agents_ == nullptr) {
        return;
    }
    QWidget* canvas = GetCanvas();
    if (agents_->parentWidget() != canvas) {
        agents_->setParent(canvas);
    }
    // Example: with frameHeight 400 and a top of 330, 30 pixels below the last row, the height
    // would be 70, so it is raised to 150 and the canvas grows to at least 480 high.
    const int top = listgeom::RowTop(queues, GetRowHeight()) + kAgentsGap;
    const int height = std::max(frameHeight() - top, kAgentsMinHeight);
    const int width = fillWidth(queues);
    agents_->setGeometry(0, top, width, height);
    // However many queues there are, the agents keep their height: the tab scrolls down to them.
    canvas->resize(std::max(canvas->width(), width), std::max(canvas->height(), top + height));
    agents_->setEnabled(true);
    agents_->show();
}
