/*
 * These tests check TPkgOrbsFrame, the pane that lists parking orbits. Only orbits whose busy-lamp
 * state is kHoldsCall become rows, and each row shows the number, the caller text and the time the
 * call has been parked. The fixture owns the PkgOrb objects and hands the frame raw pointers,
 * either all at once through PkgOrbsChanged or one at a time through PkgOrbChanged. The parked
 * time is worked out from the now_ clock, so tests move now_ forward and then tick the timer or
 * show the pane. Sort and column-width choices are checked on the frame and in the stored keys.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "pc_clients/dorvane/presentation/frames/PkgOrbsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/support/CaseNames.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// This is the lamp state AddOrbit gives an occupied orbit, and the tests use 0 for an empty one.
// Only orbits given this state appear as rows.
constexpr int kHoldsCall = 3;

class PkgOrbsFrameTest : public FrameTest {
protected:
    // The pane is 500 wide, so the default widths of 40, 220 and 130 leave 500 - 390 = 110 for the
    // filler column. The width and drag tests depend on this.
    PkgOrbsFrameTest()
    {
        frame_.resize(500, 240);
        // The frame must be started before any report reaches it; ReportsBeforeStartChangeNothing
        // shows that an unstarted frame ignores reports.
        frame_.Start();
    }

    // Each orbit is held by a unique_ptr, so the reference returned here stays valid while orbits_
    // grows. The first BLF field is the orbit's 1-based count, the caller number is "555" plus the
    // orbit number, and the mark is now_ - parkedAgo. For example, parkedAgo 59 shows "0:59".
    PkgOrb& AddOrbit(const std::string& number, const std::string& caller, std::int64_t parkedAgo, bool occupied = true)
    {
        orbits_.push_back(std::make_unique<PkgOrb>(number));
        orbits_.back()->UpdateBLF(PkgOrbBLF{static_cast<int>(orbits_.size()), occupied ? kHoldsCall : 0, "555" + number,
                                            caller, 201, static_cast<int>(now_ - parkedAgo)});
        return *orbits_.back();
    }
    // The pointers come in the order the orbits were added. The frame sorts them itself, so the
    // first test adds 702, 700, 701 and sees 701, 702.
    std::vector<PkgOrb*> All() const
    {
        std::vector<PkgOrb*> all;
        for (const auto& orbit : orbits_)
            all.push_back(orbit.get());
        return all;
    }
    // The orbit numbers come back in the order the frame currently shows its rows.
    std::vector<std::string> ShownNumbers()
    {
        std::vector<std::string> numbers;
        for (PkgOrb* orbit : Shown<PkgOrb>(frame_))
            numbers.push_back(orbit->GetNumber());
        return numbers;
    }
    // This cast assumes every row of this frame is a PkgOrbsDispElem.
    PkgOrbsDispElem& Row(int index) { return static_cast<PkgOrbsDispElem&>(frame_.GetRow(index)); }

    std::vector<std::unique_ptr<PkgOrb>> orbits_;
    // The frame is declared after orbits_, so it is destroyed before the orbits whose pointers it
    // was given.
    TPkgOrbsFrame frame_{nullptr};
};

TEST_F(PkgOrbsFrameTest, ListsOnlyTheOccupiedOrbitsWithTheirTexts)
{
    AddOrbit("702", "Bob", 59);
    // Orbit 700 is empty, so it gets no row, even though it sorts first by number.
    AddOrbit("700", "", 0, false);
    AddOrbit("701", "Ann", 3600);
    frame_.PkgOrbsChanged(All());
    ASSERT_EQ(ShownNumbers(), (std::vector<std::string>{"701", "702"}));
    EXPECT_EQ(Row(0).GetCell(0).GetText(), "701");
    EXPECT_EQ(Row(0).GetCell(1).GetText(), "Ann (555701)");
    // From one hour up the time reads h:mm:ss, so 3600 s shows "1:00:00". Below an hour it reads
    // m:ss, so 59 s shows "0:59".
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:00:00");
    EXPECT_EQ(Row(1).GetCell(2).GetText(), "0:59");
    EXPECT_EQ(Row(1).GetHint(), "Orbit: 702\nCaller: Bob (555702)\nParked for: 0:59");
    EXPECT_TRUE(frame_.IsDurationTimerActive());
    frame_.show();
    SaveArtefact(frame_, "pkgorbs_two_parked");
}

TEST_F(PkgOrbsFrameTest, WithNoOccupiedOrbitOnlyTheHeaderShowsAndTheTimerIsOff)
{
    AddOrbit("700", "", 0, false);
    frame_.PkgOrbsChanged(All());
    EXPECT_EQ(frame_.GetRowCount(), 0);
    EXPECT_FALSE(frame_.IsDurationTimerActive());
}

TEST_F(PkgOrbsFrameTest, TheParkedTimesRunOnEveryTick)
{
    AddOrbit("701", "Ann", 58);
    frame_.PkgOrbsChanged(All());
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "0:58");
    now_ += 1;
    // A tick reads now_ again: 58 + 1 = 59 s.
    frame_.timerUpdateDurationTimer();
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "0:59");
    // This adds 3541 s, so the parked time becomes 59 + 3541 = 3600 s, which crosses into the hour
    // format.
    now_ += 3600 - 59;
    frame_.timerUpdateDurationTimer();
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:00:00");
    EXPECT_EQ(Row(0).GetHint(), "Orbit: 701\nCaller: Ann (555701)\nParked for: 1:00:00");
}

TEST_F(PkgOrbsFrameTest, AnOrbitJoinsAtItsPlaceAndLeavesWhenEmptied)
{
    PkgOrb& first = AddOrbit("701", "Ann", 10);
    PkgOrb& later = AddOrbit("700", "Bob", 5, false);
    frame_.PkgOrbsChanged(All());
    // Orbit 700 becomes occupied with its mark at now_, so it joins the list before 701 in number
    // order.
    later.UpdateBLF(PkgOrbBLF{2, kHoldsCall, "555700", "Bob", 201, static_cast<int>(now_)});
    frame_.PkgOrbChanged(&later);
    EXPECT_EQ(ShownNumbers(), (std::vector<std::string>{"700", "701"}));

    // The selected orbit empties: it leaves the list and the commander.
    frame_.ClickAt(RowPoint(frame_, 1));
    ASSERT_TRUE(frame_.GetRow(1).IsSelected());
    EXPECT_NE(commander_->GetAvailableCommands() & kCmdrDialNumber, 0u);
    // Emptying the selected orbit removes its row and also takes its command away from the
    // commander.
    first.UpdateBLF(PkgOrbBLF{1, 0, "", "", 0, 0});
    frame_.PkgOrbChanged(&first);
    EXPECT_EQ(ShownNumbers(), (std::vector<std::string>{"700"}));
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);

    // Once the last occupied orbit empties, no row is left and the duration timer stops.
    later.UpdateBLF(PkgOrbBLF{2, 0, "", "", 0, 0});
    frame_.PkgOrbChanged(&later);
    EXPECT_EQ(frame_.GetRowCount(), 0);
    EXPECT_FALSE(frame_.IsDurationTimerActive());
}

TEST_F(PkgOrbsFrameTest, AChangedCallerChangesItsRowInPlace)
{
    // Under caller sort, Ann (700) comes before Bob (701). Renamed to Zed, the row keeps its place
    // instead of moving below Bob.
    PkgOrb& orbit = AddOrbit("700", "Ann", 10);
    AddOrbit("701", "Bob", 10);
    ClickHeader(frame_, 1);  // by caller
    frame_.PkgOrbsChanged(All());
    orbit.UpdateBLF(PkgOrbBLF{1, kHoldsCall, "555700", "Zed", 201, static_cast<int>(now_ - 10)});
    frame_.PkgOrbChanged(&orbit);
    EXPECT_EQ(ShownNumbers(), (std::vector<std::string>{"700", "701"}));
    EXPECT_EQ(Row(0).GetCell(1).GetText(), "Zed (555700)");
}

// clicks lists the header sections clicked, in order. column and order are the expected sort
// afterwards: order 1 after the first click on a column and 2 after a second click on the same
// one.
struct SortCase {
    std::vector<int> clicks;
    int column;
    int order;
    std::vector<std::string> numbers;
};
void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << "clicks " << testnames::Joined(c.clicks) << ", column " << c.column << " order " << c.order << ": "
         << testnames::Joined(c.numbers);
}

class PkgOrbsSortTest : public PkgOrbsFrameTest, public ::testing::WithParamInterface<SortCase> {};

// The parked times (30, 10, 20) and callers (Cid, Ann, Bob) are chosen so that each column gives
// its own order.
TEST_P(PkgOrbsSortTest, HeaderClicksChooseTheOrder)
{
    AddOrbit("701", "Cid", 30);
    AddOrbit("703", "Ann", 10);
    AddOrbit("702", "Bob", 20);
    frame_.PkgOrbsChanged(All());
    for (const int section : GetParam().clicks)
        ClickHeader(frame_, section);
    EXPECT_EQ(frame_.GetSortColumn(), GetParam().column);
    EXPECT_EQ(frame_.GetSortOrder(), GetParam().order);
    // The chosen sort is also stored, under these two keys.
    EXPECT_EQ(Stored("PkgOrbsHSSortIdx"), GetParam().column);
    EXPECT_EQ(Stored("PkgOrbsHSSortOrder"), GetParam().order);
    EXPECT_EQ(ShownNumbers(), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PkgOrbsSortTest,
    ::testing::Values(SortCase{{}, 0, 1, {"701", "702", "703"}}, SortCase{{0}, 0, 2, {"703", "702", "701"}},
                      SortCase{{0, 0}, 0, 1, {"701", "702", "703"}}, SortCase{{1}, 1, 1, {"703", "702", "701"}},
                      SortCase{{1, 1}, 1, 2, {"701", "702", "703"}},
                      // Parked first first: the longest-parked call leads.
                      SortCase{{2}, 2, 1, {"701", "702", "703"}}, SortCase{{2, 2}, 2, 2, {"703", "702", "701"}},
                      // The filler sorts by number ascending in either order.
                      SortCase{{3}, 3, 1, {"701", "702", "703"}}, SortCase{{3, 3}, 3, 2, {"701", "702", "703"}}));

// stored lists keys written before the frame starts. widths holds the three columns plus the
// filler, and saved holds the three widths stored afterwards.
struct WidthCase {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;
    int frameWidth;
    std::vector<int> widths;
    std::vector<int> saved;  // the user's widths, as config.ini keeps them
};
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.what; }

// This fixture derives from FrameTest rather than PkgOrbsFrameTest, so the keys can be stored
// before any frame is made and started.
class PkgOrbsWidthTest : public FrameTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PkgOrbsWidthTest, WidthsComeFromTheKeysAndTheClientWidth)
{
    for (const auto& [key, value] : GetParam().stored)
        Store(key, value);
    // The frame is made after the keys are stored, so Start reads them.
    TPkgOrbsFrame frame(nullptr);
    frame.resize(GetParam().frameWidth, 240);
    frame.Start();
    EXPECT_EQ(frame.GetColumnWidths(), GetParam().widths) << GetParam().what;
    EXPECT_EQ(Stored("PkgOrbsHSWidthExt"), GetParam().saved[0]);
    EXPECT_EQ(Stored("PkgOrbsHSWidthCaller"), GetParam().saved[1]);
    EXPECT_EQ(Stored("PkgOrbsHSWidthTime"), GetParam().saved[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PkgOrbsWidthTest,
    ::testing::Values(
        WidthCase{"no keys: the defaults, the filler the rest", {}, 500, {40, 220, 130, 110}, {40, 220, 130}},
        WidthCase{"all three keys",
                  {{"PkgOrbsHSWidthExt", 50}, {"PkgOrbsHSWidthCaller", 100}, {"PkgOrbsHSWidthTime", 90}},
                  500,
                  {50, 100, 90, 260},
                  {50, 100, 90}},
        WidthCase{"one key missing: the defaults for all",
                  {{"PkgOrbsHSWidthExt", 50}, {"PkgOrbsHSWidthTime", 90}},
                  500,
                  {40, 220, 130, 110},
                  {40, 220, 130}},
        WidthCase{
            "a narrow window shrinks the columns and saves the user's", {}, 295, {29, 163, 98, 5}, {40, 220, 130}}));

TEST_F(PkgOrbsFrameTest, ANarrowWindowShrinksTheColumnsOnlyWhileItIsNarrow)
{
    frame_.show();  // a hidden widget hears of its resizes only when shown
    frame_.resize(295, 240);
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{29, 163, 98, 5}));
    EXPECT_EQ(Stored("PkgOrbsHSWidthCaller"), 220) << "the user's width, not the squeezed one";
    frame_.resize(600, 240);
    // At 600 the user's widths return, and the filler takes 600 - 390 = 210.
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{40, 220, 130, 210}));
    EXPECT_EQ(Stored("PkgOrbsHSWidthCaller"), 220);
}

TEST_F(PkgOrbsFrameTest, ADraggedEdgeTakesFromTheRightNeighbourAndTheFillerTakesTheRest)
{
    HdrSection* caller = frame_.GetHeader().GetSection(1);
    // Caller goes from 220 to 250, taking 30 from Time (130 to 100), and the filler stays 110.
    // Time then goes from 100 to 150, taking 50 from the filler (110 to 60).
    caller->SetWidth(250);
    frame_.SectionResized(frame_.GetHeader(), *caller);
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{40, 250, 100, 110}));
    HdrSection* time = frame_.GetHeader().GetSection(2);
    time->SetWidth(150);
    frame_.SectionResized(frame_.GetHeader(), *time);
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{40, 250, 150, 60}));

    // The dragged widths are the user's: a squeeze shrinks them only while it lasts.
    frame_.show();  // a hidden widget hears of its resizes only when shown
    frame_.resize(300, 240);
    frame_.resize(500, 240);
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{40, 250, 150, 60}));
    EXPECT_EQ(Stored("PkgOrbsHSWidthCaller"), 250);
    EXPECT_EQ(Stored("PkgOrbsHSWidthTime"), 150);
}

TEST_F(PkgOrbsFrameTest, TheRowsPopupOffersPickUpWhileTheOrbitHoldsACall)
{
    AddOrbit("701", "Ann", 10);
    frame_.PkgOrbsChanged(All());
    EXPECT_FALSE(frame_.GetRow(0).IsSelected());
    // A right click selects the row under it, and for an orbit holding a call the popup's only
    // visible item is "Pick up".
    frame_.PopupAt(RowPoint(frame_, 0), QPoint(10, 10));
    EXPECT_TRUE(frame_.GetRow(0).IsSelected());
    EXPECT_EQ(VisibleItems(frame_), std::vector<std::string>{"Pick up"});
}

TEST_F(PkgOrbsFrameTest, ADoubleClickLeavesNoRowSelected)
{
    AddOrbit("701", "Ann", 10);
    frame_.PkgOrbsChanged(All());
    frame_.DoubleClickAt(RowPoint(frame_, 0));
    EXPECT_FALSE(frame_.GetRow(0).IsSelected());
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
}

TEST_F(PkgOrbsFrameTest, ReportsBeforeStartChangeNothing)
{
    // This frame is never started, so neither kind of report gives it rows or starts its timer.
    TPkgOrbsFrame stopped(nullptr);
    AddOrbit("701", "Ann", 10);
    stopped.PkgOrbsChanged(All());
    stopped.PkgOrbChanged(orbits_.front().get());
    EXPECT_EQ(stopped.GetRowCount(), 0);
    EXPECT_FALSE(stopped.IsDurationTimerActive());
}

}  // namespace

// A tab's pane is hidden and shown by its page control; its window can be hidden as a whole.
TEST_F(PkgOrbsFrameTest, TheTimerRunsOnlyWhileThePaneIsShownAndTimesAreRightTheMomentItShows)
{
    // The frame is a child of a window so that hiding either one can be tested. On show the times
    // are worked out again at once: 58 + 5 = 63 s reads "1:03", and after two more seconds 65 s
    // reads "1:05".
    QWidget window;
    frame_.setParent(&window);
    window.show();
    frame_.hide();
    AddOrbit("701", "Ann", 58);
    frame_.PkgOrbsChanged(All());
    EXPECT_FALSE(frame_.IsDurationTimerActive()) << "tab not shown";

    now_ += 5;
    frame_.show();
    EXPECT_TRUE(frame_.IsDurationTimerActive());
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:03");

    window.hide();
    EXPECT_FALSE(frame_.IsDurationTimerActive()) << "window hidden";
    now_ += 2;
    window.show();
    EXPECT_TRUE(frame_.IsDurationTimerActive());
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:05");

    frame_.hide();
    EXPECT_FALSE(frame_.IsDurationTimerActive());
    // The frame is detached before the local window is destroyed, because the window would
    // otherwise delete its children, and frame_ is a fixture member.
    frame_.setParent(nullptr);
}

// A pane filled before its window first shows and then put behind another tab.
TEST_F(PkgOrbsFrameTest, ThePaneHiddenBeforeItsWindowEverShowedStopsItsTimer)
{
    QWidget window;
    frame_.setParent(&window);
    AddOrbit("701", "Ann", 58);
    frame_.PkgOrbsChanged(All());
    // The window has never been shown, so the pane has never been hidden, and its timer runs.
    EXPECT_TRUE(frame_.IsDurationTimerActive()) << "a pane not yet on screen counts as shown";

    frame_.hide();
    EXPECT_FALSE(frame_.IsDurationTimerActive());
    now_ += 5;
    frame_.show();
    EXPECT_TRUE(frame_.IsDurationTimerActive());
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:03") << "the times are right the moment it shows";
    frame_.setParent(nullptr);
}

// Minimised, the window is still "visible" to Qt; its panes only hear of it by spontaneous events.
TEST_F(PkgOrbsFrameTest, TheTimerStopsWhileItsWindowIsMinimised)
{
    QWidget window;
    frame_.setParent(&window);
    window.show();
    // The test waits until the window is really on screen, so that minimising it sends real window
    // events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AddOrbit("701", "Ann", 58);
    frame_.PkgOrbsChanged(All());
    ASSERT_TRUE(frame_.IsDurationTimerActive());

    window.showMinimized();
    // qWaitFor runs the event loop until the minimise reaches the pane and its timer stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame_.IsDurationTimerActive(); }));
    now_ += 5;
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_.IsDurationTimerActive(); }));
    EXPECT_EQ(Row(0).GetCell(2).GetText(), "1:03") << "the times are right the moment it shows";
    frame_.setParent(nullptr);
}
