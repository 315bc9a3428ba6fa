/*
 * Tests the auto-attendant pane with three attendants handed in out of order. It checks their
 * rows, cells and hints, a shortened caption, the order chosen by header clicks, the popup's
 * single item, which drops the rows take, and the column widths stored in the settings.
 */
#include <gtest/gtest.h>

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/presentation/frames/AutoAttsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/support/CaseNames.h"
#include "tests/support_qt/Artefacts.h"

namespace {

class AutoAttsFrameTest : public FrameTest {
protected:
    AutoAttsFrameTest()
    {
        // The numbers "20", "100" and "3" sort differently as text and as numbers, so the sort
        // cases can tell the two apart.
        attendants_.push_back(std::make_unique<AutoAtt>("main menu", "20"));
        attendants_.push_back(std::make_unique<AutoAtt>("After Hours", "100"));
        attendants_.push_back(std::make_unique<AutoAtt>("Billing", "3"));
        frame_.resize(320, 200);
        frame_.Start();
    }
    std::vector<AutoAtt*> All() const
    {
        std::vector<AutoAtt*> all;
        for (const auto& attendant : attendants_)
            all.push_back(attendant.get());
        return all;
    }
    std::vector<std::string> ShownNumbers()
    {
        std::vector<std::string> numbers;
        for (AutoAtt* attendant : Shown<AutoAtt>(frame_))
            numbers.push_back(attendant->GetNumber());
        return numbers;
    }

    std::vector<std::unique_ptr<AutoAtt>> attendants_;
    TAutoAttsFrame frame_{nullptr};
};

TEST_F(AutoAttsFrameTest, ListsEveryAttendantWithNumberAndName)
{
    frame_.AutoAttsChanged(All());
    // The first row is "100", which comes first as text.
    ASSERT_EQ(frame_.GetRowCount(), 3);
    auto& row = static_cast<AutoAttsDispElem&>(frame_.GetRow(0));
    EXPECT_EQ(row.GetCell(0).GetText(), "100");
    EXPECT_EQ(row.GetCell(1).GetText(), "After Hours");
    EXPECT_EQ(row.GetHint(), "Number: 100\nName: After Hours");
    // The default widths add up to 320, the frame's width.
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{40, 150, 130}));
    frame_.show();
    SaveArtefact(frame_, "autoatts_three");
}

TEST_F(AutoAttsFrameTest, ACaptionTooLongForItsColumnEndsInAShorteningMark)
{
    frame_.AutoAttsChanged(All());
    frame_.show();
    QWidget* header = frame_.GetHeader().GetPaintBox();
    const QImage image = header->grab().toImage();
    // "Number" does not fit the 40-pixel column: the caption ends in "...", whose dots sit on the
    // base line, not in a cut letter that reaches the caption's right edge at full height.
    const int captionRight = frame_.GetColumnWidths()[0] - 1 - 4;
    const int captionTop = 2;
    const int upperHalf = header->height() / 2;
    for (int x = captionRight - 2; x <= captionRight; ++x) {
        for (int y = captionTop; y < upperHalf; ++y)
            EXPECT_GT(qGray(image.pixel(x, y)), 128) << "x " << x << " y " << y;
    }
}

TEST_F(AutoAttsFrameTest, AnEmptyConfigurationShowsNoRows)
{
    frame_.AutoAttsChanged({});
    EXPECT_EQ(frame_.GetRowCount(), 0);
}

struct SortCase {
    std::vector<int> clicks;
    std::vector<std::string> numbers;
};
void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << "clicks " << testnames::Joined(c.clicks) << ": " << testnames::Joined(c.numbers);
}

class AutoAttsSortTest : public AutoAttsFrameTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(AutoAttsSortTest, HeaderClicksChooseTheOrder)
{
    frame_.AutoAttsChanged(All());
    for (const int section : GetParam().clicks)
        ClickHeader(frame_, section);
    EXPECT_EQ(ShownNumbers(), GetParam().numbers);
}

// With no clicks the order is text order. A click on section 1 sorts the names without regard to
// case, giving After Hours, Billing, main menu, and a second click reverses it. Section 2 leaves
// the order unchanged after one click or two.
INSTANTIATE_TEST_SUITE_P(Cases, AutoAttsSortTest,
                         ::testing::Values(SortCase{{}, {"100", "20", "3"}},  // numbers as text
                                           SortCase{{0}, {"3", "20", "100"}},
                                           SortCase{{1}, {"100", "3", "20"}},  // names ignore case
                                           SortCase{{1, 1}, {"20", "3", "100"}}, SortCase{{2}, {"100", "20", "3"}},
                                           SortCase{{2, 2}, {"100", "20", "3"}}));

TEST_F(AutoAttsFrameTest, ThePopupOffersDial)
{
    frame_.AutoAttsChanged(All());
    // The popup also selects the row it opens on.
    frame_.PopupAt(RowPoint(frame_, 1), QPoint(10, 10));
    EXPECT_TRUE(frame_.GetRow(1).IsSelected());
    EXPECT_EQ(VisibleItems(frame_), std::vector<std::string>{"Dial"});
}

TEST_F(AutoAttsFrameTest, RowsTakeOnlyACallDraggedInThisProgram)
{
    frame_.AutoAttsChanged(All());
    QObject source;
    const std::unique_ptr<QDrag> ours(MyCallsDragObj::Create(&source, 0x10000001));
    // Data of the same MIME type that was not built by MyCallsDragObj::Create is refused.
    QMimeData other;
    other.setData(QString::fromLatin1(MyCallsDragObj::kMimeType), "0123:4711");
    EXPECT_TRUE(frame_.CanDropAt(RowPoint(frame_, 0), &source, ours->mimeData()));
    EXPECT_FALSE(frame_.CanDropAt(RowPoint(frame_, 0), &source, &other));
    // A drop hands the attendant over for the transfer without selecting its row.
    EXPECT_TRUE(frame_.DropAt(RowPoint(frame_, 0), &source, ours->mimeData()));
    EXPECT_FALSE(frame_.GetRow(0).IsSelected());
}

TEST_F(AutoAttsFrameTest, EitherMissingWidthKeyGivesTheDefaults)
{
    // The fixture's frame has written both keys: one goes.
    Store("AutoAttsHSWidthExt", 70);
    // The width key for the extension is set to 70, but with the description key gone both columns
    // fall back to the defaults and both keys are written again.
    AppKeyValStore().Remove("AutoAttsHSWidthDesc");
    TAutoAttsFrame frame(nullptr);
    frame.resize(320, 200);
    frame.Start();
    EXPECT_EQ(frame.GetColumnWidths(), (std::vector<int>{40, 150, 130}));
    EXPECT_EQ(Stored("AutoAttsHSWidthExt"), 40);
    EXPECT_EQ(Stored("AutoAttsHSWidthDesc"), 150);
}

}  // namespace
