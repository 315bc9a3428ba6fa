// The lines pane offscreen: tile pictures and hints by line state, the order of the tiles, the
// grid with and without the scroll bar, the pressed look; and against the simulated phone, a tile
// that answers a ringing line and one that seizes an idle line.
#include "pc_clients/dorvane/presentation/frames/TLinesFrame.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"
#include "pc_clients/dorvane/presentation/frames/LinesDispElem.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/SimPhoneLink.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using ID = TLineStateImgVault::ImageID;

// Horizontal and vertical distances between tile origins: tiles start at 7, so the next column
// begins at 7 + 133 = 140 and the next row at 7 + 37 = 44.
constexpr int kPitchX = 133;
constexpr int kPitchY = 37;

// Looks up the text for a key in the display texts loaded at the time of the call.
QString Shipped(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

// Loads the display texts from the source tree for this object's lifetime and unloads them when it
// is destroyed. Hints and labels read these texts, so it must exist whenever a tile builds one.
class TextsEnv {
public:
    TextsEnv()
    {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        EXPECT_TRUE(DisplayText::Init(texts.c_str(), "current.lang", "current.subst"));
    }
    ~TextsEnv() { DisplayText::Fini(); }
};

// Per the hints checked below, text1 is the caller's number, text2 the caller's name and text3 the
// park extension.
OutsideLineBLF Blf(int state, std::string number = {}, std::string name = {}, std::string third = {})
{
    OutsideLineBLF record;
    record.state = state;
    record.text1 = std::move(number);
    record.text2 = std::move(name);
    record.text3 = std::move(third);
    return record;
}

TEST(LinesDispElem, PictureByDisplayState)
{
    ScopedDataHome home;
    struct Case {
        int state;
        ID normal;
        ID pressed;
    };
    const Case cases[] = {
        {0, ID::Idle, ID::IdlePressed},
        {1, ID::InUse, ID::InUsePressed},
        {2, ID::Ringing, ID::RingingPressed},
        {7, ID::Idle, ID::Idle},
    };
    for (const Case& c : cases) {
        // State 7 is not a known state and falls back to the idle picture, even when pressed.
        EXPECT_EQ(LinesDispElem::getPresentationStateImage(c.state, false), c.normal) << c.state;
        EXPECT_EQ(LinesDispElem::getPresentationStateImage(c.state, true), c.pressed) << c.state;
    }
    // Each of the two lookups for state 7 logs one error, giving two lines in total.
    EXPECT_EQ(CountLogged(home.DataDir(), "OutsideLine", "Error",
                          "LinesDispElem::getPresentationStateImage() unrecognized PresentationCallState 7\n"),
              2);
}

TEST(TLinesFrameGrid, ColumnsAndScrollBar)
{
    struct Case {
        const char* name;
        int lines, width, height;
        int columns, fullRows, extra;
        bool scrolls;
    };
    // Tiles fill full rows across every column, and the extra tiles go one each to the first
    // columns. For example, 5 tiles in 2 columns are 2 full rows plus 1 extra, and 3 tiles with
    // room for 4 columns are 0 full rows plus 3 extra.
    const Case cases[] = {
        {"5 lines in 2 columns", 5, 7 + 2 * kPitchX, 500, 2, 2, 1, false},
        {"3 lines in room for 4", 3, 7 + 4 * kPitchX, 500, 4, 0, 3, false},
        {"no lines", 0, 320, 240, 2, 0, 0, false},
        {"narrower than one column", 4, 50, 500, 1, 4, 0, false},
        // Just room for 3 columns, but 7 tiles need 3 rows (118 pixels) in a pane 100 high: the
        // scroll bar takes the width of the third column.
        {"scroll bar costs a column", 7, 7 + 3 * kPitchX, 100, 2, 3, 1, true},
        {"scroll bar in a roomy pane", 7, 7 + 3 * kPitchX + 20, 100, 3, 2, 1, true},
    };
    for (const Case& c : cases) {
        const TLinesFrame::Grid grid = TLinesFrame::computeGrid(c.lines, c.width, c.height, 15, kPitchX, kPitchY);
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(grid.fullRows, c.fullRows) << c.name;
        EXPECT_EQ(grid.extra, c.extra) << c.name;
        EXPECT_EQ(grid.scrolls, c.scrolls) << c.name;
    }
    // Down the columns first: 5 tiles in 2 columns are 3 and 2.
    const TLinesFrame::Grid grid = TLinesFrame::computeGrid(5, 7 + 2 * kPitchX, 500, 15, kPitchX, kPitchY);
    const std::vector<QPoint> expected = {{7, 7}, {7, 44}, {7, 81}, {140, 7}, {140, 44}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TLinesFrame::tilePlace(grid, i, kPitchX, kPitchY), expected[static_cast<std::size_t>(i)]) << i;
    }
}

class LinesFrameTest : public ::testing::Test {
protected:
    LinesFrameTest()
    {
        // The IDs are the names prefixed with "L". The mix of "main", "Main" and "Main 2" checks
        // how the tiles order names that differ only in case or suffix.
        for (const char* name : {"main", "Main", "Main 2", "Back", "Fax"}) {
            lines_.push_back(std::make_unique<OutsideLine>(std::string("L") + name, name, false));
        }
        frame_.resize(7 + 2 * kPitchX, 300);
        frame_.show();
        // Waits until the window is really exposed, so the mouse tests below reach a visible
        // widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    }
    std::vector<OutsideLine*> Lines()
    {
        std::vector<OutsideLine*> lines;
        for (auto& line : lines_)
            lines.push_back(line.get());
        return lines;
    }
    std::vector<std::string> TileNames()
    {
        std::vector<std::string> names;
        for (const LinesDispElem* tile : frame_.Tiles())
            names.push_back(tile->GetLabel().toStdString());
        return names;
    }

    // Declared before frame_, so the data home and the texts outlive the frame and its tiles.
    ScopedDataHome home_;
    TextsEnv texts_;
    std::vector<std::unique_ptr<OutsideLine>> lines_;
    TLinesFrame frame_{nullptr};
};

TEST_F(LinesFrameTest, TilesSortedByNameOnlyWhileStarted)
{
    frame_.LinesChanged(Lines());
    // A frame that has not been started ignores line lists.
    EXPECT_TRUE(frame_.Tiles().empty()) << "not started";
    frame_.Start();
    frame_.LinesChanged(Lines());
    // The sorted order puts lower-case "main" after "Main 2".
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"Back", "Fax", "Main", "Main 2", "main"}));
    // The fourth tile, "Main 2", is the first tile of the second column.
    EXPECT_EQ(frame_.Tiles()[3]->pos(), QPoint(140, 7));

    // lines_[1] is "Main", which sorts to the third tile, index 2.
    lines_[1]->UpdateBLF(Blf(1, "5551234", "Bob", "301"));
    frame_.LineChanged(lines_[1].get());
    const LinesDispElem* main = frame_.Tiles()[2];
    EXPECT_EQ(main->GetHint(), Shipped("LINES_State_Hint") + ": " + Shipped("LINES_Ringing") + "\n" +
                                   Shipped("LINES_Name_Hint") + ": Main\n" + Shipped("LINES_CID_Hint") +
                                   ": Bob (5551234)\n" + Shipped("LINES_ParkExt_Hint") + ": 301");
    // lines_[0] is the lower-case "main", which sorts last. With no caller texts, its hint has no
    // caller ID line and no park line.
    lines_[0]->UpdateBLF(Blf(2));
    frame_.LineChanged(lines_[0].get());
    EXPECT_EQ(frame_.Tiles()[4]->GetHint(), Shipped("LINES_State_Hint") + ": " + Shipped("LINES_InUse") + "\n" +
                                                Shipped("LINES_Name_Hint") + ": main");
    EXPECT_FALSE(SaveArtefact(frame_, QStringLiteral("lines_frame")).isEmpty());

    // Stop removes every tile.
    frame_.Stop();
    EXPECT_TRUE(frame_.Tiles().empty());
    frame_.LineChanged(lines_[0].get());  // ignored, nothing to reach
}

TEST_F(LinesFrameTest, EmptyAndScrollingPanes)
{
    frame_.Start();
    frame_.LinesChanged({});
    EXPECT_TRUE(frame_.Tiles().empty());
    ASSERT_NE(frame_.widget(), nullptr);
    // With no lines, the inner widget still fills the whole pane.
    EXPECT_EQ(frame_.widget()->size(), frame_.size()) << "an empty grey pane";

    // Five tiles in a pane two rows high: the scroll bar comes and costs the second column.
    frame_.resize(7 + 2 * kPitchX, 2 * kPitchY);
    frame_.LinesChanged(Lines());
    EXPECT_EQ(frame_.Tiles()[1]->pos(), QPoint(7, 44));
    // One column of five tiles: tile 4 sits at y = 7 + 4 × 37 = 155.
    EXPECT_EQ(frame_.Tiles()[4]->pos(), QPoint(7, 7 + 4 * kPitchY));
    // The inner widget is as tall as the five tiles plus the top margin: 5 × 37 + 7 = 192.
    EXPECT_EQ(frame_.widget()->height(), 5 * kPitchY + 7);
}

TEST_F(LinesFrameTest, PressedLookOnlyWhenTheLineCanAct)
{
    frame_.Start();
    lines_[3]->UpdateBLF(Blf(2));  // "Back" in use elsewhere: nothing to do on it
    frame_.LinesChanged(Lines());
    // "Back" and "Fax" sort to the first two tiles.
    LinesDispElem* back = frame_.Tiles()[0];
    LinesDispElem* fax = frame_.Tiles()[1];
    // A line in use elsewhere gets no pressed look. Releasing on it tries the default action,
    // which fails and logs one error.
    QTest::mousePress(back, Qt::LeftButton);
    EXPECT_FALSE(back->IsPressed());
    QTest::mouseRelease(back, Qt::LeftButton);
    EXPECT_EQ(CountLogged(home_.DataDir(), "OutsideLine", "Error",
                          "PerformDefaultAction line[LBack] FAILED -- cannot perform default action\n"),
              1);

    // A right press never shows the pressed look; a left press on an idle line does.
    QTest::mousePress(fax, Qt::RightButton);
    EXPECT_FALSE(fax->IsPressed());
    QTest::mousePress(fax, Qt::LeftButton);
    EXPECT_TRUE(fax->IsPressed());
    EXPECT_FALSE(SaveArtefact(frame_, QStringLiteral("lines_frame_pressed")).isEmpty());
}

// Against the simulated phone.
class LinesFrameSimTest : public ::testing::Test {
protected:
    // Declared before texts_, so the simulated phone link is set up first and torn down last.
    SimPhoneLink phone_;
    TextsEnv texts_;
};

TEST_F(LinesFrameSimTest, TileAnswersARingingLineAndSeizesAnIdleOne)
{
    phone_.Authenticate();
    OutsideLine ringing("line1", "Ringing Line", false);
    OutsideLine idle("line2", "Idle Line", false);
    ringing.UpdateBLF(Blf(1, "5551234", "Caller"));
    TLinesFrame frame(nullptr);
    frame.resize(320, 240);
    frame.show();
    frame.Start();
    // The tiles sort by name, so "Idle Line" becomes tile 0 and "Ringing Line" tile 1.
    frame.LinesChanged({&ringing, &idle});
    ASSERT_EQ(frame.Tiles().size(), 2u);
    LinesDispElem* idleTile = frame.Tiles()[0];
    LinesDispElem* ringingTile = frame.Tiles()[1];
    ASSERT_TRUE(ringingTile->ShowsLine(&ringing));

    // Only frames the phone receives after this moment count for the wait below.
    auto since = std::chrono::steady_clock::now();
    QTest::mouseClick(ringingTile, Qt::LeftButton);
    auto answer = phone_.WaitForFrame(dvsim::phonecmd::kAnswerLine, since);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Text(dvsim::phonetag::kAppearance), "line1");

    since = std::chrono::steady_clock::now();
    QTest::mouseClick(idleTile, Qt::LeftButton);
    auto seize = phone_.WaitForFrame(dvsim::phonecmd::kSeizeLine, since);
    ASSERT_TRUE(seize);
    EXPECT_EQ(seize->Text(dvsim::phonetag::kAppearance), "line2");
    // The click on the idle tile seized the line and sent no answer command.
    EXPECT_EQ(phone_.Received(dvsim::phonecmd::kAnswerLine, since), 0u);
}

}  // namespace
