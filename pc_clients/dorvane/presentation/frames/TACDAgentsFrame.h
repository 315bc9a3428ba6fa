#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ACDAgentsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/DisplayOnlyList.h"
#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"
#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

class ACDAgentsTitle;

// The list part of the ACD agents pane: the header and one display-only row per listed agent.
// Log source "ACDAgents"; settings "ACDAgentsHSWidthName", "ACDAgentsHSWidthState",
// "ACDAgentsHSWidthDuration", "ACDAgentsHSWidthActiveQ", "ACDAgentsHSSortIdx" and
// "ACDAgentsHSSortOrder". GUI thread only.
class ACDAgentsList : public FilledListFrame {
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kStateColumn = 1;
    static constexpr int kDurationColumn = 2;
    static constexpr int kActiveQueuesColumn = 3;

    ACDAgentsList(QWidget* owner, const ACDAgentsShown& shown);

    void Show(std::vector<CommandParam*> entries) { showList(std::move(entries)); }
    void Refresh(const CommandParam* entry) { elementChanged(entry); }
    const std::vector<CommandParam*>& Listed() const { return elements(); }
    ACDAgentsDispElem& Row(int index) { return static_cast<ACDAgentsDispElem&>(GetRow(index)); }

    // The common look, with a top line on every section as well.
    void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) override;

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;

private:
    const ACDAgentsShown& shown_;
    RowActionBlocker blocker_;
};

// The ACD agents pane that a call-queue supervisor sees below the call queues: a title line that
// names the selected queue or says why no agent is shown, and below it the agents of that queue
// with their state and time in it and the queues they are servicing. The call-queues tab places,
// starts and stops it, gives it the queue names and tells it the selected queue; the model tells it
// the agents. Agents are shown only for a queue the user supervises that does not ring all and
// whose id has a bit in the agents' queue masks: every path checks that one condition
// (ShowsAgents). A supervised queue of a higher id says in its title that its agents cannot be
// shown, rather than seeming to have none, and is logged once. A queue's supervisor flag is the
// one at the queue's position in the configured queue list; an id that names no queue, or a
// position beyond the flags, shows none. While agents are listed their durations advance once a second.
// GUI thread only.
class TACDAgentsFrame : public QWidget, public ACDAgentsViewer {
public:
    static constexpr int kTitleHeight = 17;

    explicit TACDAgentsFrame(QWidget* owner);
    ~TACDAgentsFrame() override;

    void Start();
    void Stop();
    bool IsStarted() const { return started_; }
    // The queues by ACD queue id (TCallQsFrame::makeQueueNames); taken in any state.
    void SetQueueNames(AcdQueueNames names);

    void ACDAgentsChanged(const std::vector<ACDAgent*>& agents) override;
    void ACDAgentChanged(ACDAgent* agent) override;
    // Taken in any state.
    void QueueSelected(std::int32_t queueId, bool ringAll) override;

    // The selected queue is supervised by the user, is named, does not ring all, and has a bit in
    // the masks.
    bool ShowsAgents() const;
    std::int32_t GetSelectedQueue() const { return shown_.queueId; }
    const AcdQueueNames& GetQueueNames() const { return shown_.queueNames; }
    QString GetTitleText() const;
    bool IsTitleBold() const;
    ACDAgentsList& GetList() { return *list_; }
    QWidget& GetTitleBox();
    bool IsTimerActive() const { return timerUpdateDuration_.IsActive(); }
    // What the one-second timer does.
    void timerUpdateDurationTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The queue of the id, or null.
    const AcdQueueName* findQueue(std::int32_t queueId) const;
    bool supervises(std::int32_t queueId) const;
    // The selected queue is supervised and does not ring all, whatever its id.
    bool supervisedAgentsQueue() const;
    // Lists the agents of the selected queue (none unless ShowsAgents) and brings the title, the
    // header's captions and the timer up to date.
    void showSelectedQueue();

    std::vector<bool> supervisorFlags_;
    // The queues whose agents were logged as impossible to tell apart.
    std::set<std::int32_t> warnedQueues_;
    ACDAgentsShown shown_;
    bool ringAll_ = false;
    bool started_ = false;
    std::vector<ACDAgent*> agents_;
    ListEntries<ACDAgent> entries_;
    ACDAgentsTitle* title_;
    ACDAgentsList* list_;
    PaneTimer timerUpdateDuration_{*this, [this] { timerUpdateDurationTimer(); }};
};
