// The favourites pane and its rows: one list of every kind of favourite, sorted by text alone,
// each row with its kind's colour, texts, hint, popup items and drop owner kind.
#include <gtest/gtest.h>

#include <QColor>
#include <QDrag>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "pc_clients/dorvane/presentation/frames/FavDispElems.h"
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/support_qt/Artefacts.h"

namespace {

const QColor kIdle(223, 223, 223);
const QColor kGreen(178, 206, 181);
const QColor kInUse(229, 136, 137);

// The favourites as the manager owns them.
struct Favourites {
    // Each favourite is owned here, and the frame is only ever given borrowed raw pointers. The
    // rows and the lookups done by RowOf therefore depend on these objects staying alive while the
    // frame shows them.
    std::vector<std::unique_ptr<PhoneExt>> phoneExts;
    std::vector<std::unique_ptr<CallQ>> callQs;
    std::vector<std::unique_ptr<CallMon>> callMons;
    std::vector<std::unique_ptr<AutoAtt>> autoAtts;
    std::vector<std::unique_ptr<ExternalNum>> externalNums;

    // Collects borrowed pointers in the vector's own order and leaves ownership with the vector.
    // An empty vector gives an empty list, which tells the frame that this kind has no favourites.
    template <class T>
    static std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& owned)
    {
        std::vector<T*> pointers;
        for (const auto& element : owned)
            pointers.push_back(element.get());
        return pointers;
    }
    // Hands all five kinds over in one call, as the manager does. Tests call it again with the
    // same objects to relist after a change.
    void ShowIn(TFavsFrame& frame) const
    {
        frame.FavsChanged(Pointers(phoneExts), Pointers(callQs), Pointers(callMons), Pointers(autoAtts),
                          Pointers(externalNums));
    }
};

class TFavsFrameTest : public FrameTest {
protected:
    // Two extensions are built with different constructors: Bob is idle, and Ann, with ID 7, is
    // put in use. Each of the other four kinds gets one favourite. The frame is sized and started
    // because a frame that has not been started builds no rows (see the last test).
    TFavsFrameTest()
    {
        favs_.phoneExts.push_back(std::make_unique<PhoneExt>("Bob Builder", "", "205"));
        favs_.phoneExts.push_back(std::make_unique<PhoneExt>(7u, "Ann Handset", "ann", true, "201", false));
        favs_.phoneExts.back()->UpdateBLF(7, 201, 2, false);  // in use
        favs_.callQs.push_back(std::make_unique<CallQ>("Sales queue", "*41", "400"));
        favs_.callMons.push_back(std::make_unique<CallMon>("front desk", "500"));
        favs_.autoAtts.push_back(std::make_unique<AutoAtt>("Main menu", "600"));
        favs_.externalNums.push_back(std::make_unique<ExternalNum>("Taxi", "5551234"));
        frame_.resize(420, 200);
        frame_.Start();
    }

    // Looks up the row now showing the given favourite. Every row in this pane is taken to be a
    // FavsDispElem.
    FavsDispElem& RowOf(const CommandParam* element) { return static_cast<FavsDispElem&>(*frame_.RowOf(element)); }
    // Reads the name cells in displayed row order, so the result reflects the sort currently
    // chosen.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < frame_.GetRowCount(); ++i)
            names.push_back(static_cast<FavsDispElem&>(frame_.GetRow(i)).GetNameCell().GetText().toStdString());
        return names;
    }
    // Collects the untranslated caption keys, which keeps the comparisons independent of the
    // loaded language.
    static std::vector<std::string> Captions(const FavsDispElem& row)
    {
        std::vector<std::string> captions;
        for (const ListPopupItem& item : row.PopupItems())
            captions.push_back(item.captionKey);
        return captions;
    }

    // Declared before frame_, so it is destroyed after the frame and the favourites outlive every
    // row that points at them.
    Favourites favs_;
    TFavsFrame frame_{nullptr};
};

TEST_F(TFavsFrameTest, EveryKindHasItsRowWithItsTextsColourHintPopupAndDropOwnerKind)
{
    favs_.ShowIn(frame_);
    // Two extensions plus one favourite of each of the four other kinds gives six rows.
    ASSERT_EQ(frame_.GetRowCount(), 6);

    struct Case {
        const CommandParam* element;
        const char* rowClass;
        std::string info;
        std::string name;
        QColor colour;
        std::string hint;
        std::vector<std::string> popup;
        std::int8_t dropOwnerKind;
    };
    const std::vector<Case> cases = {
        {favs_.phoneExts[0].get(),
         "FavPhoneExtsDispElem",
         "205",
         "Bob Builder",
         kIdle,
         "Extension: 205\nName: Bob Builder",
         {"PHNEXT_DSS", "PHNEXT_Dial", "PHNEXT_Answer"},
         kOwnerFavourites},
        {favs_.phoneExts[1].get(),
         "FavPhoneExtsDispElem",
         "201",
         "Ann Handset",
         kInUse,
         "State: In use\nExtension: 201\nName: Ann Handset\nPresence: Unknown",
         {"PHNEXT_DSS", "PHNEXT_Dial", "PHNEXT_Answer"},
         kOwnerFavourites},
        {favs_.callQs[0].get(),
         "FavCallQsDispElem",
         "Call Queue",
         "Sales queue",
         kIdle,
         "Queue: Sales queue\nCalls waiting: 0",
         {"CALLQ_Dial", "CALLQ_Answer"},
         kOwnerFavourites},
        {favs_.callMons[0].get(),
         "FavCallMonsDispElem",
         "Call Monitor",
         "front desk",
         kIdle,
         "Name: front desk\nCalls waiting: 0",
         {"CALLMON_Dial", "CALLMON_Answer"},
         kOwnerCallMonitors},
        {favs_.autoAtts[0].get(),
         "FavAutoAttsDispElem",
         "Auto Attendant",
         "Main menu",
         kIdle,
         "Number: 600\nName: Main menu",
         {"AUTOATT_Dial"},
         kOwnerAutoAtts},
        {favs_.externalNums[0].get(),
         "FavExternalNumsDispElem",
         "External Number",
         "Taxi",
         kIdle,
         "Number: 5551234\nName: Taxi",
         {"EXNUM_Dial"},
         kOwnerFavourites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FavsDispElem& row = RowOf(c.element);
        // The row class is matched as a substring of typeid's name, because the standard leaves
        // the exact spelling of that name to the compiler.
        EXPECT_NE(std::string(typeid(row).name()).find(c.rowClass), std::string::npos) << typeid(row).name();
        EXPECT_EQ(row.GetInfoCell().GetText().toStdString(), c.info);
        EXPECT_EQ(row.GetNameCell().GetText().toStdString(), c.name);
        EXPECT_EQ(row.GetColour(), c.colour);
        EXPECT_EQ(row.GetHint().toStdString(), c.hint);
        EXPECT_EQ(Captions(row), c.popup);
        EXPECT_EQ(row.DropOwnerKind(), c.dropOwnerKind);
    }
    // The icon follows the extension's state: 1 for Ann, who is in use, and 0 for Bob, who is
    // idle.
    EXPECT_EQ(static_cast<FavPhoneExtsDispElem&>(RowOf(favs_.phoneExts[1].get())).GetShownIcon(), 1);
    EXPECT_EQ(static_cast<FavPhoneExtsDispElem&>(RowOf(favs_.phoneExts[0].get())).GetShownIcon(), 0);
    SaveArtefact(frame_, "favs_every_kind");
}

TEST_F(TFavsFrameTest, KindsMixInOneListSortedCaseInsensitivelyByTheChosenColumn)
{
    favs_.ShowIn(frame_);
    // By info: extensions by number, every other kind under its kind's text.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Handset", "Bob Builder", "Main menu", "front desk", "Sales queue",
                                                 "Taxi"}));
    // By name, ignoring case: "front desk" now comes before "Main menu", although it came after it
    // when sorted by info.
    ClickHeader(frame_, TFavsFrame::kNameColumn);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Handset", "Bob Builder", "front desk", "Main menu", "Sales queue",
                                                 "Taxi"}));
    // A second click on the same column reverses the order, so "Taxi" leads.
    ClickHeader(frame_, TFavsFrame::kNameColumn);
    EXPECT_EQ(Names().front(), "Taxi");
    // The pane's own sort keys; the extensions pane's are untouched.
    EXPECT_EQ(Stored("FavsHSSortIdx"), 1);
    // After two clicks on column 1 the stored order is 2. These keys belong to this pane alone.
    EXPECT_EQ(Stored("FavsHSSortOrder"), 2);
    EXPECT_EQ(Stored("PhoneExtsHSSortIdx"), -1);

    // A new frame reads the stored sort keys as it is constructed, before it is ever started.
    TFavsFrame again(nullptr);
    EXPECT_EQ(again.GetSortColumn(), 1);
    EXPECT_EQ(again.GetSortOrder(), 2);
}

TEST_F(TFavsFrameTest, NamesCompareAsInEveryOtherList)
{
    // A mark between the upper- and lower-case letters comes after every letter, whatever the case.
    PhoneExt zed("zed", "z", "100");
    PhoneExt desk(57, "_Desk", "", false, "", false);
    // Both comparators are checked, so the ascending and descending orders agree on where the mark
    // falls.
    EXPECT_TRUE(TFavsFrame::LessByName(&zed, &desk));
    EXPECT_TRUE(TFavsFrame::GreaterByName(&desk, &zed));
}

TEST_F(TFavsFrameTest, TheColumnWidthsAreTheExtensionsPanesOwn)
{
    // Widths are seeded under the extensions pane's keys before the frame is built, and the frame
    // picks them up on Start.
    Store("PhoneExtsHSWidthExt", 60);
    Store("PhoneExtsHSWidthDesc", 130);
    TFavsFrame frame(nullptr);
    frame.resize(420, 200);
    frame.Start();
    EXPECT_EQ(frame.GetColumnWidths(), (std::vector<int>{60, 130}));

    // Dragging a section here changes the extensions pane's stored width.
    HdrSection& info = *frame.GetHeader().GetSection(0);
    // Widening the info column by 20, from 60 to 80, takes 20 from the description column, from
    // 130 to 110. The total stays 190, and both new widths are written back under the extensions
    // pane's keys.
    info.SetWidth(80);
    frame.SectionResized(frame.GetHeader(), info);
    EXPECT_EQ(Stored("PhoneExtsHSWidthExt"), 80);
    EXPECT_EQ(Stored("PhoneExtsHSWidthDesc"), 110);
    EXPECT_EQ(Stored("FavsHSWidthExt"), -1);
}

TEST_F(TFavsFrameTest, TheWaitTimerStopsWhileTheTabIsNotShownAndTheWaitIsRightWhenItShows)
{
    // The frame gets a shown parent window so that hiding and showing the frame really changes
    // whether it is visible.
    QWidget window;
    frame_.setParent(&window);
    window.show();
    favs_.ShowIn(frame_);
    CallQ& queue = *favs_.callQs[0];
    queue.UpdateBLF(CallQBLF{1, 2, static_cast<int>(now_), 2});
    frame_.FavCallQChanged(&queue);
    // A queue with calls waiting starts the pane's duration timer.
    EXPECT_TRUE(frame_.GetDurationTimer().isActive());

    frame_.hide();
    EXPECT_FALSE(frame_.GetDurationTimer().isActive());
    const QString before = RowOf(&queue).GetHint();
    // The test clock moves on 65 seconds while the pane is hidden and the timer is stopped.
    now_ += 65;
    // Showing the pane restarts the timer and refreshes the hint at once, without waiting for a
    // tick. The hint therefore already holds the current longest-wait text.
    frame_.show();
    EXPECT_TRUE(frame_.GetDurationTimer().isActive());
    EXPECT_NE(RowOf(&queue).GetHint(), before);
    EXPECT_NE(RowOf(&queue).GetHint().indexOf(QString::fromStdString(queue.GetLongestWaitText())), -1);
    // The frame is detached before the window goes out of scope. Otherwise Qt would delete frame_,
    // a fixture member, as the window's child.
    frame_.setParent(nullptr);
}

TEST_F(TFavsFrameTest, AQueueRowTurnsGreenWhileCallsWaitAndItsLongestWaitGrowsWithTheTimer)
{
    favs_.ShowIn(frame_);
    CallQ& queue = *favs_.callQs[0];
    queue.UpdateBLF(CallQBLF{1, 2, static_cast<int>(now_), 2});
    frame_.FavCallQChanged(&queue);
    FavsDispElem& row = RowOf(&queue);
    EXPECT_EQ(row.GetColour(), kGreen);
    EXPECT_EQ(row.GetHint().toStdString(),
              "Queue: Sales queue\nLongest wait: " + queue.GetLongestWaitText() + "\nCalls waiting: 2");
    const QString before = row.GetHint();

    now_ += 65;
    // Calls the timer's slot directly, so the longest-wait text grows without a real wait.
    frame_.timerUpdateDurationTimer();
    EXPECT_NE(row.GetHint(), before);
    EXPECT_NE(row.GetHint().indexOf(QString::fromStdString(queue.GetLongestWaitText())), -1);
    EXPECT_TRUE(frame_.GetDurationTimer().isActive());
    SaveArtefact(frame_, "favs_queue_waiting");

    // With no calls waiting, the same row goes back to the idle colour.
    queue.UpdateBLF(CallQBLF{1, 0, 0, 0});
    frame_.FavCallQChanged(&queue);
    EXPECT_EQ(row.GetColour(), kIdle);
}

TEST_F(TFavsFrameTest, AMonitorRowIsGreenWhileCallsWait)
{
    favs_.ShowIn(frame_);
    CallMon& monitor = *favs_.callMons[0];
    // A monitor with calls waiting turns green, and its hint shows the waiting count.
    monitor.UpdateBLF(CallMonBLF{1, 1, 3});
    frame_.FavCallMonChanged(&monitor);
    EXPECT_EQ(RowOf(&monitor).GetColour(), kGreen);
    EXPECT_EQ(RowOf(&monitor).GetHint().toStdString(), "Name: front desk\nCalls waiting: 3");
}

TEST_F(TFavsFrameTest, ARelayoutKeepsTheSelectedFavouriteAndEveryRowMatchesItsKind)
{
    favs_.ShowIn(frame_);
    const ExternalNum* taxi = favs_.externalNums[0].get();
    // A click at the centre of the row selects the favourite that row shows.
    frame_.ClickAt(RowOf(taxi).GetRect().center());
    ASSERT_TRUE(RowOf(taxi).IsSelected());

    // The same favourites in another order: rows are reused only by favourites of their kind.
    ClickHeader(frame_, TFavsFrame::kNameColumn);
    // The selection follows the favourite to its new row, not the row's old position.
    EXPECT_TRUE(RowOf(taxi).IsSelected());
    EXPECT_NE(dynamic_cast<FavExternalNumsDispElem*>(&RowOf(taxi)), nullptr);
    EXPECT_NE(dynamic_cast<FavCallQsDispElem*>(&RowOf(favs_.callQs[0].get())), nullptr);

    // Deselecting by the favourite's ID clears the selection.
    frame_.DeselectItem(taxi->GetID());
    EXPECT_FALSE(RowOf(taxi).IsSelected());
}

TEST_F(TFavsFrameTest, ADropHandsEveryKindOverWithItsOwnerKindAndOutlinesNoRow)
{
    favs_.ShowIn(frame_);
    const struct {
        const CommandParam* element;
        std::int8_t ownerKind;
    } cases[] = {
        {favs_.phoneExts[0].get(), kOwnerFavourites},    {favs_.callQs[0].get(), kOwnerFavourites},
        {favs_.callMons[0].get(), kOwnerCallMonitors},   {favs_.autoAtts[0].get(), kOwnerAutoAtts},
        {favs_.externalNums[0].get(), kOwnerFavourites},
    };
    PhoneCtrlCmdr commander;
    PhoneExt call("Caller", "", "555");
    QObject source;
    // The drag carries the ID of a call held under the MyCalls owner kind. The same drag is
    // dropped on every row in turn.
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&source, call.GetID()));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ownerKind));
        // Without the call below, the transfer waits with the element on top.
        commander->AddCommand(kCmdrCancelTransfer);
        // The call is taken back out of the commander so that each drop starts with the commander
        // holding nothing from the previous case.
        commander->RemoveCmdParam(&call, kOwnerMyCalls, call.GetID());
        EXPECT_TRUE(frame_.DropAt(RowOf(c.element).GetRect().center(), &source, drag->mimeData()));
        // The dropped-on favourite is now held under its row's drop owner kind. Call monitors and
        // auto attendants use their own kinds; every other kind uses the favourites kind.
        EXPECT_TRUE(commander->HoldsCmdParam(c.ownerKind, c.element->GetID()));
        EXPECT_FALSE(RowOf(c.element).IsSelected());
        commander->AddCommand(kCmdrCancelTransfer);
        // The favourite is taken back out, so the next case finds the commander empty.
        commander->RemoveCmdParam(const_cast<CommandParam*>(c.element), c.ownerKind, c.element->GetID());
    }
}

TEST_F(TFavsFrameTest, ARelistKeepsTheScrollPosition)
{
    // Two hundred extra extensions make the list tall enough to scroll.
    for (int i = 0; i < 200; ++i)
        favs_.phoneExts.push_back(
            std::make_unique<PhoneExt>("Name " + std::to_string(i), "", std::to_string(3000 + i)));
    frame_.show();
    favs_.ShowIn(frame_);
    QScrollBar& bar = *frame_.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 100);
    bar.setValue(100);
    // A presence change followed by a full relist must leave the view where the user scrolled it.
    favs_.phoneExts[0]->SetPresence("Lunch");
    favs_.ShowIn(frame_);
    EXPECT_EQ(bar.value(), 100);
}

TEST_F(TFavsFrameTest, SingleKindListsReplaceTheWholeListAndNothingShowsBeforeStart)
{
    TFavsFrame stopped(nullptr);
    // A frame that has not been started ignores the favourites and shows no rows.
    favs_.ShowIn(stopped);
    EXPECT_EQ(stopped.GetRowCount(), 0);

    favs_.ShowIn(frame_);
    // A single-kind update replaces the whole list, so only the auto attendant is left.
    frame_.FavAutoAttsChanged(Favourites::Pointers(favs_.autoAtts));
    EXPECT_EQ(Names(), std::vector<std::string>{"Main menu"});
    // Stop clears every row.
    frame_.Stop();
    EXPECT_EQ(frame_.GetRowCount(), 0);
}

}  // namespace
