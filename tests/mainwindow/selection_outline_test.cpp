// The selected row of every list pane of the program's own main window whose rows can be selected
// (the ACD agents' rows only show, the outside lines are keys), filled from a simulated site,
// carries its outline whole: each edge is a straight band of the outline colour two pixels deep
// from the row's one corner to the other, whatever the row's width and the cells under it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "pc_clients/dorvane/presentation/frames/TActCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tests/mainwindow/MainWindowSite.h"
#include "tests/support_qt/Artefacts.h"

namespace {

constexpr int kPatienceMs = MainWindowSite::kPatienceMs;
constexpr std::uint32_t kOwnCall = 0x00E20060;
// A parking orbit's busy-lamp state while a call is parked on it.
constexpr int kOrbitHoldsCall = 3;

dvsim::SiteShape OutlineSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 6;
    shape.users = 1;
    shape.outsideLines = 2;
    shape.parkingOrbits = 2;
    shape.callQueues = 2;
    shape.agentsPerQueue = 2;
    shape.callMonitors = 2;
    shape.autoAttendants = 2;
    return shape;
}

// Where the outline is not, line by line of each edge (depth 0 the outermost): the stretch from
// the first to the last pixel off the outline colour, in row coordinates, and how many are off.
std::string OutlineBreaks(const QImage& image, const QRect& row)
{
    const QColor outline = look::SelectionOutline();
    std::ostringstream breaks;
    // The line of pixels from `from` on, `length` long, in the step's direction.
    const auto line = [&](const char* edge, int depth, QPoint from, QPoint step, int length) {
        int off = 0;
        int first = -1;
        int last = -1;
        for (int i = 0; i < length; ++i) {
            if (image.pixelColor(from + i * step) != outline) {
                ++off;
                last = i;
                first = first < 0 ? i : first;
            }
        }
        if (off > 0)
            breaks << edge << " line " << depth << ": " << off << " pixels off from " << first << " to " << last
                   << "; ";
    };
    const QPoint right(1, 0);
    const QPoint down(0, 1);
    for (int depth = 0; depth < look::kSelectionOutlineWidth; ++depth) {
        line("top", depth, row.topLeft() + depth * down, right, row.width());
        line("bottom", depth, row.bottomLeft() - depth * down, right, row.width());
        line("left", depth, row.topLeft() + depth * right, down, row.height());
        line("right", depth, row.topRight() - depth * right, down, row.height());
    }
    return breaks.str();
}

struct OutlinedPane {
    const char* name;
    std::function<ListFrame*(TMainForm&)> frame;
};

template <class Frame>
std::function<ListFrame*(TMainForm&)> FrameOf()
{
    // The frames declare no meta-object of their own, so findChild cannot tell them apart.
    return [](TMainForm& form) -> ListFrame* {
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (auto* frame = dynamic_cast<Frame*>(widget))
                return frame;
        }
        return nullptr;
    };
}

class SelectionOutlineTest : public ::testing::Test {
protected:
    // The active calls' lengths go by the server's time, here the PC's.
    SelectionOutlineTest() { ServerTimeDiff::Initialize(); }
    ~SelectionOutlineTest() override
    {
        form_.reset();
        ServerTimeDiff::Uninitialize();
    }

    // The program's main window on the site, with a row in each pane: the user's own call, a
    // parked call, a favourite, a finished call and a call between two others.
    TMainForm& OpenFilled()
    {
        site_.Start(OutlineSite());
        EXPECT_TRUE(site_.Login());
        HCStore::HCall finished;
        finished.id = HistCallsStore()->GetNextID();
        finished.name = "Nora Quist";
        finished.number = "5550142";
        HistCallsStore()->Add(finished);
        form_ = CreateMainForm(&site_.Callbacks(), true);
        form_->resize(1280, 780);
        form_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->IsStarting(); }, kPatienceMs));
        EXPECT_TRUE(form_->IsActive());

        const std::string favourite = site_.Site().handsets.back().number;
        FavsMgr& favourites = FavsMgr::Instance();
        std::vector<FavSelection> rows = favourites.GetFavSelections();
        for (FavSelection& row : rows)
            row.changed = row.kind == kFavHandset && row.number == favourite;
        favourites.SetFavSelections(rows);
        form_->Favs().Refresh();

        ActCallBLF between;
        between.callId = 0x4711;
        between.state = 2;
        between.number1 = "201";
        between.name1 = "Ann Lobby";
        between.number2 = "5550177";
        between.name2 = "Carl Ortega";
        between.startTime = static_cast<int>(std::time(nullptr));
        form_->ActCalls().UpdateBLFCalls({between});

        PkgOrbBLF parked;
        parked.nodeId = static_cast<int>(site_.Site().parkingOrbits.front().nodeId);
        parked.state = kOrbitHoldsCall;
        parked.text1 = "5550188";
        parked.text2 = "Dora Park";
        parked.parkedTime = static_cast<int>(std::time(nullptr));
        form_->PkgOrbs().UpdateBLFNodes({parked});

        site_.Callbacks().NewCall(kOwnCall, "ca1", "Nora Quist", "5550142", "", false, false, 0, 5, std::time(nullptr));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form_->MyCalls().FindCall(kOwnCall) != nullptr; }, kPatienceMs));
        return *form_;
    }

    // Brings the switchboard tab that holds the frame to the front; the my-calls pane is always shown.
    void Show(TMainForm& form, const ListFrame& frame)
    {
        for (int tab = 0; !frame.isVisible() && tab < static_cast<int>(form.TabMap().size()); ++tab)
            form.Switchboard()->SelectTab(tab);
    }

    // Shows the pane, selects its first row with a click and grabs it (saved as a screenshot):
    // where its outline is not whole, or why there is no outline to look at.
    std::string FirstRowOutlineBreaks(TMainForm& form, const OutlinedPane& pane)
    {
        ListFrame* frame = pane.frame(form);
        if (frame == nullptr)
            return "no such pane";
        Show(form, *frame);
        if (!frame->isVisible() || frame->GetRowCount() == 0)
            return "no row shown";
        frame->ClickAt(frame->GetRow(0).GetRect().center());
        if (!frame->GetRow(0).IsSelected())
            return "the row is not selected";
        const QImage canvas = frame->GetCanvas()->grab().toImage();
        SaveArtefact(*frame, QStringLiteral("selection_outline_") + QLatin1String(pane.name));
        const std::string breaks = OutlineBreaks(canvas, frame->GetRow(0).GetRect());
        frame->ClearSelection();
        return breaks;
    }

    MainWindowSite site_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(SelectionOutlineTest, EveryPanesSelectedRowIsOutlinedWhole)
{
    TMainForm& form = OpenFilled();
    ASSERT_TRUE(form.IsActive());
    const OutlinedPane panes[] = {
        {"my_calls", FrameOf<TMyCallsFrame>()},    {"extensions", FrameOf<TPhoneExtsFrame>()},
        {"attendants", FrameOf<TAutoAttsFrame>()}, {"orbits", FrameOf<TPkgOrbsFrame>()},
        {"queues", FrameOf<TCallQsFrame>()},       {"monitors", FrameOf<TCallMonsFrame>()},
        {"history", FrameOf<THistCallsFrame>()},   {"active_calls", FrameOf<TActCallsFrame>()},
        {"favourites", FrameOf<TFavsFrame>()},
    };
    for (const OutlinedPane& pane : panes) {
        SCOPED_TRACE(pane.name);
        EXPECT_EQ(FirstRowOutlineBreaks(form, pane), "");
    }
}

}  // namespace
