// The extensions pane: its snaking layout, row colours, pictures and hints, header sorting and
// widths in config.ini, selection through the phone commander, double click, popup items and drop
// acceptance, and the relisting that may come at any moment (a busy-lamp update).
#include <gtest/gtest.h>

#include <QDrag>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using Strings = std::vector<std::string>;

// The header hit-tests on pointer moves, as the pointer comes to a caption before a click.
void ClickHeader(QWidget* header, QPoint at)
{
    // Two moves, the first one pixel to the right, make the pointer arrive at the caption by a
    // change of position wherever it was before, so the header's hit-test has run before the
    // press.
    QTest::mouseMove(header, QPoint(at.x() + 1, at.y()));
    QTest::mouseMove(header, at);
    QTest::mouseClick(header, Qt::LeftButton, {}, at);
}

// Fixture over FramesTest: list_ holds the elements handed to each frame, and since the frames are
// locals of the test bodies they are destroyed before the fixture and its list_.
class PhoneExtsFrameTest : public FramesTest {
protected:
    // A started frame of the size, showing the list.
    std::unique_ptr<TPhoneExtsFrame> StartedFrame(int width, int height, const std::vector<PhoneExt*>& elements)
    {
        // No parent: the returned unique_ptr alone owns the frame.
        auto frame = std::make_unique<TPhoneExtsFrame>(nullptr);
        frame->resize(width, height);
        // Start has to come before the list: a PhoneExtsChanged on an unstarted frame shows no
        // rows, as AListChangeBeforeStartOrAfterStopShowsNothing checks.
        frame->Start();
        frame->PhoneExtsChanged(elements);
        return frame;
    }

    // Seven extensions 201 to 207, named in reverse order.
    std::vector<PhoneExt*> Seven()
    {
        // The names run opposite to the extensions, so a sort by name lists 207 first and a sort
        // by extension lists 201 first; the header tests tell the two sorts apart by that.
        const char* names[] = {"Gus", "Fay", "Eli", "Dana", "Cy", "Bob", "Ann"};
        // Seven appends to list_ instead of replacing it, so tests call it on an empty list or
        // right after list_.Clear() to get exactly seven.
        for (int i = 0; i < 7; ++i)
            list_.AddExtension(std::to_string(201 + i), names[i]);
        return list_.Pointers();
    }

    QColor PixelOfRow(TPhoneExtsFrame& frame, int index)
    {
        // grab renders the frame into a pixmap, so the colour read is what the frame paints, not a
        // stored property.
        const QImage image = frame.grab().toImage();
        const QRect rect = frame.GetRow(index).GetRect();
        // The sample lies inside the row, two pixels in from its left edge and one above its
        // bottom, clear of the horizontal grid line just below the row and the vertical one just
        // right of it.
        return image.pixelColor(rect.left() + 2, rect.bottom() - 1);
    }

    // Indexes come out in row order, so comparing with a vector such as {5} checks both which row
    // is selected and that no other row is.
    std::vector<int> SelectedRows(TPhoneExtsFrame& frame)
    {
        std::vector<int> selected;
        for (int i = 0; i < frame.GetRowCount(); ++i)
            if (frame.GetRow(i).IsSelected())
                selected.push_back(i);
        return selected;
    }

    ExtensionList list_;
};

// The expected counts follow the pitch of 148 pixels, 147 of column and one of grid line: 400
// holds two pitches, so 7 rows split 4 and 3, and 600 holds four (592), splitting 2, 2, 2, 1.
TEST_F(PhoneExtsFrameTest, RowsSnakeThroughTheColumnsThatTheWidthHolds)
{
    struct Case {
        int width;
        std::vector<int> rowsPerColumn;
        std::vector<int> extraHeaderLefts;
    };
    const Case cases[] = {
        {140, {7}, {}},
        {400, {4, 3}, {147}},
        {600, {2, 2, 2, 1}, {147, 295, 443}},
    };
    const std::vector<PhoneExt*> elements = Seven();
    for (const Case& c : cases) {
        auto frame = StartedFrame(c.width, 300, elements);
        EXPECT_EQ(frame->GetHeader().GetWidth(), 147) << c.width;
        EXPECT_EQ(frame->GetPlan().usedColumns, static_cast<int>(c.rowsPerColumn.size())) << c.width;
        int index = 0;
        for (std::size_t column = 0; column < c.rowsPerColumn.size(); ++column) {
            for (int row = 0; row < c.rowsPerColumn[column]; ++row, ++index) {
                // Rows start below the 17-pixel header and step by the row height plus one
                // grid-line pixel; columns step by 148.
                EXPECT_EQ(frame->GetRow(index).GetRect(),
                          QRect(148 * static_cast<int>(column), 17 + row * (frame->GetRowHeight() + 1), 147,
                                frame->GetRowHeight()))
                    << c.width << " row " << index;
            }
        }
        // Each used column after the first has one extra header, starting at 148 * k - 1, the x of
        // the vertical grid line right of column k - 1: 147, 295 and 443.
        std::vector<int> lefts;
        for (const auto& hdr : frame->GetExtraHeaders())
            lefts.push_back(hdr->GetLeft());
        EXPECT_EQ(lefts, c.extraHeaderLefts) << c.width;
        // Sorted by extension, ascending: the list reads down the columns.
        EXPECT_EQ(ShownExtensions(*frame), (Strings{"201", "202", "203", "204", "205", "206", "207"}));
        // Each width leaves its own image, named by the width.
        SaveArtefact(*frame, QString("phone_exts_snaking_%1").arg(c.width));
    }
}

TEST_F(PhoneExtsFrameTest, SevenRowsThatDoNotFitTheHeightArePlannedForTheWidthLessTheScrollBar)
{
    // 300 pixels hold two columns, but then the longest column of 4 rows needs more than 80.
    auto frame = StartedFrame(300, 80, Seven());
    // The plan is made for the width less the scroll bar, which leaves room for one column only,
    // and one column brings no extra header.
    EXPECT_EQ(frame->GetPlan().usedColumns, 1);
    EXPECT_TRUE(frame->GetExtraHeaders().empty());
}

TEST_F(PhoneExtsFrameTest, RowColoursPicturesAndHintsFollowTheElement)
{
    struct Case {
        const char* what;
        PhoneExt* element;
        QColor colour;
        int icon;
        std::string hint;
    };
    // AddExtension's third argument is a presence id: Ann has one and a presence text, so her hint
    // ends with that text; the speed dial has none and so no Presence line.
    PhoneExt* plain = list_.AddExtension("201", "Ann", "ann");
    plain->SetPresence("In a meeting");
    // Handsets carry a State line and icon 1, extensions icon 0; in these cases a fourth argument
    // of 1 reads as Ringing and 2 as In use, the fifth (do not disturb) outranks ringing in colour
    // and State, and the sixth (hot desk) keeps the idle colour but shows icon 2.
    PhoneExt* idle = list_.AddHandset(11, "202", "Bob");
    PhoneExt* ringing = list_.AddHandset(12, "203", "Cy", 1);
    // Dana's presence id without any presence text gives Presence: Unknown.
    PhoneExt* inUse = list_.AddHandset(13, "204", "Dana", 2, false, false, "dana");
    PhoneExt* dnd = list_.AddHandset(14, "205", "Eli", 1, true);
    PhoneExt* hotDesk = list_.AddHandset(15, "206", "Fay", 0, false, true);
    PhoneExt* speedDial = list_.AddExtension("5551234", "Pizza");
    const Case cases[] = {
        {"extension", plain, look::ListRow(), 0, "Extension: 201\nName: Ann\nPresence: In a meeting"},
        {"idle handset", idle, look::ListRow(), 1, "State: Idle\nExtension: 202\nName: Bob"},
        {"ringing", ringing, look::ExtensionRinging(), 1, "State: Ringing\nExtension: 203\nName: Cy"},
        {"in use, presence unknown", inUse, look::ExtensionInUse(), 1,
         "State: In use\nExtension: 204\nName: Dana\nPresence: Unknown"},
        {"ringing with do not disturb", dnd, look::ExtensionDoNotDisturb(), 1,
         "State: Do not disturb\nExtension: 205\nName: Eli"},
        {"hot desk", hotDesk, look::ListRow(), 2, "State: Idle\nExtension: 206\nName: Fay"},
        {"speed dial", speedDial, look::ListRow(), 0, "Extension: 5551234\nName: Pizza"},
    };
    // At 450 wide the seven rows spread over three columns, so the pixel checks run in more than
    // one column.
    auto frame = StartedFrame(450, 300, list_.Pointers());
    frame->show();
    SaveArtefact(*frame, "phone_exts_row_colours");
    for (const Case& c : cases) {
        // The static_cast relies on this frame's rows being PhoneExtsDispElem; the index is then
        // found by identity, since the sort, not the order of the Add calls, decides where each
        // element is shown.
        PhoneExtsDispElem& row = static_cast<PhoneExtsDispElem&>(*frame->RowOf(c.element));
        int index = 0;
        while (&frame->GetRow(index) != &row)
            ++index;
        EXPECT_EQ(PixelOfRow(*frame, index), c.colour) << c.what;
        EXPECT_EQ(row.GetShownIcon(), c.icon) << c.what;
        EXPECT_EQ(row.GetHint().toStdString(), c.hint) << c.what;
        // HintAt at the row's centre must give the same text as the row itself, so the frame's
        // hit-test and the row agree.
        EXPECT_EQ(frame->HintAt(row.GetRect().center()).toStdString(), c.hint) << c.what;
    }
}

TEST_F(PhoneExtsFrameTest, APresenceLineStartsANewLineEvenAsTheFirstLine)
{
    PhoneExt* nameless = list_.AddExtension("", "", "zed");
    auto frame = StartedFrame(300, 300, list_.Pointers());
    // With an empty extension and name only the presence line is left, and it still begins with
    // its newline, so the hint starts with a line break.
    EXPECT_EQ(frame->RowOf(nameless)->GetHint().toStdString(), "\nPresence: Unknown");
}

TEST_F(PhoneExtsFrameTest, AnElementChangeRepaintsItsRowButANewNameAloneWaitsForTheNextList)
{
    PhoneExt* handset = list_.AddHandset(11, "202", "Bob");
    auto frame = StartedFrame(300, 300, list_.Pointers());
    // Both changes are made on the element itself; the frame learns of them only through the two
    // calls below.
    handset->SetName("Robert");
    handset->UpdateBLF(11, 202, 2, false);
    // PhoneExtChanged repaints the colour from the element's current state (11 matches the
    // handset, 2 is in use) but leaves the cell texts as set at the last listing.
    frame->PhoneExtChanged(handset);
    EXPECT_EQ(Row(*frame, 0).GetNameCell().GetText(), "Bob");
    EXPECT_EQ(Row(*frame, 0).GetColour(), look::ExtensionInUse());
    // A full listing sets every cell of each row it uses, so the new name shows.
    frame->PhoneExtsChanged(list_.Pointers());
    EXPECT_EQ(Row(*frame, 0).GetNameCell().GetText(), "Robert") << "a pooled row sets every cell";
}

TEST_F(PhoneExtsFrameTest, AfterARelistAChangeFindsTheRowNowShowingItsElement)
{
    // Gus is the only handset and has the lowest extension, so by extension he is row 0 and by
    // name, after the other six, row 6.
    PhoneExt* gus = list_.AddHandset(11, "201", "Gus");
    int number = 202;
    for (const char* name : {"Fay", "Eli", "Dana", "Cy", "Bob", "Ann"})
        list_.AddExtension(std::to_string(number++), name);
    const std::vector<PhoneExt*> elements = list_.Pointers();  // by extension: 201 Gus first
    auto frame = StartedFrame(600, 300, elements);
    frame->show();
    ASSERT_EQ(frame->RowOf(gus), &frame->GetRow(0));

    // Sorted by name now: Gus goes last, and the row at the top shows Ann.
    ClickHeader(frame->GetHeader().GetPaintBox(), QPoint(80, 8));
    ASSERT_EQ(frame->RowOf(gus), &frame->GetRow(6));
    // RowOf follows the element, so the colour change lands on row 6 and not on row 0, where Gus
    // was before the sort.
    gus->UpdateBLF(11, 201, 2, false);
    frame->PhoneExtChanged(gus);
    EXPECT_EQ(Row(*frame, 6).GetColour(), look::ExtensionInUse());
    EXPECT_NE(Row(*frame, 0).GetColour(), look::ExtensionInUse());

    // Listed no more: no row shows it, and its change touches none.
    frame->PhoneExtsChanged({elements.begin() + 1, elements.end()});
    // elements.begin() + 1 drops Gus, first in extension order.
    EXPECT_EQ(frame->RowOf(gus), nullptr);
    // A change for an element that is no longer listed neither adds a row nor touches one.
    frame->PhoneExtChanged(gus);
    EXPECT_EQ(frame->GetRowCount(), 6);
}

TEST_F(PhoneExtsFrameTest, AListChangeBeforeStartOrAfterStopShowsNothing)
{
    const std::vector<PhoneExt*> elements = Seven();
    // Never started yet: the list given before Start is dropped, not kept for later.
    TPhoneExtsFrame frame(nullptr);
    frame.resize(400, 300);
    frame.PhoneExtsChanged(elements);
    EXPECT_EQ(frame.GetRowCount(), 0);
    frame.Start();
    frame.PhoneExtsChanged(elements);
    EXPECT_EQ(frame.GetRowCount(), 7);
    // Stop empties the rows, and after it both kinds of change are ignored.
    frame.Stop();
    EXPECT_EQ(frame.GetRowCount(), 0);
    frame.PhoneExtsChanged(elements);
    frame.PhoneExtChanged(elements[0]);
    EXPECT_EQ(frame.GetRowCount(), 0);
    EXPECT_TRUE(frame.GetExtraHeaders().empty());
}

TEST_F(PhoneExtsFrameTest, HeaderClicksToggleTheSortAndStoreItsKeys)
{
    // A sort order of 7 is neither 1 nor 2; the frame treats it as descending, so the list opens
    // with 207.
    StoreSettings("PhoneExtsHSSortIdx: 0\nPhoneExtsHSSortOrder: 7\n");
    auto frame = StartedFrame(600, 300, Seven());
    frame->show();
    QWidget* header = frame->GetHeader().GetPaintBox();
    const QPoint extCaption(20, 8);
    const QPoint nameCaption(80, 8);
    struct Step {
        QPoint at;
        int column;
        int order;
        Strings extensions;
    };
    // A click on the sorted column toggles between ascending (1) and descending (2), and a first
    // click on another column starts ascending; by name ascending means Ann to Gus, hence 207 to
    // 201.
    const Step steps[] = {
        {extCaption, 0, 1, {"201", "202", "203", "204", "205", "206", "207"}},  // 7 counts as not ascending
        {extCaption, 0, 2, {"207", "206", "205", "204", "203", "202", "201"}},
        {extCaption, 0, 1, {"201", "202", "203", "204", "205", "206", "207"}},
        {nameCaption, 1, 1, {"207", "206", "205", "204", "203", "202", "201"}},  // Ann ... Gus
        {nameCaption, 1, 2, {"201", "202", "203", "204", "205", "206", "207"}},
    };
    EXPECT_EQ(ShownExtensions(*frame).front(), "207") << "an order of 7 sorts descending";
    // Every click also writes both keys, checked against the saved settings after each step.
    for (const Step& step : steps) {
        ClickHeader(header, step.at);
        EXPECT_EQ(frame->GetSortColumn(), step.column);
        EXPECT_EQ(frame->GetSortOrder(), step.order);
        EXPECT_EQ(ShownExtensions(*frame), step.extensions) << step.column << "/" << step.order;
        EXPECT_TRUE(SavedSetting("PhoneExtsHSSortIdx", step.column)) << SavedSettings();
        EXPECT_TRUE(SavedSetting("PhoneExtsHSSortOrder", step.order)) << SavedSettings();
    }
    SaveArtefact(*frame, "phone_exts_sorted_by_name_descending");

    // The further headers neither sort nor size.
    ASSERT_FALSE(frame->GetExtraHeaders().empty());
    // At 600 wide there are three extra headers; a click on the first at the caption's place
    // leaves the sort as the last step set it, column 1 descending.
    ClickHeader(frame->GetExtraHeaders().front()->GetPaintBox(), QPoint(20, 8));
    EXPECT_EQ(frame->GetSortColumn(), 1);
    EXPECT_EQ(frame->GetSortOrder(), 2);
}

TEST_F(PhoneExtsFrameTest, MissingSortKeysAreWrittenWithTheirDefaults)
{
    // Only constructed: the sort keys are read and the defaults 0 and 1 written back without any
    // Start.
    TPhoneExtsFrame frame(nullptr);
    EXPECT_EQ(frame.GetSortColumn(), 0);
    EXPECT_EQ(frame.GetSortOrder(), 1);
    EXPECT_TRUE(SavedSetting("PhoneExtsHSSortIdx", 0)) << SavedSettings();
    EXPECT_TRUE(SavedSetting("PhoneExtsHSSortOrder", 1)) << SavedSettings();
}

TEST_F(PhoneExtsFrameTest, StoredWidthsAreUsedOnlyWhenAllAreThereAndNeverBelowTheMinimum)
{
    struct Case {
        const char* what;
        std::string stored;
        std::vector<int> widths;
    };
    // The defaults 40 and 107 sum to 147, the column width seen in the layout tests; a single
    // stored key is not enough, and values under the minimum are raised to 5.
    const Case cases[] = {
        {"both", "PhoneExtsHSWidthExt: 60\nPhoneExtsHSWidthDesc: 90\n", {60, 90}},
        {"one only", "PhoneExtsHSWidthExt: 60\n", {40, 107}},
        {"none", "", {40, 107}},
        {"zero and negative", "PhoneExtsHSWidthExt: 0\nPhoneExtsHSWidthDesc: -30\n", {5, 5}},
    };
    for (const Case& c : cases) {
        // settings_ outlives the cases, so both keys are removed before each case stores its own.
        settings_.Remove("PhoneExtsHSWidthExt");
        settings_.Remove("PhoneExtsHSWidthDesc");
        StoreSettings(c.stored);
        // An empty list suffices, since the widths come from the settings whether there are rows
        // or not.
        auto frame = StartedFrame(400, 300, {});
        EXPECT_EQ(frame->GetColumnWidths(), c.widths) << c.what;
        // Whatever was used, defaults and raised minimums included, is written back.
        EXPECT_TRUE(SavedSetting("PhoneExtsHSWidthExt", c.widths[0])) << c.what << "\n" << SavedSettings();
        EXPECT_TRUE(SavedSetting("PhoneExtsHSWidthDesc", c.widths[1])) << c.what << "\n" << SavedSettings();
    }
}

TEST_F(PhoneExtsFrameTest, DraggingAnEdgeTakesFromTheRightNeighbourDownToItsMinimum)
{
    StoreSettings("PhoneExtsHSWidthExt: 40\nPhoneExtsHSWidthDesc: 40\n");
    auto frame = StartedFrame(400, 300, Seven());
    Hdr& header = frame->GetHeader();
    HdrSection& first = *header.GetSection(0);
    // The first section grows by 50, but its neighbour can give only 40 - 5 = 35 before reaching
    // its minimum, so the first ends at 40 + 35 = 75 and the second at 5, the sum still 80.
    first.SetWidth(90);  // the drag's release: 50 pixels wider
    frame->SectionResized(header, first);
    EXPECT_EQ(frame->GetColumnWidths(), (std::vector<int>{75, 5}));
    EXPECT_EQ(header.GetWidth(), 80) << "a drag of the first section keeps the sum";

    HdrSection& last = *header.GetSection(1);
    // The last section has no right neighbour, so its growth widens the header: 75 + 60 = 135.
    last.SetWidth(60);
    frame->SectionResized(header, last);
    EXPECT_EQ(frame->GetColumnWidths(), (std::vector<int>{75, 60}));
    EXPECT_EQ(header.GetWidth(), 135);
    EXPECT_EQ(frame->GetRow(0).GetWidth(), 135) << "the rows were laid out again";
    EXPECT_TRUE(SavedSetting("PhoneExtsHSWidthDesc", 60)) << SavedSettings();
}

TEST_F(PhoneExtsFrameTest, ASectionOfNoHeaderOfTheFrameIsLoggedAndIgnored)
{
    auto frame = StartedFrame(400, 300, Seven());
    // A section built here belongs to no header of the frame.
    HdrSection stranger;
    frame->SectionClick(stranger);
    frame->SectionResized(frame->GetHeader(), stranger);
    // Each of the two calls logs one error and returns, so the sort stays at column 0.
    EXPECT_EQ(Logged("PhoneExts", "Error"), (Strings{"TPhoneExtsFrame::SectionClick() section not found",
                                                     "TPhoneExtsFrame::resizeHdrSections() section not found"}));
    EXPECT_EQ(frame->GetSortColumn(), 0);
}

TEST_F(PhoneExtsFrameTest, AClickSelectsThroughTheCommanderWithTheExtensionsOwnerKind)
{
    const std::vector<PhoneExt*> elements = Seven();
    auto frame = StartedFrame(400, 300, elements);
    frame->show();
    QWidget* canvas = frame->GetCanvas();
    // A mouse click on the canvas goes through the real event path; it selects the row and hands
    // the commander its extension as a dial number.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, RowCentre(*frame, 0));
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{0});
    EXPECT_EQ(cmdrCallback_.dialNumbers, Strings{"201"});
    EXPECT_NE(cmdrCallback_.mask & kCmdrDialNumber, 0u);
    SaveArtefact(*frame, "phone_exts_selected_row");

    // Another row: the commander keeps only the latest and names the one it dropped by the
    // extensions' owner kind; the main window then deselects it in this frame.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, RowCentre(*frame, 5));
    ASSERT_EQ(cmdrCallback_.removed.size(), 1u);
    EXPECT_EQ(cmdrCallback_.removed[0], (RecordingCmdrCallback::Removed{kOwnerExtensions, elements[0]->GetID()}));
    // The test plays the main window's part here: DeselectItem with the dropped id clears row 0
    // and leaves row 5 selected.
    frame->DeselectItem(elements[0]->GetID());
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{5});

    // A relisting in another order selects the same element again, with no second parameter.
    ClickHeader(frame->GetHeader().GetPaintBox(), QPoint(20, 8));  // descending
    ASSERT_EQ(SelectedRows(*frame), std::vector<int>{1});
    EXPECT_EQ(frame->GetRow(1).GetElement(), elements[5]);
    // A relist of the same elements keeps the selection and gives the commander no new parameter,
    // so no second removal is reported.
    frame->PhoneExtsChanged(elements);
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{1});
    EXPECT_EQ(cmdrCallback_.removed.size(), 1u);

    // A click on empty space clears it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(350, 250));
    EXPECT_TRUE(SelectedRows(*frame).empty());
    EXPECT_EQ(cmdrCallback_.removed.back(), (RecordingCmdrCallback::Removed{kOwnerExtensions, elements[5]->GetID()}));
    // Nothing is held any more, so no command is available.
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
}

TEST_F(PhoneExtsFrameTest, ARelistingWithoutTheSelectedElementSelectsNothing)
{
    Seven();
    auto frame = StartedFrame(400, 300, list_.Pointers());
    // ClickAt selects as a click would, without sending mouse events.
    frame->ClickAt(RowCentre(*frame, 2));
    list_.Clear();  // the model deletes every element, and the commander forgets the selected one
    Seven();
    // The new seven are different objects, so the relist finds no row for the element that was
    // selected.
    frame->PhoneExtsChanged(list_.Pointers());
    EXPECT_TRUE(SelectedRows(*frame).empty());
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
}

TEST_F(PhoneExtsFrameTest, ARelistBeforeTheCommandersRemovalReportKeepsTheUsersLatestClick)
{
    const std::vector<PhoneExt*> elements = Seven();
    auto frame = StartedFrame(400, 300, elements);
    frame->ClickAt(RowCentre(*frame, 0));
    frame->ClickAt(RowCentre(*frame, 5));
    // The commander dropped 201 for 206; its report has not reached the frame when a busy-lamp
    // change relists.
    frame->PhoneExtsChanged(elements);
    // The relist selects only the row of the element the commander holds, 206, though the frame
    // has not yet been told that 201 was dropped.
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{5});
    EXPECT_EQ(cmdrCallback_.dialNumbers, (Strings{"201", "206"}));
    EXPECT_TRUE(commander_->HoldsCmdParam(kOwnerExtensions, elements[5]->GetID()));
    EXPECT_FALSE(commander_->HoldsCmdParam(kOwnerExtensions, elements[0]->GetID()));
    EXPECT_NE(commander_->GetAvailableCommands() & kCmdrDialNumber, 0u);
    // The late report changes nothing more.
    frame->DeselectItem(elements[0]->GetID());
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{5});
}

// Two listed elements with one id (an element and its copy): the commander takes a click on the
// second for a repeat of the first, and a relist outlines only the row of the element it holds.
TEST_F(PhoneExtsFrameTest, ARelistOutlinesOnlyTheRowOfTheElementTheCommanderHolds)
{
    PhoneExt* held = list_.AddExtension("201", "Ann");
    list_.AddExtension("202", "Bob");
    // A copy of held: the same GetID but a different object, then given extension 203 so it sorts
    // third.
    PhoneExt sameId(*held);
    sameId.SetExtension("203", "Cy", "", false);
    std::vector<PhoneExt*> elements = list_.Pointers();
    elements.push_back(&sameId);
    auto frame = StartedFrame(400, 300, elements);
    frame->ClickAt(frame->RowOf(held)->GetRect().center());
    // The second click carries the id already held, so the commander keeps held rather than taking
    // the copy.
    frame->ClickAt(frame->RowOf(&sameId)->GetRect().center());
    ASSERT_TRUE(commander_->HoldsCmdParam(*held, kOwnerExtensions, held->GetID()));

    // The relist outlines the row whose element is the one held, not every row with that id, so
    // only row 0.
    frame->PhoneExtsChanged(elements);
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{0});
    EXPECT_EQ(frame->GetRow(0).GetElement(), held);
}

TEST_F(PhoneExtsFrameTest, ADropHandsTheElementOverOnTopOfTheDraggedCallAndOutlinesItsRow)
{
    const std::vector<PhoneExt*> elements = Seven();
    auto frame = StartedFrame(400, 300, elements);
    // The dragged call is held under kOwnerMyCalls before the drop, with the same id the drag
    // object carries.
    PhoneExt call("Caller", "", "555");
    commander_->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    QObject source;
    // Created with the source object, which DropAt is then given as the drag's source.
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&source, call.GetID()));
    EXPECT_TRUE(frame->DropAt(RowCentre(*frame, 2), &source, drag->mimeData()));
    EXPECT_EQ(SelectedRows(*frame), std::vector<int>{2});
}

// The commander's report of the pending transfer reaches a model that relists at once.
class RelistingCmdrCallback : public RecordingCmdrCallback {
public:
    // Records the mask as the base does, then runs a pending relist from inside the commander's
    // report.
    void UpdatedValidCmds(std::uint32_t newMask) override
    {
        RecordingCmdrCallback::UpdatedValidCmds(newMask);
        if (relist) {
            // std::exchange empties relist before calling it, so it runs at most once even if the
            // relist brings another UpdatedValidCmds, and relist is null afterwards.
            std::exchange(relist, nullptr)();
        }
    }
    std::function<void()> relist;
};

TEST_F(PhoneExtsFrameTest, ADropOnAnElementRelistedAwayMeanwhileLeavesNoTransferWaiting)
{
    auto frame = StartedFrame(400, 300, Seven());
    PhoneExt call("Caller", "", "555");
    RelistingCmdrCallback relisting;
    // The relisting callback replaces the fixture's for this test only and is put back at its end.
    commander_->SetCallback(&relisting);
    commander_->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    // The relist replaces every element during the drop, so the row under the drop no longer shows
    // the element the drop started with.
    relisting.relist = [&] {
        list_.Clear();
        frame->PhoneExtsChanged(Seven());
    };
    QObject source;
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&source, call.GetID()));

    // The drop fails and logs a warning instead of leaving a transfer waiting on an element that
    // is no longer listed.
    EXPECT_FALSE(frame->DropAt(RowCentre(*frame, 2), &source, drag->mimeData()));
    EXPECT_EQ(relisting.relist, nullptr) << "the model relisted";
    // A mask of cancel transfer alone would mean a transfer waits; the call stays held as before
    // the drop.
    EXPECT_NE(commander_->GetAvailableCommands(), static_cast<std::uint32_t>(kCmdrCancelTransfer));
    EXPECT_TRUE(commander_->HoldsCmdParam(kOwnerMyCalls, call.GetID()));
    EXPECT_TRUE(SelectedRows(*frame).empty());
    EXPECT_EQ(Logged("PhoneExts", "Warn"), Strings{"TPhoneExtsFrame::DropAt() the row's element is no longer listed"});
    // relisting is local to this test, so the fixture callback is restored before it goes.
    commander_->SetCallback(&cmdrCallback_);
}

TEST_F(PhoneExtsFrameTest, ARelistKeepsTheScrollPositionWhileTheListStillReachesIt)
{
    // 300 rows at 400 by 200 make two columns of 150, far taller than the view, so the vertical
    // scroll bar has range.
    for (int i = 0; i < 300; ++i)
        list_.AddExtension(std::to_string(1000 + i), "Name " + std::to_string(i));
    auto frame = StartedFrame(400, 200, list_.Pointers());
    frame->show();
    QScrollBar& bar = *frame->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 200);
    // 200 is within range for the full list, so a relist of the same length keeps it.
    bar.setValue(200);

    frame->PhoneExtsChanged(list_.Pointers());
    EXPECT_EQ(bar.value(), 200) << "a presence change or a hot-desk log-on";
    std::vector<PhoneExt*> shorter = list_.Pointers();
    shorter.resize(12);
    // Twelve rows fit in the view and leave the bar no range, so its value falls to 0.
    frame->PhoneExtsChanged(shorter);
    EXPECT_EQ(bar.value(), 0) << "a list too short for the place starts at the top";
}

TEST_F(PhoneExtsFrameTest, ARowScrolledIntoViewShowsItsElementAsItIsThen)
{
    for (int i = 0; i < 299; ++i)
        list_.AddExtension(std::to_string(1000 + i), "Name " + std::to_string(i));
    // Extensions 1000 to 1298 come first, so the handset 1299 sorts last, at index 299.
    PhoneExt* last = list_.AddHandset(11, "1299", "Zoe");
    auto frame = StartedFrame(400, 200, list_.Pointers());
    frame->show();
    last->UpdateBLF(11, 1299, 2, false);
    // The change is made while row 299 is out of view.
    frame->PhoneExtChanged(last);

    QScrollBar& bar = *frame->verticalScrollBar();
    bar.setValue(bar.maximum());
    const QImage image = frame->grab().toImage();
    const QRect rect = frame->RowOf(last)->GetRect();
    // The row rectangle is in canvas coordinates; mapTo turns the sampled point into frame
    // coordinates, where the grab's pixels are, now that the canvas is scrolled.
    const QPoint inFrame = frame->GetCanvas()->mapTo(frame.get(), QPoint(rect.left() + 2, rect.bottom() - 1));
    EXPECT_EQ(image.pixelColor(inFrame), look::ExtensionInUse());
    EXPECT_EQ(Row(*frame, 299).GetExtensionCell().GetText(), "1299");
    EXPECT_EQ(Row(*frame, 299).GetNameCell().GetText(), "Zoe");
}

TEST_F(PhoneExtsFrameTest, ADoubleClickLeavesNoRowSelectedAndNoParameter)
{
    auto frame = StartedFrame(400, 300, Seven());
    frame->show();
    // A double click on row 3 runs the default action and leaves nothing selected.
    QTest::mouseDClick(frame->GetCanvas(), Qt::LeftButton, {}, RowCentre(*frame, 3));
    EXPECT_TRUE(SelectedRows(*frame).empty());
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
    // The default action dialled the extension, which the unconnected phone refused.
    EXPECT_FALSE(Logged("PhoneExt", "Error").empty());
}

TEST_F(PhoneExtsFrameTest, PopupItemsAreTheCommandsAvailableForTheRowsElement)
{
    struct Case {
        const char* what;
        PhoneExt* element;
        std::vector<bool> visible;  // DSS, Dial, Answer
    };
    // Intercom shows only for handsets, Dial for every element and Answer only for the ringing
    // handset; all three actions exist either way, only hidden.
    const Case cases[] = {
        {"extension", list_.AddExtension("201", "Ann"), {false, true, false}},
        {"idle handset", list_.AddHandset(11, "202", "Bob"), {true, true, false}},
        {"ringing handset", list_.AddHandset(12, "203", "Cy", 1), {true, true, true}},
    };
    auto frame = StartedFrame(450, 300, list_.Pointers());
    frame->show();
    for (const Case& c : cases) {
        ListRow* row = frame->RowOf(c.element);
        // PopupAt takes a canvas point to find the row and a global point to place the menu.
        ASSERT_TRUE(frame->PopupAt(row->GetRect().center(), frame->mapToGlobal(row->GetRect().center()))) << c.what;
        EXPECT_TRUE(row->IsSelected()) << c.what << ": the popup selects its row";
        QMenu* popup = frame->GetPopup();
        ASSERT_NE(popup, nullptr);
        std::vector<bool> visible;
        Strings captions;
        for (QAction* action : popup->actions()) {
            visible.push_back(action->isVisible());
            captions.push_back(action->text().toStdString());
        }
        EXPECT_EQ(visible, c.visible) << c.what;
        EXPECT_EQ(captions, (Strings{"Intercom", "Dial", "Answer"}));
        // Only the ringing handset's popup, the one with all three items visible, is saved as an
        // image.
        if (std::string(c.what) == "ringing handset")
            SaveArtefact(*popup, "phone_exts_popup_ringing_handset");
        popup->close();
    }
}

TEST_F(PhoneExtsFrameTest, AnswerLeavesTheDialAppearanceWithTheCommanderUntilTheRowsGo)
{
    PhoneExt* ringing = list_.AddHandset(12, "203", "Cy", 1);
    auto frame = StartedFrame(300, 300, list_.Pointers());
    ListRow* row = frame->RowOf(ringing);
    // The global point only places the menu; its value does not matter here.
    ASSERT_TRUE(frame->PopupAt(row->GetRect().center(), QPoint(10, 10)));
    // Index 2 is Answer, in the fixed order Intercom, Dial, Answer.
    frame->GetPopup()->actions().at(2)->trigger();  // Answer
    ASSERT_TRUE(row->HasDialAppearance());
    const std::uint32_t appearanceId = row->DialAppearance().GetID();
    // Answer gave the row a dial appearance held by the commander, whose only command then is
    // create call.
    EXPECT_EQ(commander_->GetAvailableCommands(), static_cast<std::uint32_t>(kCmdrCreateCall))
        << "the own appearance alone on the stack";
    // Stop releases the appearance: the commander reports its removal under kOwnerDialMenu with
    // the appearance's id and then offers nothing.
    frame->Stop();
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
    EXPECT_EQ(cmdrCallback_.removed.back(), (RecordingCmdrCallback::Removed{kOwnerDialMenu, appearanceId}));
}

TEST_F(PhoneExtsFrameTest, AnItemChosenAfterItsElementWasRelistedAwayDoesNothing)
{
    PhoneExt* ringing = list_.AddHandset(12, "203", "Cy", 1);
    list_.AddExtension("204", "Dana");
    auto frame = StartedFrame(300, 300, list_.Pointers());
    frame->show();
    ListRow* row = frame->RowOf(ringing);
    ASSERT_TRUE(frame->PopupAt(row->GetRect().center(), frame->mapToGlobal(row->GetRect().center())));
    QMenu* popup = frame->GetPopup();
    ASSERT_TRUE(popup->isVisible());

    // A busy-lamp update makes the model rebuild while the menu is open: every element is new.
    list_.Clear();
    list_.AddHandset(12, "203", "Cy", 1);
    list_.AddExtension("204", "Dana");
    frame->PhoneExtsChanged(list_.Pointers());
    const Strings before = Logged("PhoneExt", "Error");
    // trigger runs every action's handler; each finds its element gone and logs a warning, three
    // in all, while no PhoneExt error is logged and the commander stays empty.
    for (QAction* action : popup->actions())
        action->trigger();
    EXPECT_EQ(Logged("PhoneExt", "Error"), before) << "no command reached any element";
    EXPECT_EQ(commander_->GetAvailableCommands(), 0u);
    EXPECT_EQ(Logged("PhoneExts", "Warn").size(), 3u);
    popup->close();
}

TEST_F(PhoneExtsFrameTest, RowsAcceptOnlyACallDraggedFromThisProgram)
{
    auto frame = StartedFrame(400, 300, Seven());
    QObject source;
    // 4711 is just the call id the drag carries; no call with it is held, and CanDropAt still
    // accepts it.
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&source, 4711));
    QMimeData text;
    text.setText("201");
    QMimeData forged;
    // Data under the right mime type but not made by MyCallsDragObj::Create is refused as well.
    forged.setData(QString::fromLatin1(MyCallsDragObj::kMimeType), "0123456789abcdef:4711");
    const QPoint onRow = RowCentre(*frame, 0);
    EXPECT_TRUE(frame->CanDropAt(onRow, &source, drag->mimeData()));
    // A null source stands for a drag from another program.
    EXPECT_FALSE(frame->CanDropAt(onRow, nullptr, drag->mimeData())) << "a drag from another program";
    EXPECT_FALSE(frame->CanDropAt(onRow, &source, &text));
    EXPECT_FALSE(frame->CanDropAt(onRow, &source, &forged));
    // (350, 250) lies past both columns, under no row.
    EXPECT_FALSE(frame->CanDropAt(QPoint(350, 250), &source, drag->mimeData())) << "no row there";
    EXPECT_FALSE(frame->DropAt(onRow, &source, &text));
    EXPECT_TRUE(SelectedRows(*frame).empty());
}

}  // namespace
