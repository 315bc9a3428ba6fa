// The ACD agents pane on its own: which agents a selected queue shows (one supervisor check on
// every path, never a read beyond the flags or names), its titles, the per-queue cells, the
// duration timer, and rows that take no click.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "tests/frames/QueuePanesTestEnv.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using Strings = std::vector<std::string>;

// Sets the supervisor flags to "1;0;1" before any agent exists, so the cases below expect Sales
// and Billing (configuration positions 0 and 2) to be supervised and Support (position 1) not.
// AddAgent numbers each agent's node as 700 plus its index, so Ann gets 700, Bob 701, Cy 702 and
// Dee 703.
class TACDAgentsFrameTest : public QueuePanesTest {
protected:
    TACDAgentsFrameTest()
    {
        LoadConfig({{"CallQueueSupervisor", "1;0;1"}});
        // Ann keeps the defaults, idle since 30 server seconds ago, which the rows test shows as
        // "Idle" and "0:30".
        AddAgent("301", "Ann", 0);
        // Not logged in to Sales, servicing Billing.
        AddAgent("302", "Bob", 0, 3)->UpdateACDQueueStatus("701", 1, static_cast<std::uint32_t>(ServerNow()), 2, 2);
        // Cy belongs to Support only, which is not supervised, so no case lists Cy.
        AddAgent("303", "Cy", 1);
        // A member of Sales and Billing, servicing both by its node.
        ACDAgent* dee = AddAgent("304", "Dee", 0);
        // Dee is the fourth agent added, so its node is "703", the id the busy-lamp record below
        // must carry to reach Dee.
        dee->UpdateACDQueueStatus("703", 2, static_cast<std::uint32_t>(ServerNow()), 2, -1);
        ACDBLF record;
        record.nodeId = 703;
        record.agentExt = "304";
        record.agentState = 1;
        // Mask 5 sets bits 0 and 2, the queues with ids 0 and 2, which the rows test expects to
        // read as "Sales, Billing".
        record.loggedInMask = 5;
        record.activeMask = 5;
        dee->UpdateBLF(record);
    }

    // Start comes before the names and agents are handed in. Each name entry maps a queue id to
    // its name and its configuration position, and the supervisor flags are read by that position,
    // not by the id.
    std::unique_ptr<TACDAgentsFrame> StartedFrame()
    {
        auto frame = std::make_unique<TACDAgentsFrame>(nullptr);
        frame->resize(460, 200);
        frame->Start();
        frame->SetQueueNames({{0, {"Sales", 0}}, {1, {"Support", 1}}, {2, {"Billing", 2}}});
        frame->ACDAgentsChanged(Agents());
        return frame;
    }

    // Reads each row's name cell in display order, so the checks also pin the sort order.
    static Strings Listed(TACDAgentsFrame& frame)
    {
        Strings names;
        for (int i = 0; i < frame.GetList().GetRowCount(); ++i)
            names.push_back(frame.GetList().Row(i).GetNameCell().GetText().toStdString());
        return names;
    }
};

// Before any selection the pane shows a bold prompt and no header sections. Each case then selects
// one queue, so each outcome is traced from the same frame. Ring-all gives no rows even for a
// supervised queue. Ids with no name give a title whose queue name is empty. Id -1 brings the
// prompt back.
TEST_F(TACDAgentsFrameTest, OnlyASupervisedQueueThatDoesNotRingAllShowsItsAgents)
{
    auto frame = StartedFrame();
    EXPECT_TRUE(Listed(*frame).empty());
    EXPECT_EQ(frame->GetTitleText(), "Select a call queue to see its agents");
    EXPECT_TRUE(frame->IsTitleBold());
    EXPECT_FALSE(frame->GetList().GetHeader().GetShowSections());

    const struct {
        const char* what;
        std::int32_t queue;
        bool ringAll;
        Strings listed;
        std::string title;
    } cases[] = {
        {"supervised", 0, false, {"Ann", "Bob", "Dee"}, "Sales agents"},
        {"supervised, ring all", 0, true, {}, "Sales rings all its agents at once"},
        {"not supervised", 1, false, {}, "You do not supervise the queue Support"},
        {"another supervised queue", 2, false, {"Bob", "Dee"}, "Billing agents"},
        {"an id beyond the flags", 7, false, {}, "You do not supervise the queue "},
        {"an id beyond the names but not the flags", 3, false, {}, "You do not supervise the queue "},
        {"a very large id", 0x7FFFFFFF, false, {}, "You do not supervise the queue "},
        {"the unknown id", -1, false, {}, "Select a call queue to see its agents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->QueueSelected(c.queue, c.ringAll);
        EXPECT_EQ(Listed(*frame), c.listed);
        EXPECT_EQ(frame->GetTitleText().toStdString(), c.title);
        // The header sections and the duration timer are on exactly when rows are listed, so an
        // empty result stops the timer.
        EXPECT_EQ(frame->GetList().GetHeader().GetShowSections(), !c.listed.empty());
        EXPECT_EQ(frame->IsTimerActive(), !c.listed.empty());
        // A new agents list takes the same check: an unsupervised queue stays without agents.
        frame->ACDAgentsChanged(Agents());
        EXPECT_EQ(Listed(*frame), c.listed);
    }
}

// A single flag "1" is the only supervisor entry, and this test traces which configured positions
// it covers.
TEST_F(TACDAgentsFrameTest, ASingleSupervisorFlagStandsForTheFirstTenConfiguredQueues)
{
    LoadConfig({{"CallQueueSupervisor", "1"}});
    TACDAgentsFrame frame(nullptr);
    frame.Start();
    // Ids from 1 up, listed against the configuration order.
    AcdQueueNames names;
    for (std::int32_t position = 0; position < 11; ++position) {
        // Position p gets id 11 - p. So id 11 is position 0 ("Q0") and id 2 is position 9 ("Q9"),
        // the tenth queue, and both are supervised. Id 1 is position 10 ("Q10") and is not
        // supervised. Id 0 has no name at all.
        names[11 - position] = {"Q" + std::to_string(position), position};
    }
    frame.SetQueueNames(names);
    const struct {
        std::int32_t queue;
        std::string title;
    } cases[] = {
        {11, "Q0 agents"},
        {2, "Q9 agents"},
        {1, "You do not supervise the queue Q10"},
        {0, "You do not supervise the queue "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        frame.QueueSelected(c.queue, false);
        EXPECT_EQ(frame.GetTitleText().toStdString(), c.title);
    }
}

// The agents' queue masks have bits for ids 0 to 31 only: a supervised queue of a higher id must
// not show "<queue> agents" over a list that only seems empty.
TEST_F(TACDAgentsFrameTest, ASupervisedQueueWithoutAMaskBitSaysItsAgentsCannotBeShown)
{
    // "1;1;1;1;0" supervises positions 0 to 3 (ids 0, 31, 32, 40) but not position 4 (Closed, id
    // 33). Gus, the only member of queue 32, is never listed.
    LoadConfig({{"CallQueueSupervisor", "1;1;1;1;0"}});
    AddAgent("305", "Eve", 31);
    AddAgent("306", "Gus", 32);
    TACDAgentsFrame frame(nullptr);
    frame.resize(460, 200);
    frame.Start();
    frame.SetQueueNames(
        {{0, {"Sales", 0}}, {31, {"Top", 1}}, {32, {"Overflow", 2}}, {40, {"Far", 3}}, {33, {"Closed", 4}}});
    frame.ACDAgentsChanged(Agents());
    const struct {
        const char* what;
        std::int32_t queue;
        bool ringAll;
        Strings listed;
        std::string title;
        std::size_t warnings;
    } cases[] = {
        {"id 0", 0, false, {"Ann", "Bob", "Dee"}, "Sales agents", 0},
        {"id 31, the last with a bit", 31, false, {"Eve"}, "Top agents", 0},
        {"id 32", 32, false, {}, "Overflow agents cannot be shown in this list", 1},
        {"id 40", 40, false, {}, "Far agents cannot be shown in this list", 1},
        {"id 32, ring all", 32, true, {}, "Overflow rings all its agents at once", 0},
        {"id 33, not supervised", 33, false, {}, "You do not supervise the queue Closed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The warning count is taken before each selection, so each case checks only the warnings
        // it added itself. Ring-all and unsupervised queues add none even at id 32 or 33.
        const std::size_t logged = Logged("ACDAgents", "Warn").size();
        frame.QueueSelected(c.queue, c.ringAll);
        EXPECT_EQ(Listed(frame), c.listed);
        EXPECT_EQ(frame.GetTitleText().toStdString(), c.title);
        // Unlike the starting prompt, none of these titles is bold, whatever the case.
        EXPECT_FALSE(frame.IsTitleBold());
        EXPECT_EQ(frame.GetList().GetHeader().GetShowSections(), !c.listed.empty());
        EXPECT_EQ(frame.IsTimerActive(), !c.listed.empty());
        EXPECT_EQ(Logged("ACDAgents", "Warn").size() - logged, c.warnings);
        frame.ACDAgentsChanged(Agents());
        EXPECT_EQ(Listed(frame), c.listed);
    }
    // Once per queue: selecting it again logs nothing new.
    const std::size_t logged = Logged("ACDAgents", "Warn").size();
    // Queue 32 already warned in the cases above, so this second selection must add nothing.
    frame.QueueSelected(32, false);
    EXPECT_EQ(Logged("ACDAgents", "Warn").size(), logged);
    SaveArtefact(frame, "acd_agents_queue_without_mask_bit");
}

// The busy-lamp node carries queues 0 to 15 in its masks: an agent servicing a queue of id 16 to 31
// must go on showing so after its node's first record, and a queue of 32 or more says that its
// agents cannot be shown.
TEST_F(TACDAgentsFrameTest, AnAgentServicingItsQueueShowsSoAfterItsBusyLampInEveryQueueWithABit)
{
    // Six flags supervise all six queues. Clearing the fixture's agents leaves one agent per id,
    // busy (status 1) and servicing its own queue since the default 30 seconds ago.
    LoadConfig({{"CallQueueSupervisor", "1;1;1;1;1;1"}});
    agents_.clear();
    const std::int32_t ids[] = {0, 15, 16, 19, 31, 32};
    AcdQueueNames names;
    for (const std::int32_t id : ids) {
        const std::string suffix = std::to_string(id);
        // Each queue's name is "Q" plus its id. Its position comes from the count of names in the
        // map.
        names[id] = {"Q" + suffix, static_cast<std::int32_t>(names.size())};
        ACDAgent* agent = AddAgent("3" + suffix, "Agent" + suffix, id, 1, id);
        // Still servicing its queue, as far as the node's 16-bit masks can say.
        const auto lamp = static_cast<std::uint16_t>(AcdQueueBit(id));
        // The record names the agent's own node and extension, so the update reaches that agent.
        agent->UpdateBLF({.nodeId = static_cast<int>(agent->GetNodeId()),
                          .agentExt = "3" + suffix,
                          .agentState = 1,
                          .loggedInMask = lamp,
                          .activeMask = lamp});
    }
    TACDAgentsFrame frame(nullptr);
    frame.resize(460, 200);
    frame.Start();
    frame.SetQueueNames(names);
    frame.ACDAgentsChanged(Agents());

    const struct {
        std::int32_t queue;
        const char* state;
        const char* duration;
        const char* active;
        std::string title;
    } cases[] = {
        {0, "Active", "0:30", "Q0", "Q0 agents"},
        {15, "Active", "0:30", "Q15", "Q15 agents"},
        {16, "Active", "0:30", "Q16", "Q16 agents"},
        {19, "Active", "0:30", "Q19", "Q19 agents"},
        {31, "Active", "0:30", "Q31", "Q31 agents"},
        {32, nullptr, nullptr, nullptr, "Q32 agents cannot be shown in this list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        frame.QueueSelected(c.queue, false);
        EXPECT_EQ(frame.GetTitleText().toStdString(), c.title);
        if (c.state == nullptr) {
            EXPECT_TRUE(Listed(frame).empty());
            continue;
        }
        // Exactly one agent, the one created for this id, is listed in each queue that has a bit.
        ASSERT_EQ(Listed(frame), Strings{"Agent" + std::to_string(c.queue)});
        const ACDAgentsDispElem& row = frame.GetList().Row(0);
        EXPECT_EQ(row.GetStateCell().GetText().toStdString(), c.state);
        EXPECT_EQ(row.GetDurationCell().GetText().toStdString(), c.duration);
        EXPECT_EQ(row.GetActiveQueuesCell().GetText().toStdString(), c.active);
    }
    frame.QueueSelected(19, false);
    SaveArtefact(frame, "acd_agents_queue_19_after_busy_lamp");
}

// Names come from the mask bits by queue id and are joined in id order, not configuration order.
// Sales (id 1, position 2) comes before Support (id 3, position 0). With every bit set, only ids
// 1, 3 and 31 are named, since ids 32 and 33 have no bit.
TEST(ACDAgentsDispElemText, ActiveQueuesAreNamedInIdOrderAndAnIdOf32OrMoreHasNoBit)
{
    const AcdQueueNames names = {
        {1, {"Sales", 2}}, {3, {"Support", 0}}, {31, {"Top", 1}}, {32, {"Beyond", 3}}, {33, {"Far", 4}}};
    const struct {
        std::uint32_t mask;
        const char* text;
    } cases[] = {
        {0, ""},
        {1u << 1, "Sales"},
        {(1u << 3) | (1u << 1), "Sales, Support"},
        {1u << 31, "Top"},
        // Bits 0 and 1 must not stand for the queues with ids 32 and 33.
        {1u << 0, ""},
        {0xFFFFFFFFu, "Sales, Support, Top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(ACDAgentsDispElem::GetActiveQueuesText(c.mask, names), c.text);
    }
}

// Bob is logged out, so his duration cell is empty, and he services Billing only. Dee's state
// began at the fixture's ServerNow, hence "0:00".
TEST_F(TACDAgentsFrameTest, RowsShowTheAgentInTheSelectedQueueAndTheQueuesItServices)
{
    auto frame = StartedFrame();
    frame->QueueSelected(0, false);
    SaveArtefact(*frame, "acdagents_sales");
    const struct {
        int row;
        const char* name;
        const char* state;
        const char* duration;
        const char* active;
    } rows[] = {
        {0, "Ann", "Idle", "0:30", ""},
        {1, "Bob", "Logged out", "", "Billing"},
        {2, "Dee", "Active", "0:00", "Sales, Billing"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const ACDAgentsDispElem& row = frame->GetList().Row(r.row);
        EXPECT_EQ(row.GetNameCell().GetText().toStdString(), r.name);
        EXPECT_EQ(row.GetStateCell().GetText().toStdString(), r.state);
        EXPECT_EQ(row.GetDurationCell().GetText().toStdString(), r.duration);
        EXPECT_EQ(row.GetActiveQueuesCell().GetText().toStdString(), r.active);
        // A hint has two lines plus one for a duration and one for active queues. Ann and Bob get
        // 3 lines each and Dee gets 4.
        EXPECT_EQ(row.GetHint().count('\n') + 1, 2 + (*r.duration ? 1 : 0) + (*r.active ? 1 : 0));
    }

    // The durations advance with the timer.
    now_ += 60;
    // The test clock moves 60 seconds before the timer runs, so 0:30 becomes 1:30 and 0:00 becomes
    // 1:00.
    frame->timerUpdateDurationTimer();
    EXPECT_EQ(frame->GetList().Row(0).GetDurationCell().GetText(), "1:30");
    EXPECT_EQ(frame->GetList().Row(2).GetDurationCell().GetText(), "1:00");

    // A click on a row selects nothing.
    QTest::mouseClick(frame->GetList().GetCanvas(), Qt::LeftButton, {}, frame->GetList().Row(0).GetRect().center());
    EXPECT_FALSE(frame->GetList().Row(0).IsSelected());
    // The click also hands on no command: the recorded command mask stays zero.
    EXPECT_EQ(cmdrCallback_.mask, 0u);
}

// A since of -5 places the state change 5 seconds after the server's now.
TEST_F(TACDAgentsFrameTest, AServerClockAheadNeverShowsALargeDuration)
{
    // The state changed "in the future": the server's clock runs ahead of what this PC computes.
    agents_.clear();
    AddAgent("305", "Eve", 0, 2, -1, -5);
    auto frame = StartedFrame();
    frame->QueueSelected(0, false);
    const QString shown = frame->GetList().Row(0).GetDurationCell().GetText();
    // The test needs a short reading near zero, at most five characters starting "0:" or "-0:",
    // and no large number from a negative difference.
    EXPECT_LE(shown.size(), 5) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("0:") || shown.startsWith("-0:")) << shown.toStdString();
}

// The sort settings are stored before each frame starts, so the new frame reads them at Start.
TEST_F(TACDAgentsFrameTest, AStateChangeResortsOnlyWhenSortedByStateDurationOrQueues)
{
    const struct {
        const char* keys;
        Strings after;
    } cases[] = {
        {"ACDAgentsHSSortIdx: 0\r\nACDAgentsHSSortOrder: 1\r\n", {"Ann", "Bob", "Dee"}},
        {"ACDAgentsHSSortIdx: 1\r\nACDAgentsHSSortOrder: 1\r\n", {"Bob", "Dee", "Ann"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StoreSettings(c.keys);
        agents_.clear();
        AddAgent("301", "Ann", 0);
        AddAgent("302", "Bob", 0, 3);
        ACDAgent* dee = AddAgent("304", "Dee", 0, 2);
        auto frame = StartedFrame();
        frame->QueueSelected(0, false);
        // Dee goes busy on its node.
        ACDBLF record;
        // After the clear, Dee is the third agent added, so its node is 702. Mask 1 marks Sales
        // (id 0).
        record.nodeId = 702;
        record.agentExt = "304";
        record.agentState = 1;
        record.loggedInMask = 1;
        record.activeMask = 1;
        // The update must report a change, or the following notification would test nothing.
        ASSERT_TRUE(dee->UpdateBLF(record));
        // Only Dee is re-announced. With sort index 0 the order stays Ann, Bob, Dee, while sort
        // index 1 moves Dee's change into place as Bob, Dee, Ann.
        frame->ACDAgentChanged(dee);
        EXPECT_EQ(Listed(*frame), c.after);
    }
}

}  // namespace
