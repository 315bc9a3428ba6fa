// The active-calls pane: caller ids shown or hidden as the configuration allows (hidden ones never
// reach a cell, a hint or a sort), rows that come and go one call at a time, sorting by the
// duration column, the duration timer, and rows that take no click.
#include <gtest/gtest.h>

#include <QTest>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"
#include "pc_clients/dorvane/presentation/frames/TActCallsFrame.h"
#include "tests/frames/QueuePanesTestEnv.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using Strings = std::vector<std::string>;

// Each test builds its model and pane through Make, so the configuration and the model's viewable
// value always agree.
class TActCallsFrameTest : public QueuePanesTest {
protected:
    // The model and the pane of the configuration's "ActiveCallsViewable", the pane registered.
    void Make(const std::string& viewable)
    {
        LoadConfig({{"ActiveCallsViewable", viewable}});
        // The same string goes to the model as a number, so Make takes only numeric values.
        model_ = std::make_unique<ActCallsMaster>(static_cast<std::uint8_t>(std::stoi(viewable)));
        frame_ = std::make_unique<TActCallsFrame>(nullptr);
        frame_->resize(540, 160);
        frame_->Start();
        model_->AddViewer(frame_.get());
    }
    // Tests that reset the model have already removed the viewer, and the null check then skips a
    // second removal.
    ~TActCallsFrameTest() override
    {
        if (model_ != nullptr)
            model_->RemoveViewer(frame_.get());
    }

    // Each call sends one record. Number 1 is "20" plus the id, so call 1 shows as "Ann (201)".
    // The start lies startedAgo server seconds back, so the first duration equals startedAgo.
    void Call(int id, const std::string& caller, int startedAgo, int state = 2)
    {
        ActCallBLF record;
        record.callId = id;
        record.state = state;
        record.name1 = caller;
        record.number1 = "20" + std::to_string(id);
        record.name2 = "Desk";
        record.number2 = "5550100";
        record.startTime = ServerNow() - startedAgo;
        model_->UpdateBLFCalls({record});
    }
    // State 0 with the same id ends the call and removes its row.
    void End(int id) { Call(id, "", 0, 0); }

    // Column 0 is the start time, 1 the duration, 2 the caller and 3 the destination.
    Strings Column(int column)
    {
        Strings texts;
        for (int i = 0; i < frame_->GetRowCount(); ++i) {
            const ActCallsDispElem& row = frame_->Row(i);
            const TextWriter* cells[] = {&row.GetStartTimeCell(), &row.GetDurationCell(), &row.GetOrigCell(),
                                         &row.GetDestCell()};
            texts.push_back(cells[column]->GetText().toStdString());
        }
        return texts;
    }

    std::unique_ptr<ActCallsMaster> model_;
    std::unique_ptr<TActCallsFrame> frame_;
};

// Only "2" shows caller ids. "1" and "3" both show "Private" in italics with a two-line hint. Row
// 0 is Ann, who started earlier (40 s against 10 s), so only row 0's hint may name her.
TEST_F(TActCallsFrameTest, CallerIdsShowOnlyWhereTheConfigurationAllows)
{
    const struct {
        const char* viewable;
        bool shown;
        Strings callers;
        int hintLines;
        bool italic;
    } cases[] = {
        {"2", true, {"Ann (201)", "Bob (202)"}, 4, false},
        {"1", false, {"Private", "Private"}, 2, true},
        {"3", false, {"Private", "Private"}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewable);
        Make(c.viewable);
        EXPECT_EQ(frame_->ShowsCallerIds(), c.shown);
        Call(1, "Ann", 40);
        Call(2, "Bob", 10);
        ASSERT_EQ(frame_->GetRowCount(), 2);
        EXPECT_EQ(Column(2), c.callers);
        for (int i = 0; i < 2; ++i) {
            const ActCallsDispElem& row = frame_->Row(i);
            EXPECT_EQ(row.GetOrigCell().GetFont().italic(), c.italic);
            EXPECT_EQ(row.GetDestCell().GetFont().italic(), c.italic);
            EXPECT_EQ(row.GetHint().count('\n') + 1, c.hintLines);
            EXPECT_EQ(row.GetHint().contains("Ann") || row.GetHint().contains("201"), c.shown && i == 0);
        }
        SaveArtefact(*frame_, QString("actcalls_viewable_%1").arg(c.viewable));
        // The viewer is removed before both resets, so the next Make starts clean and the
        // destructor finds no model.
        model_->RemoveViewer(frame_.get());
        model_.reset();
        frame_.reset();
    }
}

// With no rows the duration timer is off. It starts with the first call and stops after the last
// one ends.
TEST_F(TActCallsFrameTest, RowsComeAndGoWithTheCallsAndTheirDurationsAdvance)
{
    Make("2");
    EXPECT_FALSE(frame_->IsTimerActive());
    Call(1, "Ann", 40);
    Call(2, "Bob", 90);
    Call(3, "Cy", 10);
    // Sorted by start time, ascending: the earliest-started first.
    EXPECT_EQ(Column(2), (Strings{"Bob (202)", "Ann (201)", "Cy (203)"}));
    EXPECT_TRUE(frame_->IsTimerActive());
    // Each had run a while when first reported: that counts too.
    EXPECT_EQ(Column(1), (Strings{"1:30", "0:40", "0:10"}));
    now_ += 65;
    frame_->timerUpdateDurationTimer();
    // After 65 seconds: 90 becomes 155 (2:35), 40 becomes 105 (1:45) and 10 becomes 75 (1:15).
    EXPECT_EQ(Column(1), (Strings{"2:35", "1:45", "1:15"}));

    // Sorting by the duration column is sorting by the start: the same order, then reversed.
    HdrSection& duration = *frame_->GetHeader().GetSection(TActCallsFrame::kDurationColumn);
    frame_->SectionClick(duration);
    EXPECT_EQ(frame_->GetSortColumn(), TActCallsFrame::kDurationColumn);
    EXPECT_EQ(Column(2), (Strings{"Bob (202)", "Ann (201)", "Cy (203)"}));
    frame_->SectionClick(duration);
    EXPECT_EQ(Column(2), (Strings{"Cy (203)", "Ann (201)", "Bob (202)"}));

    // A click on a row selects nothing.
    QTest::mouseClick(frame_->GetCanvas(), Qt::LeftButton, {}, frame_->Row(0).GetRect().center());
    EXPECT_FALSE(frame_->Row(0).IsSelected());

    // Ending Ann removes only her row, and the reversed order of the rest is kept.
    End(1);
    EXPECT_EQ(Column(2), (Strings{"Cy (203)", "Bob (202)"}));
    End(2);
    End(3);
    EXPECT_EQ(frame_->GetRowCount(), 0);
    EXPECT_FALSE(frame_->IsTimerActive());
    Call(4, "Dee", 5);
    EXPECT_EQ(Column(2), (Strings{"Dee (204)"}));
}

TEST_F(TActCallsFrameTest, AChangedCallRefreshesItsCells)
{
    Make("2");
    Call(1, "Ann", 40);
    // The same call id with a new name updates the existing row, and no second row is added.
    Call(1, "Anne", 40);
    EXPECT_EQ(Column(2), (Strings{"Anne (201)"}));
}

TEST_F(TActCallsFrameTest, ColumnsFillThePaneAndTheLastSectionKeepsItsWidth)
{
    // The stored widths add up to 270 in a 540-pixel pane, so each one is doubled.
    StoreSettings("ActCallsHSWidthStartTime: 50\r\nActCallsHSWidthDuration: 50\r\nActCallsHSWidthOrigCID: 100\r\n"
                  "ActCallsHSWidthDestCID: 70\r\n");
    Make("2");
    // 270 scaled to 540: each doubled.
    EXPECT_EQ(frame_->GetColumnWidths(), (std::vector<int>{100, 100, 200, 140}));
    HdrSection* last = frame_->GetHeader().GetSection(TActCallsFrame::kDestColumn);
    // Shrinking the last section to 20 is undone: the widths stay as they were.
    last->SetWidth(20);
    frame_->SectionResized(frame_->GetHeader(), *last);
    EXPECT_EQ(frame_->GetColumnWidths(), (std::vector<int>{100, 100, 200, 140}));
}

// A report sent before Start adds no row, and Stop clears the rows that came after Start.
TEST_F(TActCallsFrameTest, ReportsBeforeStartChangeNothing)
{
    LoadConfig({{"ActiveCallsViewable", "2"}});
    model_ = std::make_unique<ActCallsMaster>(2);
    frame_ = std::make_unique<TActCallsFrame>(nullptr);
    model_->AddViewer(frame_.get());
    Call(1, "Ann", 40);
    EXPECT_EQ(frame_->GetRowCount(), 0);
    frame_->Start();
    Call(2, "Bob", 40);
    EXPECT_EQ(frame_->GetRowCount(), 1);
    frame_->Stop();
    EXPECT_EQ(frame_->GetRowCount(), 0);
}

}  // namespace
