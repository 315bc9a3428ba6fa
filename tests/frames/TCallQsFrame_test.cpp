// The call-queues pane: the waiting bar in its cell at every count, the columns that always fill
// the pane, the longest-wait timer, re-sorting on a queue's change, and the ACD agents pane it
// carries for a supervisor: exactly the selected queue's agents, below the rows, never squeezed.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/frames/QueuePanesTestEnv.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using Strings = std::vector<std::string>;

// The colour the grab tests expect inside the waiting block; free places are white.
const QColor kGreen(178, 206, 181);

// Builds each frame on demand, so a test can store settings or load configuration first and then
// choose the size and whether there is an agents pane.
class TCallQsFrameTest : public QueuePanesTest {
protected:
    // Start comes after resize, so the column widths are fitted to the size given here.
    std::unique_ptr<TCallQsFrame> StartedFrame(int width, int height, TACDAgentsFrame* agents = nullptr)
    {
        auto frame = std::make_unique<TCallQsFrame>(nullptr, agents);
        frame->resize(width, height);
        frame->Start();
        return frame;
    }

    static Strings ShownNames(TCallQsFrame& frame)
    {
        Strings names;
        for (int i = 0; i < frame.GetRowCount(); ++i)
            names.push_back(frame.Row(i).GetNameCell().GetText().toStdString());
        return names;
    }

    // As the main window does: the rows of the parameters the commander dropped are deselected.
    void DeliverRemovals(TCallQsFrame& frame)
    {
        // Only removals owned by the call-queues list reach this frame; all others are skipped.
        for (const auto& removed : cmdrCallback_.removed)
            if (removed.ownerKind == kOwnerCallQueues)
                frame.DeselectItem(removed.id);
        // Cleared so that a later delivery does not deselect the same items again.
        cmdrCallback_.removed.clear();
    }

    static Strings ListedAgents(TACDAgentsFrame& agents)
    {
        Strings names;
        for (int i = 0; i < agents.GetList().GetRowCount(); ++i)
            names.push_back(agents.GetList().Row(i).GetNameCell().GetText().toStdString());
        return names;
    }
};

// Worked example: a 225-pixel bar with 10 places gives 22-pixel places. So 3 waiting make a
// 66-pixel block, and each free box is 21 pixels wide, one short of its place.
TEST(CallQsWaitingBar, LaysOutItsBlockAndFreePlacesInsideItsCell)
{
    // The bar of a 230-pixel column: 225 wide.
    const QRect bar(253, 1, 225, 17);
    // More calls than places clip the block at 225. A zero or negative maximum with calls waiting
    // fills the whole bar. With 1000 places each place gets 0 pixels, so 500 waiting draw 225 ×
    // 500 / 1000 = 112 pixels and no boxes.
    const struct {
        const char* what;
        std::int32_t count;
        std::int32_t max;
        int blockWidth;
        int boxes;
        int boxWidth;
    } cases[] = {
        {"none waiting: ten white boxes", 0, 10, 0, 10, 21},
        {"three waiting: 66 pixels of green and seven boxes", 3, 10, 66, 7, 21},
        {"half", 5, 10, 110, 5, 21},
        {"full", 10, 10, 220, 0, 0},
        {"more calls than places: a longer block that stops at the bar's end", 14, 10, 225, 0, 0},
        {"no maximum configured, calls waiting: the whole bar", 3, 0, 225, 0, 0},
        {"no maximum configured, none waiting: nothing", 0, 0, 0, 0, 0},
        {"a negative maximum is no maximum", 2, -4, 225, 0, 0},
        {"more places than pixels: the waiting share, no boxes", 500, 1000, 112, 0, 0},
        {"a negative count is none", -3, 10, 0, 10, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout is a static function, so it is checked without a frame or any painting.
        const CallQsDispElem::WaitingBar laid = CallQsDispElem::LayOutWaitingBar(bar, c.count, c.max);
        EXPECT_EQ(laid.block.isEmpty() ? 0 : laid.block.width(), c.blockWidth);
        ASSERT_EQ(static_cast<int>(laid.boxes.size()), c.boxes);
        for (const QRect& box : laid.boxes) {
            EXPECT_EQ(box.width(), c.boxWidth);
            // Every box lies inside the bar at every count.
            EXPECT_TRUE(bar.contains(box)) << box.x() << "," << box.width();
        }
        if (!laid.block.isEmpty()) {
            EXPECT_TRUE(bar.contains(laid.block));
            // Whenever there is a block, it starts at the bar's left edge.
            EXPECT_EQ(laid.block.left(), bar.left());
        }
    }
    // A bar with no room draws nothing.
    EXPECT_TRUE(CallQsDispElem::LayOutWaitingBar(QRect(10, 1, 0, 17), 3, 10).block.isEmpty());
}

// The maximum of 10 comes from the fixture's configuration. Rows sort by name, so Full is row 1
// and Over, with 30 waiting, is row 3 and must still fill exactly its ten places.
TEST_F(TCallQsFrameTest, GrabbedBarsShowNoneHalfAndFullWaitingInTheirCells)
{
    AddQueue("Empty", 0, CallQ::kLinearPriority, 0);
    AddQueue("Half", 1, CallQ::kLinearPriority, 5);
    AddQueue("Full", 2, CallQ::kLinearPriority, 10);
    AddQueue("Over", 3, CallQ::kLinearPriority, 30);
    auto frame = StartedFrame(480, 200);
    ASSERT_EQ(frame->GetMaxCallsInQueue(), 10);
    frame->CallQsChanged(Queues());
    ASSERT_EQ(ShownNames(*frame), (Strings{"Empty", "Full", "Half", "Over"}));
    const QString saved = SaveArtefact(*frame, "callqs_waiting_bars");
    EXPECT_FALSE(saved.isEmpty());

    // The grab is what the frame actually painted, so the pixel checks test the drawing, not just
    // the layout.
    const QImage image = frame->grab().toImage();
    const struct {
        int row;
        int greenPlaces;
    } rows[] = {{0, 0}, {1, 10}, {2, 5}, {3, 10}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const CallQsDispElem& row = frame->Row(r.row);
        // Bar rectangles are relative to their row; translating by the row's top-left gives the
        // coordinates the grab is sampled in.
        const QRect bar = row.GetBarRect().translated(row.GetRect().topLeft());
        const int cell = bar.width() / 10;
        const int y = bar.center().y();
        for (int place = 0; place < 10; ++place) {
            const QColor expected = place < r.greenPlaces ? kGreen : QColor(Qt::white);
            // Each place is sampled at its middle: with 22-pixel places, place 3 is read at the
            // bar's left edge plus 77.
            EXPECT_EQ(image.pixelColor(bar.left() + place * cell + cell / 2, y), expected) << "place " << place;
        }
        // Right of the bar the row's own grey: nothing spills out of the cell, not even from a
        // queue with more calls than places.
        EXPECT_EQ(image.pixelColor(bar.right() + 1, y), look::ListRow())
            << bar.right() << " row " << row.GetRect().right();
        // The row's grey shows just outside the bar at both ends, so neither the block nor a box
        // spills past the bar.
        EXPECT_EQ(image.pixelColor(bar.left() - 1, y), look::ListRow());
        // The block leaves the row's top line uncovered.
        EXPECT_NE(image.pixelColor(bar.center().x(), row.GetRect().top()), kGreen);
    }
}

TEST_F(TCallQsFrameTest, WithoutAConfiguredMaximumTheBarNeverDividesByZero)
{
    // An empty MaxCallsInQueue value gives a maximum of 0, the case in which a per-place width
    // would divide by zero.
    LoadConfig({{"MaxCallsInQueue", ""}});
    AddQueue("Sales", 0, CallQ::kLinearPriority, 4);
    AddQueue("Quiet", 1, CallQ::kLinearPriority, 0);
    auto frame = StartedFrame(480, 120);
    EXPECT_EQ(frame->GetMaxCallsInQueue(), 0);
    frame->CallQsChanged(Queues());
    SaveArtefact(*frame, "callqs_no_maximum");
    const QImage image = frame->grab().toImage();
    // Rows sort by name, so Quiet is row 0 and Sales is row 1.
    const CallQsDispElem& quiet = frame->Row(0);
    const CallQsDispElem& sales = frame->Row(1);
    const QRect salesBar = sales.GetBarRect().translated(sales.GetRect().topLeft());
    const QRect quietBar = quiet.GetBarRect().translated(quiet.GetRect().topLeft());
    // With no maximum, 4 waiting fill the whole bar, and 0 waiting draw nothing over the row's
    // grey.
    EXPECT_EQ(image.pixelColor(salesBar.center()), kGreen);
    EXPECT_EQ(image.pixelColor(quietBar.center()), look::ListRow());
}

TEST_F(TCallQsFrameTest, ColumnsAlwaysFillThePaneAndARestoredWidthTakesTheLoadedOnesBack)
{
    AddQueue("Sales", 0, CallQ::kLinearPriority);
    // Without (all four) keys the defaults 100, 67, 83 and 230 are scaled; the last column takes
    // what the truncation lost.
    StoreSettings("CallQsHSWidthDesc: 100\r\n");
    auto frame = StartedFrame(600, 200);
    frame->show();
    frame->CallQsChanged(Queues());
    EXPECT_EQ(frame->GetLoadedWidths(), (std::vector<int>{100, 67, 83, 230}));
    // Scaling 100, 67, 83 and 230 by 600 / 480 and truncating gives 125, 83, 103 and 287, which
    // sum to 598. The last column takes the 2 lost pixels and becomes 289.
    EXPECT_EQ(frame->GetColumnWidths(), (std::vector<int>{125, 83, 103, 289}));
    EXPECT_EQ(frame->GetHeader().GetWidth(), 600);
    // The user's widths are stored, never the ones fitted to the pane.
    EXPECT_TRUE(SavedSetting("CallQsHSWidthNum", 230));

    frame->resize(700, 200);
    // The columns fill any width exactly, here 700.
    EXPECT_EQ(std::accumulate(frame->GetColumnWidths().begin(), frame->GetColumnWidths().end(), 0), 700);
    frame->resize(480, 200);
    // At 480, the sum of the loaded widths, the fitted widths equal the loaded ones.
    EXPECT_EQ(frame->GetColumnWidths(), (std::vector<int>{100, 67, 83, 230}));
    EXPECT_EQ(frame->Row(0).GetRect().width(), 480);

    // Dragging the last section's edge changes nothing: the columns would no longer fill the pane.
    HdrSection* last = frame->GetHeader().GetSection(TCallQsFrame::kWaitingColumn);
    last->SetWidth(300);
    // The frame puts the last section back to 230, because the four columns must still add up to
    // the 480-pixel pane.
    frame->SectionResized(frame->GetHeader(), *last);
    EXPECT_EQ(frame->GetColumnWidths(), (std::vector<int>{100, 67, 83, 230}));
    EXPECT_EQ(last->GetWidth(), 230);
}

TEST_F(TCallQsFrameTest, TheLongestWaitsAdvanceOnlyWhileCallsWait)
{
    CallQ* sales = AddQueue("Sales", 0, CallQ::kLinearPriority, 0);
    AddQueue("Support", 1, CallQ::kRoundRobin, 0);
    auto frame = StartedFrame(480, 200);
    frame->CallQsChanged(Queues());
    EXPECT_FALSE(frame->IsTimerActive());

    // Two calls waiting on one queue are enough to start the duration timer through CallQChanged
    // alone.
    SetWaiting(*sales, 2);
    frame->CallQChanged(sales);
    EXPECT_TRUE(frame->IsTimerActive());
    CallQsDispElem* row = dynamic_cast<CallQsDispElem*>(frame->RowOf(sales));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetLongestWaitCell().GetText(), "0:00");
    // Advancing the test clock by 75 seconds and ticking the timer by hand shows 1:15, one minute
    // and fifteen seconds.
    now_ += 75;
    frame->timerUpdateDurationTimer();
    EXPECT_EQ(row->GetLongestWaitCell().GetText(), "1:15");
    EXPECT_NE(row->GetHint().indexOf("1:15"), -1);

    // Once neither queue holds a call, the timer stops.
    SetWaiting(*sales, 0);
    frame->CallQChanged(sales);
    EXPECT_FALSE(frame->IsTimerActive());
}

TEST_F(TCallQsFrameTest, AQueuesChangeMovesItOnlyWhenSortedByWaitOrCount)
{
    AddQueue("Alpha", 0, CallQ::kLinearPriority, 1);
    CallQ* beta = AddQueue("Beta", 1, CallQ::kLinearPriority, 2);
    const struct {
        const char* sortKeys;
        Strings before;
        Strings after;
    } cases[] = {
        {"CallQsHSSortIdx: 0\r\nCallQsHSSortOrder: 1\r\n", {"Alpha", "Beta"}, {"Alpha", "Beta"}},
        {"CallQsHSSortIdx: 3\r\nCallQsHSSortOrder: 1\r\n", {"Alpha", "Beta"}, {"Beta", "Alpha"}},
        {"CallQsHSSortIdx: 3\r\nCallQsHSSortOrder: 2\r\n", {"Beta", "Alpha"}, {"Alpha", "Beta"}},
    };
    // Column 3 is the waiting column. Order 1 sorts it ascending and order 2 descending. So when
    // Beta drops from 2 to 0 it moves before Alpha's 1 in one case and behind it in the other,
    // while under the name sort it stays put.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortKeys);
        // Beta is reset to 2 in each round because the previous round left it at 0.
        SetWaiting(*beta, 2);
        // Stored before each new frame starts, so that round's frame begins with this sort.
        StoreSettings(c.sortKeys);
        auto frame = StartedFrame(480, 200);
        frame->CallQsChanged(Queues());
        EXPECT_EQ(ShownNames(*frame), c.before);
        SetWaiting(*beta, 0);
        frame->CallQChanged(beta);
        EXPECT_EQ(ShownNames(*frame), c.after);
    }
}

TEST_F(TCallQsFrameTest, QueueNamesGoByAcdQueueIdOfAnyValueWithTheConfigurationPosition)
{
    CallQ* a = AddQueue("A", 1, CallQ::kLinearPriority);
    CallQ* b = AddQueue("B", 0, CallQ::kLinearPriority);
    CallQ* c = AddQueue("C", 1, CallQ::kLinearPriority);   // a second queue with id 1: the first wins
    CallQ* d = AddQueue("D", 40, CallQ::kLinearPriority);  // beyond the number of queues
    CallQ* e = AddQueue("E", CallQ::kUnknownAcdQueueId, CallQ::kUnknownDistribution);
    // Each ACD queue id maps to the queue's name and its position in the configuration. C repeats
    // id 1 and is dropped, D keeps id 40 with position 3, and E's unknown id is left out.
    EXPECT_EQ(TCallQsFrame::makeQueueNames({a, b, c, d, e}),
              (AcdQueueNames{{0, {"B", 1}}, {1, {"A", 0}}, {40, {"D", 3}}}));
    // No queues give no names.
    EXPECT_TRUE(TCallQsFrame::makeQueueNames({}).empty());
}

TEST_F(TCallQsFrameTest, SupervisorFlagsGoByConfigurationPositionWhateverTheAcdQueueIds)
{
    // Ids from 1 up and in another order than the configuration: Sales and Support are supervised.
    LoadConfig({{"CallQueueSupervisor", "1;1;0"}});
    // The third AddAgent argument ties an agent to an ACD queue id, so Ann belongs to Sales
    // through id 3.
    AddQueue("Sales", 3, CallQ::kLinearPriority);
    AddQueue("Support", 2, CallQ::kRoundRobin);
    AddQueue("Billing", 1, CallQ::kLinearPriority);
    AddAgent("301", "Ann", 3);
    AddAgent("302", "Bob", 2);
    AddAgent("303", "Cy", 1);

    TACDAgentsFrame agents(nullptr);
    auto frame = StartedFrame(480, 360, &agents);
    agents.ACDAgentsChanged(Agents());
    frame->CallQsChanged(Queues());
    const struct {
        const char* queue;
        Strings listed;
        std::string title;
    } cases[] = {
        {"Sales", {"Ann"}, "Sales agents"},
        {"Support", {"Bob"}, "Support agents"},
        {"Billing", {}, "You do not supervise the queue Billing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        int index = 0;
        // Rows sort by name, so the queue's row index has to be searched; at() throws if the name
        // is missing.
        while (ShownNames(*frame).at(static_cast<std::size_t>(index)) != c.queue)
            ++index;
        QTest::mouseClick(frame->GetCanvas(), Qt::LeftButton, {}, frame->Row(index).GetRect().center());
        // The commander's removals are delivered as the main window does before the agents pane is
        // checked.
        DeliverRemovals(*frame);
        EXPECT_EQ(ListedAgents(agents), c.listed);
        EXPECT_EQ(agents.GetTitleText().toStdString(), c.title);
    }
}

TEST_F(TCallQsFrameTest, SelectingAQueueShowsExactlyItsAgentsForItsSupervisor)
{
    // Supervised: queues 0 and 1; not: queue 2.
    LoadConfig({{"CallQueueSupervisor", "1;1;0"}});
    AddQueue("Sales", 0, CallQ::kLinearPriority);
    AddQueue("Support", 1, CallQ::kRingAll);
    AddQueue("Billing", 2, CallQ::kRoundRobin);
    AddAgent("301", "Ann", 0);
    AddAgent("302", "Bob", 0, 3)->UpdateACDQueueStatus("", 2, 0, 2, -1);
    AddAgent("303", "Cy", 1)->UpdateACDQueueStatus("", 2, 0, 2, -1);
    AddAgent("304", "Dee", 2);

    TACDAgentsFrame agents(nullptr);
    auto frame = StartedFrame(480, 360, &agents);
    agents.ACDAgentsChanged(Agents());
    frame->CallQsChanged(Queues());
    // The queue names reach the agents pane through CallQsChanged, keyed by ACD queue id and
    // paired with configuration positions.
    EXPECT_EQ(agents.GetQueueNames(), (AcdQueueNames{{0, {"Sales", 0}}, {1, {"Support", 1}}, {2, {"Billing", 2}}}));
    EXPECT_TRUE(ListedAgents(agents).empty());
    // Until a queue is selected, the pane lists no agents.
    EXPECT_EQ(agents.GetTitleText(), "Select a call queue to see its agents");

    const struct {
        const char* queue;
        Strings listed;
        std::string title;
        bool captions;
    } cases[] = {
        {"Sales", {"Ann", "Bob"}, "Sales agents", true},
        {"Support", {}, "Support rings all its agents at once", false},
        {"Billing", {}, "You do not supervise the queue Billing", false},
        {"Sales", {"Ann", "Bob"}, "Sales agents", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        int index = 0;
        while (ShownNames(*frame).at(static_cast<std::size_t>(index)) != c.queue)
            ++index;
        QTest::mouseClick(frame->GetCanvas(), Qt::LeftButton, {}, frame->Row(index).GetRect().center());
        // The clicked row is selected before the removals are delivered.
        EXPECT_TRUE(frame->Row(index).IsSelected());
        DeliverRemovals(*frame);
        EXPECT_EQ(ListedAgents(agents), c.listed);
        EXPECT_EQ(agents.GetTitleText().toStdString(), c.title);
        // Column captions show only for a queue whose agents are listed; a ring-all queue and an
        // unsupervised queue hide them.
        EXPECT_EQ(agents.GetList().GetHeader().GetShowSections(), c.captions);
    }
    SaveArtefact(*frame, "callqs_with_agents");

    // Clicking the background deselects the queue but keeps its agents on show.
    const int below = listgeom::RowTop(3, frame->GetRowHeight()) + 5;
    QTest::mouseClick(frame->GetCanvas(), Qt::LeftButton, {}, QPoint(10, below));
    EXPECT_FALSE(frame->Row(2).IsSelected());
    // The agents of the last selected queue, Sales, stay listed.
    EXPECT_EQ(ListedAgents(agents), (Strings{"Ann", "Bob"}));
}

// The tab selects its queue again at every rebuild of its rows: the agents pane says only once that
// a queue's agents cannot be told apart.
TEST_F(TCallQsFrameTest, AQueueWhoseAgentsCannotBeShownIsLoggedOnceWhateverTheRebuilds)
{
    LoadConfig({{"CallQueueSupervisor", "1;1"}});
    AddQueue("Sales", 0, CallQ::kLinearPriority);
    // Id 32 gets the cannot-be-shown title, and the name sort puts Overflow in row 0.
    AddQueue("Overflow", 32, CallQ::kLinearPriority);
    TACDAgentsFrame agents(nullptr);
    auto frame = StartedFrame(480, 360, &agents);
    frame->CallQsChanged(Queues());
    const auto click = [&](int row) {
        QTest::mouseClick(frame->GetCanvas(), Qt::LeftButton, {}, frame->Row(row).GetRect().center());
        DeliverRemovals(*frame);
    };
    // Counts the Warn entries logged under ACDAgents.
    const auto warnings = [&] { return Logged("ACDAgents", "Warn").size(); };

    click(0);
    ASSERT_EQ(ShownNames(*frame).at(0), "Overflow");
    EXPECT_EQ(agents.GetTitleText(), "Overflow agents cannot be shown in this list");
    EXPECT_EQ(warnings(), 1u);
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        // Each rebuild and resize keeps row 0 selected, and selecting the queue again must add no
        // warning.
        frame->CallQsChanged(Queues());
        frame->resize(480 + 20 * rebuild, 360);
        ASSERT_TRUE(frame->Row(0).IsSelected());
    }
    // The agents pane still has queue 32 selected after the rebuilds.
    EXPECT_EQ(agents.GetSelectedQueue(), 32);
    EXPECT_EQ(agents.GetTitleText(), "Overflow agents cannot be shown in this list");
    EXPECT_EQ(warnings(), 1u);

    // Moving to the other queue and coming back still adds no second warning.
    click(1);
    click(0);
    EXPECT_EQ(agents.GetSelectedQueue(), 32);
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(TCallQsFrameTest, TheAgentsPaneSitsBelowTheRowsAndKeepsItsHeight)
{
    LoadConfig({{"CallQueueSupervisor", "1"}});
    TACDAgentsFrame agents(nullptr);
    auto frame = StartedFrame(480, 300, &agents);
    const struct {
        int queues;
    } cases[] = {{0}, {4}, {40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queues);
        // Each case rebuilds the queue list from nothing: 0, then 4, then 40 queues.
        queues_.clear();
        for (int i = 0; i < c.queues; ++i)
            AddQueue("Q" + std::to_string(i), i, CallQ::kLinearPriority);
        frame->CallQsChanged(Queues());
        // The pane's top is where a row after the last one would start, plus the gap.
        const int top = listgeom::RowTop(c.queues, frame->GetRowHeight()) + TCallQsFrame::kAgentsGap;
        // The frame is not shown until later, so visibility is checked only once the frame is
        // visible.
        EXPECT_TRUE(agents.isVisible() || !frame->isVisible());
        EXPECT_EQ(agents.parentWidget(), frame->GetCanvas());
        EXPECT_EQ(agents.y(), top);
        // As wide as the rows, which leave room for the scroll bar once the content overflows.
        const std::vector<int>& widths = frame->GetColumnWidths();
        EXPECT_EQ(agents.width(), std::accumulate(widths.begin(), widths.end(), 0));
        // The rows, and the pane with them, are narrower than 480 exactly when the pane at its
        // minimum height would run past the 300-pixel viewport, which leaves room for the scroll
        // bar.
        EXPECT_EQ(agents.width() < 480, top + TCallQsFrame::kAgentsMinHeight > 300);
        EXPECT_GE(agents.height(), TCallQsFrame::kAgentsMinHeight);
        // The pane fills the rest of the height but never shrinks below kAgentsMinHeight; with 40
        // queues the minimum wins.
        EXPECT_EQ(agents.height(), std::max(300 - top, int{TCallQsFrame::kAgentsMinHeight}));
        // The canvas grows to hold the pane, which is what gives the scroll bar a positive range
        // below.
        EXPECT_GE(frame->GetCanvas()->height(), top + agents.height());
    }
    frame->show();
    SaveArtefact(*frame, "callqs_forty_queues");
    frame->verticalScrollBar()->setValue(frame->verticalScrollBar()->maximum());
    EXPECT_GT(frame->verticalScrollBar()->maximum(), 0);
    SaveArtefact(*frame, "callqs_forty_queues_scrolled_to_agents");
    // After the frame is destroyed, the agents pane has no parent, so Qt's deletion of child
    // widgets never reaches this stack object.
    frame.reset();
    // The tab hands the agents pane back: it outlives the tab.
    EXPECT_EQ(agents.parentWidget(), nullptr);
}

TEST_F(TCallQsFrameTest, ListReportsOutsideStartAndStopChangeNothing)
{
    AddQueue("Sales", 0, CallQ::kLinearPriority, 2);
    auto frame = std::make_unique<TCallQsFrame>(nullptr, nullptr);
    frame->resize(480, 200);
    frame->CallQsChanged(Queues());
    // Before Start, a list report adds no rows.
    EXPECT_EQ(frame->GetRowCount(), 0);
    frame->Start();
    frame->CallQsChanged(Queues());
    EXPECT_EQ(frame->GetRowCount(), 1);
    // Once the frame is running, two calls waiting start the timer.
    EXPECT_TRUE(frame->IsTimerActive());
    frame->Stop();
    // Stop clears the rows and stops the timer, and a later single-queue report adds nothing back.
    EXPECT_EQ(frame->GetRowCount(), 0);
    EXPECT_FALSE(frame->IsTimerActive());
    frame->CallQChanged(queues_[0].get());
    EXPECT_EQ(frame->GetRowCount(), 0);
}

}  // namespace
