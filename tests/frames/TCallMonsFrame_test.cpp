/*
 * Tests the call-monitors pane. The fixture owns CallMon objects and one started TCallMonsFrame.
 * It hands the frame the full list through CallMonsChanged, or a single change through
 * CallMonChanged, and then reads back the shown order, cell texts, hints, column widths and popup
 * items. Parameterised suites cover sorting by header clicks, re-sorting when a count rises, the
 * popup items for a given waiting count, drops, and restoring column widths from the key store.
 */
#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/presentation/frames/CallMonsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/support/CaseNames.h"
#include "tests/support_qt/Artefacts.h"

namespace {

class CallMonsFrameTest : public FrameTest {
protected:
    CallMonsFrameTest()
    {
        // The default widths 180, 130 and 90 add up to this 400, which is what the width checks
        // below expect.
        frame_.resize(400, 200);
        frame_.Start();
    }

    CallMon& AddMonitor(const std::string& name, const std::string& number, int waiting)
    {
        // Each monitor lives in its own heap object, so the returned reference stays valid when
        // later pushes reallocate the vector.
        monitors_.push_back(std::make_unique<CallMon>(name, number));
        // The third field is the waiting count that the row shows in column 1. The first is the
        // monitor's 1-based position in monitors_, for example 2 for the second monitor added.
        monitors_.back()->UpdateBLF(CallMonBLF{static_cast<int>(monitors_.size()), 1, waiting});
        return *monitors_.back();
    }
    // Raw pointers in insertion order, the form CallMonsChanged takes. monitors_ keeps ownership.
    std::vector<CallMon*> All() const
    {
        std::vector<CallMon*> all;
        for (const auto& monitor : monitors_)
            all.push_back(monitor.get());
        return all;
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        // Shown yields the monitors in row order, so the sorting checks can compare whole lists of
        // names.
        for (CallMon* monitor : Shown<CallMon>(frame_))
            names.push_back(monitor->GetName());
        return names;
    }
    // Relies on every row of this frame being a CallMonsDispElem.
    CallMonsDispElem& Row(int index) { return static_cast<CallMonsDispElem&>(frame_.GetRow(index)); }

    std::vector<std::unique_ptr<CallMon>> monitors_;
    // Declared after monitors_, so it is destroyed first and never outlives the monitors it was
    // given.
    TCallMonsFrame frame_{nullptr};
};

TEST_F(CallMonsFrameTest, ListsEveryMonitorWithItsWaitingCount)
{
    AddMonitor("sales", "810", 2);
    AddMonitor("Support", "811", 0);
    frame_.CallMonsChanged(All());
    // Names compare without case: "sales" comes before "Support" because s and S rank alike and a
    // comes before u.
    ASSERT_EQ(ShownNames(), (std::vector<std::string>{"sales", "Support"}));
    EXPECT_EQ(Row(0).GetCell(1).GetText(), "2");
    EXPECT_EQ(Row(1).GetCell(1).GetText(), "0");
    EXPECT_EQ(Row(1).GetHint(), "Name: Support\nCalls waiting: 0");
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{180, 130, 90}));
    frame_.show();
    SaveArtefact(frame_, "callmons_two_monitors");
}

struct CountCase {
    int sortColumn;
    std::vector<std::string> after;
};
// Lets gtest print each parameter case readably when it fails.
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << "sorted by " << c.sortColumn << ": " << testnames::Joined(c.after);
}

class CallMonsCountTest : public CallMonsFrameTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CallMonsCountTest, ARisingCountMovesTheRowOnlyWhenSortedByCount)
{
    CallMon& alpha = AddMonitor("Alpha", "810", 0);
    AddMonitor("Beta", "811", 1);
    frame_.CallMonsChanged(All());
    // Column 1 holds the waiting count, and one click sorts it ascending, so Alpha (0) leads Beta
    // (1) until Alpha's count rises.
    if (GetParam().sortColumn == 1)
        ClickHeader(frame_, 1);
    alpha.UpdateBLF(CallMonBLF{1, 1, 2});
    frame_.CallMonChanged(&alpha);
    // Sorted by name, the order stays Alpha, Beta. Sorted by count, Alpha's new 2 exceeds Beta's
    // 1, so Alpha's row moves below Beta's.
    EXPECT_EQ(ShownNames(), GetParam().after);
    EXPECT_EQ(static_cast<CallMonsDispElem&>(*frame_.RowOf(&alpha)).GetCell(1).GetText(), "2");
}

INSTANTIATE_TEST_SUITE_P(Cases, CallMonsCountTest,
                         ::testing::Values(CountCase{0, {"Alpha", "Beta"}}, CountCase{1, {"Beta", "Alpha"}}));

struct SortCase {
    std::vector<int> clicks;
    std::vector<std::string> names;
};
void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << "clicks " << testnames::Joined(c.clicks) << ": " << testnames::Joined(c.names);
}

class CallMonsSortTest : public CallMonsFrameTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(CallMonsSortTest, HeaderClicksChooseTheOrder)
{
    AddMonitor("beta", "811", 3);
    AddMonitor("Alpha", "810", 1);
    AddMonitor("Gamma", "812", 2);
    frame_.CallMonsChanged(All());
    for (const int section : GetParam().clicks)
        ClickHeader(frame_, section);
    EXPECT_EQ(ShownNames(), GetParam().names);
}

// Names ignore case, and a second click on the name or count column reverses that column. The
// counts 1, 3 and 2 give Alpha, Gamma, beta ascending. The number column keeps the order 810, 811,
// 812 after one click and after two.
INSTANTIATE_TEST_SUITE_P(Cases, CallMonsSortTest,
                         ::testing::Values(SortCase{{}, {"Alpha", "beta", "Gamma"}},  // names ignore case
                                           SortCase{{0}, {"Gamma", "beta", "Alpha"}},
                                           SortCase{{1}, {"Alpha", "Gamma", "beta"}},
                                           SortCase{{1, 1}, {"beta", "Gamma", "Alpha"}},
                                           SortCase{{2}, {"Alpha", "beta", "Gamma"}},
                                           SortCase{{2, 2}, {"Alpha", "beta", "Gamma"}}));

struct PopupCase {
    int waiting;
    std::vector<std::string> items;
};
void PrintTo(const PopupCase& c, std::ostream* out) { *out << c.waiting << " waiting: " << testnames::Joined(c.items); }

class CallMonsPopupTest : public CallMonsFrameTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(CallMonsPopupTest, AnswerIsOfferedWhileCallsWait)
{
    AddMonitor("Sales", "810", GetParam().waiting);
    frame_.CallMonsChanged(All());
    // Opening the popup at a row also selects that row.
    frame_.PopupAt(RowPoint(frame_, 0), QPoint(10, 10));
    EXPECT_TRUE(frame_.GetRow(0).IsSelected());
    EXPECT_EQ(VisibleItems(frame_), GetParam().items);
}

// With 0 calls waiting only Dial is offered; with 2 waiting, Answer follows it.
INSTANTIATE_TEST_SUITE_P(Cases, CallMonsPopupTest,
                         ::testing::Values(PopupCase{0, {"Dial"}}, PopupCase{2, {"Dial", "Answer"}}));

TEST_F(CallMonsFrameTest, RowsTakeOnlyACallDraggedInThisProgram)
{
    AddMonitor("Sales", "810", 0);
    frame_.CallMonsChanged(All());
    QObject source;
    // A drag built by this program's own drag object, started from source.
    const std::unique_ptr<QDrag> ours(MyCallsDragObj::Create(&source, 0x10000001));
    QMimeData text;
    text.setText(QStringLiteral("810"));
    const QPoint row = RowPoint(frame_, 0);
    // A drop is accepted only when three things hold together: a source object in this process,
    // the drag object's MIME data, and a point on a row. Each of the following checks removes one
    // of them.
    EXPECT_TRUE(frame_.CanDropAt(row, &source, ours->mimeData()));
    EXPECT_FALSE(frame_.CanDropAt(row, nullptr, ours->mimeData()));  // from another program
    EXPECT_FALSE(frame_.CanDropAt(row, &source, &text));
    EXPECT_FALSE(frame_.DropAt(row, &source, &text));
    EXPECT_FALSE(frame_.CanDropAt(QPoint(5, 150), &source, ours->mimeData()));  // below the rows
    // A drop hands the monitor over for the transfer without selecting its row.
    EXPECT_TRUE(frame_.DropAt(row, &source, ours->mimeData()));
    EXPECT_FALSE(frame_.GetRow(0).IsSelected());
}

TEST_F(CallMonsFrameTest, OneMissingWidthKeyGivesTheDefaults)
{
    // The fixture's frame has written both keys: one goes.
    Store("CallMonsHSWidthDesc", 100);
    AppKeyValStore().Remove("CallMonsHSWidthNum");
    TCallMonsFrame frame(nullptr);
    frame.resize(400, 200);
    frame.Start();
    EXPECT_EQ(frame.GetColumnWidths(), (std::vector<int>{180, 130, 90}));
    // Start writes the missing key back with its default of 130.
    EXPECT_EQ(Stored("CallMonsHSWidthNum"), 130);
}

}  // namespace
