// The list panes show exactly the scroll bars their rows and columns need, whatever bars showed
// before, and their background fills the whole view beside them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <numeric>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"
#include "tests/frames/FrameTestEnv.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Makes count answered calls with ids 1 to count, each 30 seconds long and starting one minute
// after the last. For example, Calls(3) gives "Caller 1" to "Caller 3" with numbers "5551001" to
// "5551003".
std::vector<HCStore::HCall> Calls(int count)
{
    std::vector<HCStore::HCall> records;
    for (int id = 1; id <= count; ++id) {
        HCStore::HCall record;
        record.id = id;
        record.name = "Caller " + std::to_string(id);
        record.number = "555" + std::to_string(1000 + id);
        record.start = 1700000000 + id * 60;
        record.duration = 30;
        record.answered = true;
        records.push_back(record);
    }
    return records;
}

// The defaulted equality and the stream operator below let EXPECT_EQ compare two Bars and print
// them when they differ.
struct Bars {
    bool horizontal;
    bool vertical;
    bool operator==(const Bars&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bars& bars)
{
    return out << "{horizontal " << bars.horizontal << ", vertical " << bars.vertical << "}";
}

// The bars on screen once the queued layout work is done.
Bars BarsOn(QAbstractScrollArea& frame)
{
    // Runs the queued events first, since the bars' visibility is set only by deferred layout
    // work.
    QCoreApplication::processEvents();
    return {frame.horizontalScrollBar()->isVisible(), frame.verticalScrollBar()->isVisible()};
}

// The canvas covers the whole view, and the view's bottom-right pixel shows a row or the
// background, never the white of the view itself: no unpainted strip beside the bars.
void ExpectBackgroundFillsTheView(ListFrame& frame, const char* what)
{
    const QSize view = frame.viewport()->size();
    // expandedTo leaves the canvas size unchanged only when the canvas is at least as wide and as
    // tall as the viewport.
    EXPECT_EQ(frame.GetCanvas()->size().expandedTo(view), frame.GetCanvas()->size()) << what;
    const QImage picture = frame.grab().toImage();
    EXPECT_NE(picture.pixelColor(view.width() - 1, view.height() - 1), QColor(Qt::white)) << what;
}

// Members are destroyed in reverse order, so frame_ goes before its parent window_, and model_
// outlives both. The destructor detaches the frame from the model before either is gone.
class ListFrameScrollBarsTest : public FrameTest {
protected:
    ~ListFrameScrollBarsTest() override { model_.RemoveViewer(&frame_); }

    // The viewer is added before Populate, so the frame hears the first list of calls.
    void Start(QSize size, int calls)
    {
        frame_.resize(size);
        frame_.Start();
        model_.AddViewer(&frame_);
        model_.Populate(Calls(calls));
    }
    int ColumnsSum() const
    {
        const std::vector<int>& widths = frame_.GetColumnWidths();
        return std::accumulate(widths.begin(), widths.end(), 0);
    }

    HistCallsMaster model_;
    QWidget window_;
    THistCallsFrame frame_{&window_};
};

// How the pane came to its size before it is given room for its three calls.
enum class Before { ShownTooSmall, HiddenTooSmall, NeverSmaller };

// Names a ComeBack case for the test output; before chooses the path taken to the final size.
struct ComeBackCase {
    const char* what;
    Before before;
};
void PrintTo(const ComeBackCase& c, std::ostream* out) { *out << c.what; }

class ListFrameComesBackTest : public ListFrameScrollBarsTest, public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(ListFrameComesBackTest, RowsThatFitShowNoScrollBarsWhateverShowedBefore)
{
    const ComeBackCase& c = GetParam();
    window_.resize(800, 600);
    if (c.before == Before::HiddenTooSmall) {
        // A tab that is not the current one.
        frame_.hide();
    }
    window_.show();
    // Only NeverSmaller starts at the final 481 by 240; the other cases start at 100 by 50.
    Start(c.before == Before::NeverSmaller ? QSize(481, 240) : QSize(100, 50), 3);
    if (c.before == Before::ShownTooSmall) {
        // Too small for the columns' minimums and the rows: both bars, rightly.
        ASSERT_EQ(BarsOn(frame_), (Bars{true, true}));
    }

    frame_.resize(481, 240);
    frame_.show();

    EXPECT_EQ(BarsOn(frame_), (Bars{false, false})) << c.what;
    EXPECT_EQ(frame_.viewport()->size(), QSize(481, 240)) << c.what;
    // 26 + 130 + 130 + 195 = 481, the full viewport width when no vertical bar takes room.
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{26, 130, 130, 195})) << c.what;
    ExpectBackgroundFillsTheView(frame_, c.what);
    // The artefact file is named by the enum's value, 0 to 2.
    SaveArtefact(frame_, QStringLiteral("listframe_bars_%1").arg(static_cast<int>(c.before)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFrameComesBackTest,
                         ::testing::Values(ComeBackCase{"shown too small, then given room", Before::ShownTooSmall},
                                           ComeBackCase{"hidden too small, then shown larger", Before::HiddenTooSmall},
                                           ComeBackCase{"shown at its size from the start", Before::NeverSmaller}));

TEST_F(ListFrameScrollBarsTest, RowsTallerThanThePaneShowOnlyTheVerticalBarAndTheColumnsFillTheRestOfTheWidth)
{
    window_.show();
    Start(QSize(481, 240), 30);
    // The expected narrowing is the vertical bar's size-hint width.
    const int bar = frame_.verticalScrollBar()->sizeHint().width();

    EXPECT_EQ(BarsOn(frame_), (Bars{false, true}));
    EXPECT_EQ(frame_.viewport()->width(), 481 - bar);
    // With 30 rows the vertical bar shows, and the columns and header fill exactly what the bar
    // leaves of the 481 pixels.
    EXPECT_EQ(ColumnsSum(), 481 - bar);
    EXPECT_EQ(frame_.GetHeader().GetWidth(), 481 - bar);
    ExpectBackgroundFillsTheView(frame_, "thirty calls");
    SaveArtefact(frame_, "listframe_bars_vertical_only");
}

TEST_F(ListFrameScrollBarsTest, TheVerticalBarComesAndGoesWithTheListAndTheLoadedWidthsComeBack)
{
    window_.show();
    Start(QSize(481, 240), 3);
    ASSERT_EQ(BarsOn(frame_), (Bars{false, false}));

    model_.Populate(Calls(30));
    // Growing from 3 to 30 calls brings the vertical bar in, and the columns shrink to the
    // narrower viewport.
    EXPECT_EQ(BarsOn(frame_), (Bars{false, true}));
    EXPECT_EQ(ColumnsSum(), frame_.viewport()->width());

    model_.Populate(Calls(2));
    EXPECT_EQ(BarsOn(frame_), (Bars{false, false}));
    // With the bar gone, the widths return to the full-width set and not to the narrowed one.
    EXPECT_EQ(frame_.GetColumnWidths(), (std::vector<int>{26, 130, 130, 195}));
    ExpectBackgroundFillsTheView(frame_, "back to two calls");
}

TEST_F(FrameTest, TheExtensionsPaneShowsOnlyTheBarsItsSnakingColumnsNeed)
{
    QWidget window;
    window.resize(800, 600);
    TPhoneExtsFrame frame(&window);
    ExtensionList many;
    // Twelve extensions, 100 to 111, against a list of two.
    for (int number = 100; number < 112; ++number) {
        many.AddExtension(std::to_string(number), "Person " + std::to_string(number));
    }
    ExtensionList few;
    few.AddExtension("200", "Ann");
    few.AddExtension("201", "Ben");
    window.show();
    // 120 by 60 is narrower than one column and shorter than the rows, so both bars show.
    frame.resize(120, 60);
    frame.Start();
    frame.PhoneExtsChanged(many.Pointers());
    ASSERT_EQ(BarsOn(frame), (Bars{true, true})) << "narrower than one column, shorter than its rows";

    frame.resize(700, 80);
    EXPECT_EQ(BarsOn(frame), (Bars{false, true})) << "the columns fit across, the rows overflow downwards";
    ExpectBackgroundFillsTheView(frame, "overflowing downwards");

    frame.PhoneExtsChanged(few.Pointers());
    EXPECT_EQ(BarsOn(frame), (Bars{false, false})) << "a short list after a long one";
    ExpectBackgroundFillsTheView(frame, "a short list");

    // At 700 by 300 the twelve extensions snake into enough columns that neither bar is needed.
    frame.resize(700, 300);
    frame.PhoneExtsChanged(many.Pointers());
    EXPECT_EQ(BarsOn(frame), (Bars{false, false})) << "room for every column";
    ExpectBackgroundFillsTheView(frame, "room for every column");
    SaveArtefact(frame, "listframe_bars_extensions");
    // Stopped while the frame and its window still exist.
    frame.Stop();
}

}  // namespace
