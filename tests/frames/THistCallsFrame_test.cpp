/*
 * Tests the call history pane fed by a HistCallsMaster model, with the fixture's frame registered
 * as one of the model's viewers. Populate, AddHistCall and DeleteHistCall on the model change the
 * rows the frame shows. The tests cover how the four column widths fit the frame and which sort
 * keys get stored, the direction picture, texts and hint of a missed call, and header clicks
 * choosing the order. They also check that the scroll position survives an insert, and how
 * selection, the commander's available commands and the popup follow clicks and removals.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/presentation/frames/HistCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/support/CaseNames.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Builds one stored call record. In these tests an outbound value of 0 shows the inbound picture
// and 1 the outbound picture.
HCStore::HCall Record(int id, const std::string& name, const std::string& number, int start, int duration, int outbound,
                      bool answered)
{
    HCStore::HCall record;
    record.id = id;
    record.name = name;
    record.number = number;
    record.start = start;
    record.duration = duration;
    record.outbound = static_cast<std::uint8_t>(outbound);
    record.answered = answered;
    return record;
}

class HistCallsFrameTest : public FrameTest {
protected:
    // The frame is started before it registers as a viewer, so the model's first update already
    // builds rows.
    HistCallsFrameTest()
    {
        frame_.resize(481, 240);
        frame_.Start();
        model_.AddViewer(&frame_);
    }
    // The viewer is removed before the members are destroyed, so the model never keeps a pointer
    // to the frame once it is gone.
    ~HistCallsFrameTest() override { model_.RemoveViewer(&frame_); }

    // The records are given out of time order: Alice is oldest, then Bob, then carol. Alice is a
    // missed inbound call, Bob is outbound, and carol's lower-case name tests case-blind sorting.
    void Populate()
    {
        model_.Populate({Record(1, "carol", "5551234", kStart + 20, 65, 0, true),
                         Record(2, "Alice", "123", kStart, 0, 0, false),
                         Record(3, "Bob", "4567", kStart + 10, 30, 1, true)});
    }
    // Reads the calls in displayed order, so the result reflects the current sort.
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (HistCall* call : Shown<HistCall>(frame_))
            names.push_back(call->GetName());
        return names;
    }
    HistCallsDispElem& Row(int index) { return static_cast<HistCallsDispElem&>(frame_.GetRow(index)); }

    // Base start time; every record's start is an offset from it.
    static constexpr int kStart = 1700000000;
    HistCallsMaster model_;
    THistCallsFrame frame_{nullptr};
};

TEST_F(HistCallsFrameTest, WithNoSettingsTheColumnsShareTheWidthAndTheOldestCallLeads)
{
    Populate();
    // The defaults add up to 26 + 130 + 130 + 195 = 481, exactly the frame's width, so nothing is
    // rescaled.
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{26, 130, 130, 195}));
    EXPECT_EQ(Stored("HistCallsHSSortIdx"), 3);
    // The default sort is column 3 with order 1, which puts the oldest call first.
    EXPECT_EQ(Stored("HistCallsHSSortOrder"), 1);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alice", "Bob", "carol"}));
    frame_.show();
    SaveArtefact(frame_, "histcalls_three");
}

TEST_F(HistCallsFrameTest, AMissedInboundCallShowsTheInboundPictureAndTheMissedText)
{
    Populate();
    HistCallsDispElem& missed = Row(0);
    const HistCall& call = *static_cast<HistCall*>(missed.GetElement());
    EXPECT_EQ(missed.GetCell(0).GetText(), "Alice");
    EXPECT_EQ(missed.GetCell(1).GetText(), "123");
    EXPECT_EQ(missed.GetCell(2).GetText().toStdString(), call.GetSummaryText());
    EXPECT_NE(missed.GetCell(2).GetText().indexOf(QStringLiteral("(Missed)")), -1);
    EXPECT_EQ(missed.GetDirImage().toImage(),
              THistCallDirImgVault().GetImage(THistCallDirImgVault::ImageID::Inbound).toImage());
    EXPECT_EQ(Row(1).GetDirImage().toImage(),
              THistCallDirImgVault().GetImage(THistCallDirImgVault::ImageID::Outbound).toImage());
    // The picture is centred in the 26-pixel first column as a 16-pixel image, so x = (26 - 16) /
    // 2 = 5, and it is centred in the row height the same way.
    EXPECT_EQ(missed.GetDirImagePosition(), QPoint((26 - 16) / 2, (frame_.GetRowHeight() - 16) / 2));
    EXPECT_EQ(missed.GetHint(),
              QString::fromStdString("Direction: In\nName: Alice\nNumber: 123\nTime: " + call.GetSummaryText()));
}

struct WidthCase {
    const char* what;
    int frameWidth;
    std::vector<int> widths;
};
// Gives each case a readable name in the test output.
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.what; }

class HistCallsWidthTest : public FrameTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(HistCallsWidthTest, TheFourColumnsTakeTheWholeWidth)
{
    THistCallsFrame frame(nullptr);
    frame.resize(GetParam().frameWidth, 240);
    frame.Start();
    EXPECT_EQ(frame.GetColumnWidths(), GetParam().widths) << GetParam().what;
    // Fitting changes only the displayed widths; the stored width stays at the user's value.
    EXPECT_EQ(Stored("HistCallsHSWidthTime"), 195) << "the user's width (the default), not the fitted one";
}

// At width 320 each default is scaled by 320/481 and rounded down: 26 becomes 17 and 130 becomes
// 86. The last column takes the rest: 320 - 17 - 86 - 86 = 131. At width 962 every width simply
// doubles.
INSTANTIATE_TEST_SUITE_P(Cases, HistCallsWidthTest,
                         ::testing::Values(WidthCase{"the defaults' own sum", 481, {26, 130, 130, 195}},
                                           WidthCase{"scaled down, the last takes the rest", 320, {17, 86, 86, 131}},
                                           WidthCase{"scaled up", 962, {52, 260, 260, 390}}));

struct SortCase {
    std::vector<int> clicks;
    std::vector<std::string> names;
};
void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << "clicks " << testnames::Joined(c.clicks) << ": " << testnames::Joined(c.names);
}

class HistCallsSortTest : public HistCallsFrameTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HistCallsSortTest, HeaderClicksChooseTheOrder)
{
    Populate();
    for (const int section : GetParam().clicks)
        ClickHeader(frame_, section);
    EXPECT_EQ(ShownNames(), GetParam().names);
}

// Clicking the time column, which is already the sort column, flips the order to newest first.
// Clicking a new column starts in ascending order, and a second click reverses it. When the
// direction column is reversed, the tied inbound calls keep their oldest-first order rather than
// flipping.
INSTANTIATE_TEST_SUITE_P(Cases, HistCallsSortTest,
                         ::testing::Values(SortCase{{3}, {"carol", "Bob", "Alice"}},     // newest first
                                           SortCase{{3, 1}, {"Alice", "Bob", "carol"}},  // then by name, ignoring case
                                           SortCase{{1, 1}, {"carol", "Bob", "Alice"}},
                                           SortCase{{2}, {"Alice", "Bob", "carol"}},  // shorter numbers first
                                           SortCase{{2, 2}, {"carol", "Bob", "Alice"}},
                                           SortCase{{0}, {"Alice", "carol", "Bob"}},  // inbound first, stable
                                           SortCase{{0, 0}, {"Bob", "Alice", "carol"}}));

TEST_F(HistCallsFrameTest, AStoredColumnOfNoSectionSortsNewestFirst)
{
    // Column 9 matches no header section, so the frame falls back to newest first.
    Store("HistCallsHSSortIdx", 9);
    THistCallsFrame frame(nullptr);
    frame.resize(481, 240);
    frame.Start();
    // This second frame is registered only around Populate and removed before it goes out of
    // scope.
    model_.AddViewer(&frame);
    Populate();
    model_.RemoveViewer(&frame);
    std::vector<std::string> names;
    for (HistCall* call : Shown<HistCall>(frame))
        names.push_back(call->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"carol", "Bob", "Alice"}));
}

TEST_F(HistCallsFrameTest, AnAddedCallTakesItsPlaceAndTheScrollPositionStays)
{
    std::vector<HCStore::HCall> records;
    for (int i = 0; i < 30; ++i)
        records.push_back(Record(i + 1, "n" + std::to_string(i), "1", kStart + i * 10, 5, 0, true));
    model_.Populate(records);
    frame_.show();
    frame_.verticalScrollBar()->setValue(40);
    // An offset of 55 falls between row 5 (50) and row 6 (60), so with the oldest first the new
    // call lands at row 6.
    model_.AddHistCall(Record(99, "middle", "2", kStart + 55, 5, 1, true));
    ASSERT_EQ(frame_.GetRowCount(), 31);
    EXPECT_EQ(static_cast<HistCall*>(frame_.GetRow(6).GetElement())->GetName(), "middle");
    EXPECT_EQ(frame_.verticalScrollBar()->value(), 40);
}

TEST_F(HistCallsFrameTest, ARemovedSelectedCallLeavesTheCommander)
{
    Populate();
    // A click on row 0 selects Alice, the oldest call, and the commander then offers dialling.
    frame_.ClickAt(RowPoint(frame_, 0));
    EXPECT_NE(commander_->GetAvailableCommands() & kCmdrDialNumber, 0u);
    // Removing the selected call drops it from the rows and withdraws every command it offered.
    model_.DeleteHistCall(2);  // Alice, the selected one
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Bob", "carol"}));
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
}

TEST_F(HistCallsFrameTest, AClickSelectsAndADoubleClickLeavesNothingSelected)
{
    Populate();
    // A double-click leaves neither a selection nor any commands behind, while a later single
    // click still selects.
    frame_.DoubleClickAt(RowPoint(frame_, 2));
    EXPECT_FALSE(frame_.GetRow(2).IsSelected());
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
    frame_.ClickAt(RowPoint(frame_, 1));
    EXPECT_TRUE(frame_.GetRow(1).IsSelected());
}

struct PopupCase {
    std::string number;
    std::vector<std::string> items;
};
void PrintTo(const PopupCase& c, std::ostream* out)
{
    *out << "number " << (c.number.empty() ? "none" : c.number) << ": " << testnames::Joined(c.items);
}

class HistCallsPopupTest : public HistCallsFrameTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(HistCallsPopupTest, DialIsOfferedForACallWithANumber)
{
    model_.Populate({Record(1, "Dan", GetParam().number, kStart, 5, 0, true)});
    // Opening the popup on a row also selects that row.
    frame_.PopupAt(RowPoint(frame_, 0), QPoint(10, 10));
    EXPECT_TRUE(frame_.GetRow(0).IsSelected());
    EXPECT_EQ(VisibleItems(frame_), GetParam().items);
}

// A call with an empty number offers no popup items at all.
INSTANTIATE_TEST_SUITE_P(Cases, HistCallsPopupTest,
                         ::testing::Values(PopupCase{"5550100", {"Dial"}}, PopupCase{"", {}}));

}  // namespace
