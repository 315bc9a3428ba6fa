/*
 * The ACD agents pane: a title widget above an ACDAgentsList, both laid out in resizeEvent. Queue
 * names and the selected queue are kept in shown_, which the list's rows read by reference. Agents
 * from the model are taken only while the pane is started. Most changes go through
 * showSelectedQueue, which filters agents by the queue's mask bit when ShowsAgents holds, keeps
 * list entries for them, and updates the header sections, the title and the one-second duration
 * timer. A change to one agent refreshes only that agent's row.
 */
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"

#include <QPainter>
#include <QResizeEvent>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TACDAgentsFrame";
    setup.logSource = "ACDAgents";
    setup.settingsPrefix = "ACDAgents";
    setup.ownerKind = -1;  // never used: the rows select nothing
    // Each column's fourth string is the suffix of its settings key, such as ACDAgentsHSWidthName.
    setup.columns = {{"ACDAGENT_Name_Header", 90, 5, "Name"},
                     {"ACDAGENT_State_Header", 90, 5, "State"},
                     {"ACDAGENT_Duration_Header", 65, 5, "Duration"},
                     {"ACDAGENT_ActiveQ_Header", 200, 5, "ActiveQ"}};
    return setup;
}

// Looks the key up in the display texts and converts the result to a QString.
QString Text(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

}  // namespace

// The title line: a short line, the title, and a line to the right edge, like a group caption.
class ACDAgentsTitle : public QWidget {
public:
    // The left line runs from x 3 to 33, and the text starts at 40.
    static constexpr int kTextLeft = 40;
    static constexpr int kLineY = 8;

    explicit ACDAgentsTitle(QWidget* parent)
        : QWidget(parent), cell_(look::Font(), 2, kTextLeft, 0, false, TextWriter::kLeft, 0)
    {
    }

    void SetTitle(const QString& text, bool bold)
    {
        const int style = bold ? look::kStyleBold : 0;
        const int width = QFontMetrics(look::WithStyle(look::Font(), style)).horizontalAdvance(text);
        // The cell is rebuilt with the text's measured width in the chosen style, so the right
        // line starts just after the text. For a text 120 wide, it starts at x 167.
        cell_ = TextWriter(look::Font(), 2, kTextLeft, width, false, TextWriter::kLeft, style);
        cell_.SetText(text);
        bold_ = bold;
        textWidth_ = width;
        update();
    }
    const QString& GetText() const { return cell_.GetText(); }
    bool IsBold() const { return bold_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The whole widget is painted white first, then the lines and text on top.
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawLine(3, kLineY, 33, kLineY);
        painter.drawLine(kTextLeft + textWidth_ + 7, kLineY, width() - 3, kLineY);
        cell_.Draw(painter);
    }

private:
    TextWriter cell_;
    bool bold_ = false;
    int textWidth_ = 0;
};

ACDAgentsList::ACDAgentsList(QWidget* owner, const ACDAgentsShown& shown)
    : FilledListFrame(owner, Setup()), shown_(shown), blocker_(*this)
{
}

std::unique_ptr<ListRow> ACDAgentsList::makeRow()
{
    return std::make_unique<ACDAgentsDispElem>(*this, GetRowHeight(), shown_);
}

ElementLess ACDAgentsList::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case kNameColumn:
        // Each column has a Less and a Greater member, picked by the order.
        return EntrySortBy(ascending ? &ACDAgent::LessByName : &ACDAgent::GreaterByName);
    case kStateColumn:
        return EntrySortBy(ascending ? &ACDAgent::LessByState : &ACDAgent::GreaterByState);
    case kDurationColumn:
        return EntrySortBy(ascending ? &ACDAgent::LessByStateTime : &ACDAgent::GreaterByStateTime);
    case kActiveQueuesColumn:
        return EntrySortBy(ascending ? &ACDAgent::LessByActiveQueues : &ACDAgent::GreaterByActiveQueues);
    default:
        // An unknown column falls back to ascending name order.
        return EntrySortBy(&ACDAgent::LessByName);
    }
}

void ACDAgentsList::PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect)
{
    ListFrame::PaintSection(hdr, section, painter, rect);
    // Saved and restored so the header-line pen does not carry into later painting.
    painter.save();
    painter.setPen(QPen(look::HeaderLine(), 1));
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.restore();
}

TACDAgentsFrame::TACDAgentsFrame(QWidget* owner)
    : QWidget(owner), title_(new ACDAgentsTitle(this)), list_(new ACDAgentsList(this, shown_))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // If the server config read fails, the flags are emptied, and supervises then answers false
    // for every queue.
    if (!ServerConfig()->GetCallQueueSupervisor(supervisorFlags_)) {
        supervisorFlags_.clear();
    }
    // Sections start hidden. showSelectedQueue then sets them from ShowsAgents and sets the first
    // title.
    list_->GetHeader().SetShowSections(false);
    showSelectedQueue();
}

TACDAgentsFrame::~TACDAgentsFrame() = default;

QWidget& TACDAgentsFrame::GetTitleBox() { return *title_; }

void TACDAgentsFrame::Start()
{
    // The list starts before started_ is set, so model callbacks are taken only once the list is
    // running.
    list_->Start();
    started_ = true;
}

void TACDAgentsFrame::Stop()
{
    // started_ is cleared first, so agent callbacks stop. The list stops before entries_ is
    // cleared, because the list's elements are pointers from entries_.
    started_ = false;
    list_->Stop();
    agents_.clear();
    entries_.Clear();
    timerUpdateDuration_.Stop();
}

void TACDAgentsFrame::SetQueueNames(AcdQueueNames names)
{
    shown_.queueNames = std::move(names);
    // Taken while stopped as well; agents_ is empty then, so only the title and header change.
    showSelectedQueue();
}

const AcdQueueName* TACDAgentsFrame::findQueue(std::int32_t queueId) const
{
    const auto found = shown_.queueNames.find(queueId);
    return found == shown_.queueNames.end() ? nullptr : &found->second;
}

bool TACDAgentsFrame::supervises(std::int32_t queueId) const
{
    // The flags stand in the configured queue order, which need not be the order of the ids.
    const AcdQueueName* queue = findQueue(queueId);
    // An id with no queue, or a negative config position, counts as not supervised.
    if (queue == nullptr || queue->configPosition < 0) {
        return false;
    }
    const auto position = static_cast<std::size_t>(queue->configPosition);
    // With flags {true, false}, a queue at position 0 is supervised, and queues at positions 1 or
    // 2 are not.
    return position < supervisorFlags_.size() && supervisorFlags_[position];
}

bool TACDAgentsFrame::ShowsAgents() const { return supervisedAgentsQueue() && AcdQueueHasBit(shown_.queueId); }

bool TACDAgentsFrame::supervisedAgentsQueue() const { return supervises(shown_.queueId) && !ringAll_; }

void TACDAgentsFrame::QueueSelected(std::int32_t queueId, bool ringAll)
{
    shown_.queueId = queueId;
    ringAll_ = ringAll;
    // The call-queues tab selects its queue again at every rebuild of its rows: once per queue is enough.
    if (supervisedAgentsQueue() && !AcdQueueHasBit(queueId) && warnedQueues_.insert(queueId).second) {
        AppLogger().Warn("ACDAgents",
                         "TACDAgentsFrame::QueueSelected() queue id %d has no bit in the agents' queue masks; "
                         "its agents cannot be told apart and are not listed\n",
                         static_cast<int>(queueId));
    }
    showSelectedQueue();
}

void TACDAgentsFrame::ACDAgentsChanged(const std::vector<ACDAgent*>& agents)
{
    // Agent lists that arrive while stopped are dropped, not stored for later.
    if (!started_) {
        return;
    }
    agents_ = agents;
    showSelectedQueue();
}

void TACDAgentsFrame::ACDAgentChanged(ACDAgent* agent)
{
    if (!started_) {
        return;
    }
    ListEntry<ACDAgent>* entry = entries_.Find(agent);
    // An agent with no entry, or with no row in the list, needs no refresh.
    if (entry == nullptr || list_->RowOf(entry) == nullptr) {
        return;
    }
    list_->Refresh(entry);
    // The timer keeps running while anything is listed.
    timerUpdateDuration_.RunWhile(!list_->Listed().empty());
    if (list_->GetSortColumn() != ACDAgentsList::kNameColumn) {
        // When sorted by a column other than name, the same elements are shown again so the
        // changed agent can move.
        list_->Show(list_->Listed());
    }
}

void TACDAgentsFrame::showSelectedQueue()
{
    std::vector<ACDAgent*> listed;
    if (ShowsAgents()) {
        // This is reached only when ShowsAgents holds, so the queue id has a bit.
        const std::uint32_t bit = AcdQueueBit(shown_.queueId);
        for (ACDAgent* agent : agents_) {
            if ((agent->GetQueueMask() & bit) != 0) {
                listed.push_back(agent);
            }
        }
    }
    // entries_ is matched to the listed agents before anything is shown. When nothing is shown,
    // the list is emptied.
    std::vector<CommandParam*> shownEntries = entries_.Keep(listed);
    list_->GetHeader().SetShowSections(ShowsAgents());
    title_->SetTitle(GetTitleText(), IsTitleBold());
    list_->Show(std::move(shownEntries));
    // The timer runs only while the pane is started and lists at least one agent.
    timerUpdateDuration_.RunWhile(started_ && !listed.empty());
}

QString TACDAgentsFrame::GetTitleText() const
{
    const std::int32_t queueId = shown_.queueId;
    // A negative id means no queue is selected; IsTitleBold makes that title bold.
    if (queueId < 0) {
        return Text("ACDAGENT_NoSelectedQTitle");
    }
    const AcdQueueName* queue = findQueue(queueId);
    // An id with no queue name gives an empty name in the titles below.
    const QString name = queue != nullptr ? QString::fromStdString(queue->name) : QString();
    if (!supervises(queueId)) {
        return Text("ACDAGENT_NoSupervisorPermissionTitle") + name;
    }
    if (ringAll_) {
        // For a ring-all queue, the name comes before the text.
        return name + Text("ACDAGENT_QDistAlgIsRingAllTitle");
    }
    // The masks name queues 0 to 31 only: an empty list under "<queue> agents" would say that the
    // queue has none.
    return name + Text(AcdQueueHasBit(queueId) ? "ACDAGENT_Title2" : "ACDAGENT_AgentsNotShownTitle");
}

bool TACDAgentsFrame::IsTitleBold() const { return shown_.queueId < 0; }

void TACDAgentsFrame::timerUpdateDurationTimer()
{
    // Only the durations change; the other cells and the order stay as they are.
    for (int i = 0; i < list_->GetRowCount(); ++i) {
        list_->Row(i).UpdateDuration();
    }
}

void TACDAgentsFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    title_->setGeometry(0, 0, width(), kTitleHeight);
    // The title takes the top kTitleHeight pixels, and the list takes the rest. A window shorter
    // than the title gives the list a height of 0.
    list_->setGeometry(0, kTitleHeight, width(), std::max(height() - kTitleHeight, 0));
}
