// The my-calls pane: state pictures with their blinking and the running times by display state,
// the duration timer, the columns that fill the pane's width, the popup items by the commands
// available for the call, selection and the drag of a call, and the dial-pad messages posted to
// the main window.
#include <gtest/gtest.h>

#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/frames/SecondBeat.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/dialogs/ManualDialogTimers.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/frames/MyCallsFrameKit.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using ImageID = TCallStateImgVault::ImageID;
using Picture = std::optional<ImageID>;
using Strings = std::vector<std::string>;

constexpr std::int64_t kStart = 1700000000;
// The boot clock an hour after the start, 300 ms into a second.
constexpr std::int64_t kBootMs = 3600300;

class MyCallsFrameTest : public FramesTest {
protected:
    MyCallsFrameTest()
    {
        // ServerTimeDiff has to be initialised before its clocks are set. The lambda reads now_ on
        // each call, so a test that moves now_ moves the server clock with it. The destructor's
        // Uninitialize closes this pairing.
        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClocks(PcClocks([this] { return now_; }));
    }

    // Tests that have already removed and forgotten their calls, or reset frame_ themselves, skip
    // the removal loop. Only a live frame is told about the calls it may still hold.
    ~MyCallsFrameTest() override
    {
        // As the model does before it deletes its calls: each removal is told first.
        if (frame_) {
            for (const auto& call : calls_.All())
                frame_->CallRemoved(*call);
            frame_.reset();
        }
        // Drains the call messages posted to the test window during the test and the removals
        // above, so none carry over into the next test's window.
        TakeCallMsgs(main_);
        ServerTimeDiff::Uninitialize();
    }

    // Builds the pane without calling Start. The last argument is the boot clock, read through
    // bootMs_ each time the pane asks. A test can therefore set where the duration timer aims
    // after the pane exists. The default 345 by 240 size is the width the column cases below work
    // from.
    TMyCallsFrame& MakeFrame(int width = 345, int height = 240, bool recordAllowed = true)
    {
        frame_ = std::make_unique<TMyCallsFrame>(nullptr, &mgr_, main_.Handle(), timers_.Factory(), recordAllowed,
                                                 [this] { return bootMs_; });
        frame_->resize(width, height);
        return *frame_;
    }

    // Rows appear only after Start, as CallsListedOldestFirstAndShownFromStartUntilStop shows.
    // Most tests want a started pane.
    TMyCallsFrame& StartedFrame(int width = 345, int height = 240, bool recordAllowed = true)
    {
        MakeFrame(width, height, recordAllowed).Start();
        return *frame_;
    }

    // The captions of the popup's visible items after a right click on the row.
    Strings PopupCaptions(int row)
    {
        // Right-clicks the centre of the row. PopupAt takes both the canvas point and its screen
        // point. If it opens no popup, the list comes back empty. Only visible items are counted,
        // because items are hidden by the commands available. The popup is hidden afterwards, so
        // each call starts from a closed menu.
        Strings captions;
        const QPoint at = frame_->GetRow(row).GetRect().center();
        if (!frame_->PopupAt(at, frame_->GetCanvas()->mapToGlobal(at)))
            return captions;
        for (QAction* action : frame_->GetPopup()->actions()) {
            if (action->isVisible())
                captions.push_back(action->text().toStdString());
        }
        frame_->GetPopup()->hide();
        return captions;
    }

    // Searches every item, visible or not, by exact caption. It returns null when none matches, so
    // a caller that triggers the result needs the caption to exist.
    QAction* PopupItem(const std::string& caption)
    {
        for (QAction* action : frame_->GetPopup()->actions()) {
            if (action->text().toStdString() == caption)
                return action;
        }
        return nullptr;
    }

    // Pixels of the row's first column that differ from the row colour (the state picture).
    int PicturePixels(int row)
    {
        // Grabs the rendered pane and scans the inside of the first column. It keeps two pixels
        // off each edge so the grid lines and separators are not counted. A count of zero means no
        // picture is drawn, which is how the blinking-off half is seen.
        const QImage image = frame_->grab().toImage();
        const QRect rect = frame_->GetRow(row).GetRect();
        int pixels = 0;
        for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y)
            for (int x = rect.left() + 2; x < rect.left() + frame_->GetColumnWidths()[0] - 2; ++x)
                if (image.pixelColor(x, y) != look::ListRow())
                    ++pixels;
        return pixels;
    }

    // Wall-clock seconds behind both the server clock and the call list. A call made by calls_
    // takes its start from now_ at that moment, as the oldest-first test relies on.
    std::int64_t now_ = kStart;
    // The boot clock in milliseconds, which the duration timer aims by; it stays where a test puts it.
    std::int64_t bootMs_ = kBootMs;
    // No pane timer fires until a test calls Advance. Blinking and ticks therefore happen only at
    // the steps a test chooses.
    ManualDialogTimers timers_;
    TestWindow main_;
    QWidget owner_;
    DialPadMgr mgr_{&owner_, [] { return std::string(); }};
    CallList calls_{now_};
    // Declared last, so even without the destructor's reset the pane would go before the manager,
    // window and timers it was given.
    std::unique_ptr<TMyCallsFrame> frame_;
};

TEST_F(MyCallsFrameTest, StatePicturesBlinkingAndRunningTimesByDisplayState)
{
    struct Case {
        const char* what;
        MyCall* call;
        int displayState;
        Picture firstHalf;   // the picture in the first half second
        Picture secondHalf;  // and in the second
        const char* duration;
    };
    // The cases are added in table order, so row i holds case i. The expected display states run 0
    // to 8 down the table. Only the held call vanishes in the second half; the recording call
    // swaps pictures; the calling and ended calls show no running time.
    const Case cases[] = {
        {"calling", &calls_.Phone(1, mycall::kDialing, mycall::kOutbound), 0, ImageID::Handset, ImageID::Handset, ""},
        {"on hold", &calls_.Phone(2, mycall::kOnHold), 1, ImageID::Handset, std::nullopt, "1:05"},
        {"active", &calls_.Phone(3, mycall::kActive), 2, ImageID::Handset, ImageID::Handset, "1:05"},
        {"recording", &calls_.Phone(4, mycall::kRecording), 3, ImageID::Handset, ImageID::Recording, "1:05"},
        {"ringing", &calls_.Phone(5, mycall::kRinging), 4, ImageID::Ringing, ImageID::Ringing, "1:05"},
        {"ignored", &calls_.Phone(6, mycall::kIgnored), 5, ImageID::Ringing, ImageID::Ringing, "1:05"},
        {"ended unanswered", &calls_.Phone(7, mycall::kZombie), 6, ImageID::Ended, ImageID::Ended, ""},
        {"parked", &calls_.Parked(9, "701"), 7, ImageID::Parked, ImageID::Parked, "1:05"},
        {"transferred (no display state)", &calls_.Phone(8, mycall::kTransferred), 8, std::nullopt, std::nullopt,
         "1:05"},
    };
    TMyCallsFrame& frame = StartedFrame(345, 320);
    for (const Case& c : cases)
        frame.CallAdded(*c.call);
    // The transferred call is still listed even though it has no display state. Only its picture
    // is missing, and the error below is logged once for it.
    ASSERT_EQ(frame.GetRowCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(Logged("MyCall", "Error"),
              Strings{"MyCallsDispElem::getStateImage() unrecognized PresentationCallState 8"});

    for (int i = 0; i < frame.GetRowCount(); ++i) {
        EXPECT_EQ(CallRow(frame, i).GetCall().GetDisplayState(), cases[i].displayState) << cases[i].what;
        EXPECT_EQ(CallRow(frame, i).GetShownPicture(), cases[i].firstHalf) << cases[i].what;
    }
    SaveArtefact(frame, "my_calls_states_first_half");
    const int heldPixels = PicturePixels(1);
    EXPECT_GT(heldPixels, 0) << "the held call's picture is drawn in the first half";

    // One blink period moves every row to its second-half picture.
    timers_.Advance(TMyCallsFrame::kBlinkMs);
    for (int i = 0; i < frame.GetRowCount(); ++i) {
        EXPECT_EQ(CallRow(frame, i).GetShownPicture(), cases[i].secondHalf) << cases[i].what;
    }
    SaveArtefact(frame, "my_calls_states_second_half");
    EXPECT_EQ(PicturePixels(1), 0) << "the held call's picture is gone in the second half";

    // A minute and five seconds later the next second's tick shows the running times.
    now_ += 65;
    timers_.Advance(TMyCallsFrame::kBlinkMs);
    for (int i = 0; i < frame.GetRowCount(); ++i) {
        EXPECT_EQ(CallRow(frame, i).GetShownPicture(), cases[i].firstHalf) << cases[i].what;
        EXPECT_EQ(CallRow(frame, i).GetDurationCell().GetText().toStdString(), cases[i].duration) << cases[i].what;
    }
    EXPECT_EQ(PicturePixels(1), heldPixels);
    EXPECT_EQ(CallRow(frame, 1).GetHint().toStdString(),
              "State: On Hold\nCall: Ann (201)\nLine: Held: Label One\nTime: 1:05");
    EXPECT_EQ(CallRow(frame, 0).GetHint().toStdString(), "State: Calling\nCall: Ann (201)\nLine: Label One")
        << "no time line while the call has no running time";
}

TEST_F(MyCallsFrameTest, CellsAndPictureFollowTheColumns)
{
    TMyCallsFrame& frame = StartedFrame();
    frame.CallAdded(calls_.Phone(1, mycall::kActive, mycall::kInbound, "Bob", "202"));
    // With the default widths 44, 167, 93 and 41, the caller cell starts at 49 with width 162. The
    // appearance cell starts at 216, and the duration cell at 309 with width 34. The separators
    // are at 44, 211 and 304. A 16-pixel picture sits at x 14.
    const std::vector<int> w = frame.GetColumnWidths();
    const MyCallsDispElem& row = CallRow(frame, 0);
    EXPECT_EQ(row.GetRect(), QRect(0, 17, 343, frame.GetRowHeight())) << "two pixels short of the sections";
    EXPECT_EQ(row.GetCallerCell().GetRect().left(), w[0] + 5);
    EXPECT_EQ(row.GetCallerCell().GetRect().width(), w[1] - 5);
    EXPECT_EQ(row.GetAppearanceCell().GetRect().left(), w[0] + w[1] + 5);
    EXPECT_EQ(row.GetDurationCell().GetRect().left(), w[0] + w[1] + w[2] + 5);
    EXPECT_EQ(row.GetDurationCell().GetRect().width(), w[3] - 7);
    EXPECT_EQ(row.GetSeparators(), (std::array<int, 3>{w[0], w[0] + w[1], w[0] + w[1] + w[2]}));
    EXPECT_EQ(row.GetPicturePosition(), QPoint((w[0] - 16) / 2, (frame.GetRowHeight() - 16) / 2));
    EXPECT_EQ(row.GetCallerCell().GetText(), QStringLiteral("Bob (202)"));
    EXPECT_EQ(row.GetAppearanceCell().GetText(), QStringLiteral("Label One"));
    const QImage image = frame.grab().toImage();
    EXPECT_EQ(image.pixelColor(w[0], 17 + frame.GetRowHeight() / 2), look::GridLine()) << "column separator";
}

TEST_F(MyCallsFrameTest, TimersRunExactlyWhileACallIsListed)
{
    // Both timers follow whether any call is listed, not whether Start has been called. They stop
    // again as soon as the last call is removed.
    TMyCallsFrame& frame = MakeFrame();
    EXPECT_FALSE(frame.IsDurationTimerActive());
    EXPECT_FALSE(frame.IsBlinkTimerActive()) << "an empty pane has nothing to blink";
    MyCall& first = calls_.Phone(1, mycall::kActive);
    MyCall& second = calls_.Phone(2, mycall::kRinging);
    frame.CallAdded(first);
    EXPECT_TRUE(frame.IsDurationTimerActive()) << "the reports are followed before Start too";
    EXPECT_TRUE(frame.IsBlinkTimerActive());
    frame.Start();
    frame.CallAdded(second);
    frame.CallRemoved(first);
    calls_.Forget(first);
    EXPECT_TRUE(frame.IsDurationTimerActive());
    EXPECT_TRUE(frame.IsBlinkTimerActive());
    frame.CallChanged(second);
    EXPECT_TRUE(frame.IsDurationTimerActive());
    frame.CallRemoved(second);
    calls_.Forget(second);
    EXPECT_FALSE(frame.IsDurationTimerActive());
    EXPECT_FALSE(frame.IsBlinkTimerActive());
    // With no calls listed, letting time pass must neither fire a stopped timer nor bring a row
    // back.
    timers_.Advance(5000);
    EXPECT_EQ(frame.GetRowCount(), 0);
}

// The running times turn over with the boot clock's whole seconds; the pane shows each new second
// just after it begins, as every other pane does, whenever its first call came.
TEST_F(MyCallsFrameTest, RunningTimesTickJustAfterEachWholeSecondOfTheBootClock)
{
    TMyCallsFrame& frame = StartedFrame();
    frame.CallAdded(calls_.Phone(1, mycall::kActive));
    const auto shown = [&] { return CallRow(frame, 0).GetDurationCell().GetText().toStdString(); };
    ASSERT_EQ(shown(), "0:00");
    // The boot clock sits 300 ms into a second, so the next whole second is 700 ms away. The pane
    // aims at that second plus the lag, which gives 700 plus kLagMs.
    const int toBeat = 1000 - 300 + secondbeat::kLagMs;

    // The clock as it reads at the next beat, the second turned.
    now_ += 1;
    // Sets the boot clock to what it reads at the beat, so the tick finds the next second already
    // turned.
    bootMs_ = kBootMs - 300 + 1000 + secondbeat::kLagMs;
    timers_.Advance(toBeat - 1);
    EXPECT_EQ(shown(), "0:00") << "no tick before the beat";
    timers_.Advance(1);
    EXPECT_EQ(shown(), "0:01") << "the tick at the beat";

    // A whole second from beat to beat; a tick that woke late aims at the next beat all the same.
    now_ += 1;
    // This tick reads the clock 240 ms past its next beat, as if it woke late. The following tick
    // must then come 1000 − 240 = 760 ms later, which the 759 + 1 steps below check.
    bootMs_ += 1000 + 240;
    timers_.Advance(999);
    EXPECT_EQ(shown(), "0:01");
    timers_.Advance(1);
    EXPECT_EQ(shown(), "0:02");
    now_ += 1;
    timers_.Advance(1000 - 240 - 1);
    EXPECT_EQ(shown(), "0:02");
    timers_.Advance(1);
    EXPECT_EQ(shown(), "0:03");
}

TEST_F(MyCallsFrameTest, CallsListedOldestFirstAndShownFromStartUntilStop)
{
    TMyCallsFrame& frame = MakeFrame();
    // The newer call is created first but with the later start. Its being added first must not put
    // it first, since rows follow start time.
    now_ = kStart + 10;
    MyCall& newer = calls_.Phone(1, mycall::kActive, mycall::kInbound, "Newer");
    now_ = kStart;
    MyCall& older = calls_.Phone(2, mycall::kActive, mycall::kInbound, "Older");
    frame.CallAdded(newer);
    frame.CallAdded(older);
    EXPECT_EQ(frame.GetRowCount(), 0) << "no rows before Start";
    frame.Start();
    ASSERT_EQ(frame.GetRowCount(), 2);
    EXPECT_EQ(&CallRow(frame, 0).GetCall(), &older);
    EXPECT_EQ(&CallRow(frame, 1).GetCall(), &newer);
    frame.Stop();
    EXPECT_EQ(frame.GetRowCount(), 0);
    EXPECT_TRUE(frame.GetCalls().empty());
    frame.Start();
    // After Stop, a restart shows nothing, because the calls added before it were dropped rather
    // than hidden.
    EXPECT_EQ(frame.GetRowCount(), 0) << "Stop forgot the calls";
    // Reset here, so the fixture's destructor does not report removals to a pane that no longer
    // holds these calls.
    frame_.reset();
}

TEST_F(MyCallsFrameTest, ColumnWidthsFillThePane)
{
    struct Case {
        const char* what;
        std::string stored;
        std::vector<int> expected;
        int savedDesc;  // the user's width of the call column, as config.ini keeps it
    };
    // In the wider-pane case, the stored widths 100, 300, 200 and 90 sum to 690. Halved, they fill
    // 345 as 50, 150, 100 and 45. The saved call width stays 300 because only what is shown is
    // scaled.
    const Case cases[] = {
        {"nothing stored: percentages of 345, the rest to the call column", "", {44, 167, 93, 41}, 167},
        {"all four stored and fitting",
         "MyCallsHSWidthState: 50\r\nMyCallsHSWidthDesc: 150\r\nMyCallsHSWidthApp: 100\r\n"
         "MyCallsHSWidthDuration: 45\r\n",
         {50, 150, 100, 45},
         150},
        {"one missing: all four from the width", "MyCallsHSWidthState: 50\r\n", {44, 167, 93, 41}, 167},
        {"stored for a wider pane: scaled, the rest to the call column; the stored ones stay",
         "MyCallsHSWidthState: 100\r\nMyCallsHSWidthDesc: 300\r\nMyCallsHSWidthApp: 200\r\n"
         "MyCallsHSWidthDuration: 90\r\n",
         {50, 150, 100, 45},
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are stored before each pane is built, since the pane reads them when it starts.
        // Each case then resets its pane so the next starts fresh.
        StoreSettings(c.stored);
        TMyCallsFrame& frame = StartedFrame();
        EXPECT_EQ(frame.GetColumnWidths(), c.expected);
        EXPECT_EQ(frame.GetHeader().GetWidth(), 345);
        EXPECT_TRUE(SavedSetting("MyCallsHSWidthDesc", c.savedDesc));
        frame_.reset();
    }
    EXPECT_EQ(SavedSettings().find("MyCallsHSSort"), std::string::npos) << "the pane does not sort";
}

TEST_F(MyCallsFrameTest, ResizingScalesAndTheStartWidthGivesTheLoadedWidthsBack)
{
    TMyCallsFrame& frame = StartedFrame();
    frame.show();
    const std::vector<int> loaded = frame.GetColumnWidths();
    // Grows to 501, checking that the columns still sum exactly to the pane's width after scaling.
    frame.resize(501, 240);
    const std::vector<int> wide = frame.GetColumnWidths();
    EXPECT_EQ(std::accumulate(wide.begin(), wide.end(), 0), 501);
    // Going back through 377 to 345 must return the exact loaded widths, with no rounding drift
    // left over from the intermediate sizes.
    frame.resize(377, 240);
    frame.resize(345, 240);
    EXPECT_EQ(frame.GetColumnWidths(), loaded);
}

// A pane squeezed below its columns' minimums stores nothing; widened, it shows the user's widths
// in their proportions again, not those of the squeezed columns.
TEST_F(MyCallsFrameTest, ASqueezedPaneKeepsTheUsersWidths)
{
    TMyCallsFrame& frame = StartedFrame();
    frame.show();
    const std::vector<int> user = frame.GetColumnWidths();  // 44, 167, 93, 41
    // At 100 pixels the columns cannot fit their minimums. The saved widths must still read 44 and
    // 167 afterwards.
    frame.resize(100, 240);
    EXPECT_TRUE(SavedSetting("MyCallsHSWidthDesc", 167)) << SavedSettings();
    EXPECT_TRUE(SavedSetting("MyCallsHSWidthState", 44)) << SavedSettings();
    frame.resize(690, 240);
    // 690 is twice 345, so the user's widths come back doubled. They sum exactly to 690.
    EXPECT_EQ(frame.GetColumnWidths(), (std::vector<int>{88, 334, 186, 82}));
    frame.resize(345, 240);
    EXPECT_EQ(frame.GetColumnWidths(), user);
}

TEST_F(MyCallsFrameTest, DraggingSectionEdges)
{
    TMyCallsFrame& frame = StartedFrame();  // 44, 167, 93, 41
    frame.show();
    Hdr& header = frame.GetHeader();
    struct Case {
        const char* what;
        int section;
        int newWidth;
        std::vector<int> expected;
    };
    // The cases build on each other. The first drag takes 20 pixels from the call column, keeping
    // the sum at 345. In the second, the time column falls to its floor of 30, so the third column
    // gets 93 + 11 = 104. Dragging the last edge changes nothing.
    const Case cases[] = {
        {"the first edge right by 20: the call column gives", 0, 64, {64, 147, 93, 41}},
        {"the third edge far right: the time column stops at 30", 2, 200, {64, 147, 104, 30}},
        {"the last edge: undone", 3, 80, {64, 147, 104, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        header.GetSection(c.section)->SetWidth(c.newWidth);
        // SectionResized is called by hand after SetWidth, the way a drag reports. The section's
        // width is then checked to see whether the pane corrected it back.
        frame.SectionResized(header, *header.GetSection(c.section));
        EXPECT_EQ(frame.GetColumnWidths(), c.expected);
        EXPECT_EQ(header.GetSection(c.section)->GetWidth(), c.expected[static_cast<std::size_t>(c.section)]);
    }
    EXPECT_TRUE(SavedSetting("MyCallsHSWidthApp", 104));
    // The dragged widths stay after the pane grows and shrinks back.
    frame.resize(600, 240);
    frame.resize(345, 240);
    EXPECT_EQ(frame.GetColumnWidths(), (std::vector<int>{64, 147, 104, 30}));
}

TEST_F(MyCallsFrameTest, DialPadMessagesAndTheSelectionOfDiallingCalls)
{
    TMyCallsFrame& frame = StartedFrame();
    // A dialling call on an empty pane with no pad open is selected when added. Its add is posted
    // to the main window with its ID.
    MyCall& dialling = calls_.Phone(0x11, mycall::kDialing, mycall::kOutbound);
    frame.CallAdded(dialling);
    EXPECT_TRUE(CallRow(frame, 0).IsSelected());
    EXPECT_NE(commander_->GetAvailableCommands(), 0u) << "the call is the commander's parameter";
    EXPECT_EQ(TakeCallMsgs(main_), (std::vector<PostedCallMsg>{{0x8092, 0x11, true}}));

    // A pad is open: a second dialling call is neither selected nor announced.
    mgr_.Open(0x11);
    ASSERT_TRUE(mgr_.IsOpen());
    MyCall& second = calls_.Phone(0x12, mycall::kDialing, mycall::kOutbound);
    frame.CallAdded(second);
    EXPECT_FALSE(CallRow(frame, 1).IsSelected());
    EXPECT_TRUE(TakeCallMsgs(main_).empty());

    // Every change of a listed call is announced, dialling or not.
    frame.CallChanged(second);
    dialling.SetState("ca1", mycall::kRingback, now_);
    frame.CallChanged(dialling);
    // Both changes are posted, even the one for the call that is no longer dialling. The flag is
    // true for the call still dialling and false for the one moved to ringback.
    EXPECT_EQ(TakeCallMsgs(main_), (std::vector<PostedCallMsg>{{0x8094, 0x12, true}, {0x8094, 0x11, false}}));
    EXPECT_FALSE(CallRow(frame, 1).IsSelected()) << "the pad is still open";

    // With the pad closed, the second call is selected on its next change.
    mgr_.Close();
    // Closing the pad does not happen at once, so the test waits for the manager to report it
    // closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mgr_.IsOpen(); }));
    frame.CallChanged(second);
    EXPECT_TRUE(CallRow(frame, 1).IsSelected());
    EXPECT_EQ(TakeCallMsgs(main_), (std::vector<PostedCallMsg>{{0x8094, 0x12, true}}));

    // A removal is announced, and its row goes.
    frame.CallRemoved(second);
    calls_.Forget(second);
    EXPECT_EQ(TakeCallMsgs(main_), (std::vector<PostedCallMsg>{{0x8093, 0x12, true}}));
    EXPECT_EQ(frame.GetRowCount(), 1);
    // A report about a call that was never listed changes nothing.
    MyCall& stranger = calls_.Phone(0x13, mycall::kActive);
    frame.CallChanged(stranger);
    EXPECT_TRUE(TakeCallMsgs(main_).empty());
    calls_.Forget(stranger);
}

TEST_F(MyCallsFrameTest, TheOnlyCallIsOfferedToTheCommander)
{
    TMyCallsFrame& frame = StartedFrame();
    MyCall& first = calls_.Phone(1, mycall::kRinging);
    frame.CallAdded(first);
    // Nothing was selected, so the lone call was handed to the commander directly, which is why
    // Answer is available. The row itself stays unselected until SelectCall.
    EXPECT_NE(commander_->GetAvailableCommands() & kCmdrAnswer, 0u)
        << "nothing was selected: the commander took the offer";
    EXPECT_FALSE(CallRow(frame, 0).IsSelected()) << "the row shows it once the main window hears the report";
    frame.SelectCall(first.GetID());
    EXPECT_TRUE(CallRow(frame, 0).IsSelected());
    // A second call added while the first is selected must not move the selection.
    frame.CallAdded(calls_.Phone(2, mycall::kActive));
    EXPECT_TRUE(CallRow(frame, 0).IsSelected());
    EXPECT_FALSE(CallRow(frame, 1).IsSelected()) << "a second call changes no selection";
    frame.DeselectCall(first.GetID());
    EXPECT_FALSE(CallRow(frame, 0).IsSelected());
}

TEST_F(MyCallsFrameTest, PopupItemsByTheCommandsAvailableForTheCall)
{
    struct Case {
        const char* what;
        std::uint8_t state;
        bool parked;
        bool recordAllowed;
        Strings expected;
    };
    const Case cases[] = {
        {"ringing", mycall::kRinging, false, true, {"Answer"}},
        {"active, recording allowed",
         mycall::kActive,
         false,
         true,
         {"Release", "Hold / Resume", "Transfer", "Transfer to Voice Mail", "Park", "Dial Additional Digits",
          "Record"}},
        {"active, recording not allowed",
         mycall::kActive,
         false,
         false,
         {"Release", "Hold / Resume", "Transfer", "Transfer to Voice Mail", "Park", "Dial Additional Digits"}},
        {"on hold",
         mycall::kOnHold,
         false,
         true,
         {"Release", "Hold / Resume", "Transfer", "Transfer to Voice Mail", "Park"}},
        {"dialling", mycall::kDialing, false, true, {"Release", "Dial Additional Digits"}},
        {"parked", mycall::kActive, true, true, {"Answer"}},
    };
    // Each case uses a fresh pane, built with the case's recording permission. ClearSelection
    // beforehand lets the test check that opening the popup selects the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMyCallsFrame& frame = StartedFrame(345, 240, c.recordAllowed);
        MyCall& call = c.parked ? calls_.Parked(9, "701") : calls_.Phone(1, c.state);
        frame.CallAdded(call);
        frame.ClearSelection();
        EXPECT_EQ(PopupCaptions(0), c.expected);
        EXPECT_TRUE(CallRow(frame, 0).IsSelected()) << "the popup selects its row first";
        if (std::string(c.what) == "active, recording allowed")
            SaveArtefact(*frame.GetPopup(), "my_calls_popup_active");
        // The case is torn down fully: remove, forget, drop the pane and drain messages. The next
        // case then starts with no calls and no leftover posts.
        frame.CallRemoved(call);
        calls_.Forget(call);
        frame_.reset();
        TakeCallMsgs(main_);
    }
}

TEST_F(MyCallsFrameTest, PopupDialAdditionalOpensThePadAndTransferShowsTheHandPointer)
{
    TMyCallsFrame& frame = StartedFrame();
    MyCall& call = calls_.Phone(0x21, mycall::kActive);
    frame.CallAdded(call);
    ASSERT_FALSE(PopupCaptions(0).empty());

    // With the manager disabled, the menu item must not open a pad. Once re-enabled, the same item
    // opens one for this call's ID.
    mgr_.SetEnabled(false);
    PopupItem("Dial Additional Digits")->trigger();
    EXPECT_FALSE(mgr_.IsOpen()) << "the automatic pad is switched off";
    mgr_.SetEnabled(true);
    PopupItem("Dial Additional Digits")->trigger();
    ASSERT_TRUE(mgr_.IsOpen());
    EXPECT_EQ(mgr_.CallId(), 0x21u);

    // Transfer leaves only the cancel command available. It sets a pointing-hand override cursor
    // while the user picks a target.
    PopupItem("Transfer")->trigger();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    EXPECT_EQ(commander_->GetAvailableCommands(), static_cast<std::uint32_t>(kCmdrCancelTransfer));
    commander_->AddCommand(kCmdrCancelTransfer);
    // Qt stacks override cursors, so every one is popped to leave none for later tests.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

TEST_F(MyCallsFrameTest, ClicksDoubleClicksAndTheBackground)
{
    TMyCallsFrame& frame = StartedFrame();
    frame.CallAdded(calls_.Phone(1, mycall::kActive));
    frame.CallAdded(calls_.Phone(2, mycall::kActive));
    frame.ClearSelection();
    QWidget* canvas = frame.GetCanvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, frame.GetRow(1).GetRect().center());
    EXPECT_TRUE(frame.GetRow(1).IsSelected());
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, frame.GetRow(1).GetRect().center());
    EXPECT_TRUE(frame.GetRow(1).IsSelected()) << "the row stays selected after the default action";
    SaveArtefact(frame, "my_calls_selected");
    // The point (10, 200) lies below both rows, so the click lands on the pane's background.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_FALSE(frame.GetRow(1).IsSelected()) << "a click on the background clears the selection";
    // Clicking the first header section must leave the sort column where it was, because the pane
    // does not sort.
    QTest::mouseClick(frame.GetHeader().GetPaintBox(), Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_EQ(frame.GetSortColumn(), 0) << "a click on a section sorts nothing";
}

TEST_F(MyCallsFrameTest, ADraggedCallIsTakenOnlyByTransferTargets)
{
    TMyCallsFrame& frame = StartedFrame();
    MyCall& call = calls_.Phone(0x31, mycall::kActive);
    frame.CallAdded(call);
    // The drag carries the call's ID. Reading it back needs both the drag's source and its data.
    std::unique_ptr<QDrag> drag(frame.MakeCallDrag(CallRow(frame, 0)));
    EXPECT_EQ(MyCallsDragObj::DraggedCallId(drag->source(), drag->mimeData()), 0x31u);

    ExtensionDropTarget target;
    EXPECT_TRUE(target.Pane().CanDropAt(target.OnRow(), drag->source(), drag->mimeData()));
    EXPECT_FALSE(frame.CanDropAt(frame.GetRow(0).GetRect().center(), drag->source(), drag->mimeData()))
        << "the my-calls rows are no drop targets";
}

// A call that cannot be transferred (ringing, say) is refused at the cursor by every target,
// instead of a drop that is taken and then fails with only a log line.
TEST_F(MyCallsFrameTest, ACallThatCannotBeTransferredIsRefusedAtTheCursor)
{
    struct Case {
        const char* name;
        std::uint8_t state;
        bool taken;
    } const cases[] = {
        {"active", mycall::kActive, true},
        {"on hold", mycall::kOnHold, true},
        {"ringing", mycall::kRinging, false},
        {"ringback", mycall::kRingback, false},
    };
    TMyCallsFrame& frame = StartedFrame();
    ExtensionDropTarget target;
    const QPoint onRow = target.OnRow();
    // The IDs are pre-incremented, so the calls are 0x41 to 0x44, each one distinct. Calls
    // accumulate across the cases, so the newest is always the last row, and that row is dragged.
    std::uint32_t callId = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyCall& call = calls_.Phone(++callId, c.state);
        frame.CallAdded(call);
        // Checks that the call model agrees with the case before the drop target is judged. A
        // mismatch here would make the drop check meaningless.
        ASSERT_EQ(call.CanTransfer(), c.taken);
        std::unique_ptr<QDrag> drag(frame.MakeCallDrag(CallRow(frame, frame.GetRowCount() - 1)));
        EXPECT_EQ(target.Pane().CanDropAt(onRow, drag->source(), drag->mimeData()), c.taken);
    }
}

}  // namespace
