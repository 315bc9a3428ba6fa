// The panes whose columns fill their width (call queues, ACD agents, active calls) keep the user's
// widths in config.ini: starting the program again and again, squeezing a pane and widening it
// again never change what is stored, and never store a zero.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/FilledListFrame.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TActCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"
#include "tests/frames/QueuePanesTestEnv.h"

namespace {

// The width every test gives a pane; the fitted columns must add up to exactly this many pixels.
constexpr int kWidth = 523;
constexpr int kHeight = 200;

// The widget owns the pane, and list points into it, so list is usable only while widget lives.
// For call queues and active calls it is the frame itself; for ACD agents it is the frame's inner
// list.
struct Pane {
    std::unique_ptr<QWidget> widget;
    FilledListFrame* list;  // the pane's columns, inside the widget
};

// prefix and each column name make a config.ini key "<prefix>HSWidth<column>", such as
// "CallQsHSWidthDesc". The order of columns is the order of the widths that are stored and read
// back.
struct PaneCase {
    const char* prefix;
    std::vector<std::string> columns;
    // A pane made and started as the main window does it: before its first layout.
    std::function<Pane()> start;
};

// Built once, on first use. The test parameter indexes it, so the values 0 to 2 in the
// instantiation must stay within its size.
const std::vector<PaneCase>& Panes()
{
    static const std::vector<PaneCase> panes = {
        {"CallQs",
         {"Desc", "DistAlg", "Time", "Num"},
         [] {
             auto frame = std::make_unique<TCallQsFrame>(nullptr, nullptr);
             // Start runs before any resize or show, so the pane reads its stored widths before
             // its first layout.
             frame->Start();
             FilledListFrame* list = frame.get();
             return Pane{std::move(frame), list};
         }},
        {"ACDAgents",
         {"Name", "State", "Duration", "ActiveQ"},
         [] {
             auto frame = std::make_unique<TACDAgentsFrame>(nullptr);
             frame->Start();
             FilledListFrame* list = &frame->GetList();
             return Pane{std::move(frame), list};
         }},
        {"ActCalls",
         {"StartTime", "Duration", "OrigCID", "DestCID"},
         [] {
             auto frame = std::make_unique<TActCallsFrame>(nullptr);
             frame->Start();
             FilledListFrame* list = frame.get();
             return Pane{std::move(frame), list};
         }},
    };
    return panes;
}

class FilledPanesWidthsTest : public QueuePanesTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    const PaneCase& Case() const { return Panes()[GetParam()]; }

    // Each width starts at -1, so a key that GetLong does not fill reads back as -1 and not as a
    // width.
    std::vector<int> StoredWidths() const
    {
        std::vector<int> widths;
        for (const std::string& column : Case().columns) {
            std::int32_t width = -1;
            AppKeyValStore().GetLong(std::string(Case().prefix) + "HSWidth" + column, width);
            widths.push_back(width);
        }
        return widths;
    }

    // Writes one "key: value" line per column, ending in CRLF. For call queues, {120, ...} gives
    // "CallQsHSWidthDesc: 120" first. widths must have one entry per column of the case.
    void StoreWidths(const std::vector<int>& widths)
    {
        std::string lines;
        for (std::size_t i = 0; i < widths.size(); ++i)
            lines +=
                std::string(Case().prefix) + "HSWidth" + Case().columns[i] + ": " + std::to_string(widths[i]) + "\r\n";
        StoreSettings(lines);
    }

    static int Sum(const std::vector<int>& widths)
    {
        int sum = 0;
        for (const int width : widths)
            sum += width;
        return sum;
    }
};

// The user's widths add up to 480, not 523. Each start fits the columns to 523, and the stored
// 480-wide set must still be unchanged after the fourth start.
TEST_P(FilledPanesWidthsTest, StartingAgainAndAgainLeavesTheUsersWidthsAsStored)
{
    const std::vector<int> users = {120, 60, 90, 210};
    StoreWidths(users);
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        // A new pane on each run, as a new start of the program.
        Pane pane = Case().start();
        pane.widget->resize(kWidth, kHeight);
        pane.widget->show();
        EXPECT_EQ(Sum(pane.list->GetColumnWidths()), kWidth);
        EXPECT_EQ(StoredWidths(), users);
    }
}

TEST_P(FilledPanesWidthsTest, ASqueezedPaneStoresNoZeroAndWideningItGivesTheProportionsBack)
{
    const std::vector<int> users = {120, 60, 90, 210};
    StoreWidths(users);
    Pane pane = Case().start();
    pane.widget->resize(kWidth, kHeight);
    pane.widget->show();
    const std::vector<int> fitted = pane.list->GetColumnWidths();

    // 8 pixels is far below the columns' needs; the squeeze must neither overwrite the stored
    // widths nor store a zero.
    pane.widget->resize(8, kHeight);
    EXPECT_EQ(StoredWidths(), users);
    pane.widget->resize(kWidth, kHeight);
    // Widening back to kWidth must give exactly the widths fitted before the squeeze.
    EXPECT_EQ(pane.list->GetColumnWidths(), fitted);
    EXPECT_EQ(StoredWidths(), users);
}

// One stored zero makes every stored width the column's default, not only the zero one. This is
// checked right after Start, before any resize or show.
TEST_P(FilledPanesWidthsTest, AStoredZeroFromAnEarlierRunGivesTheDefaults)
{
    StoreWidths({0, 60, 90, 210});
    Pane pane = Case().start();
    std::vector<int> defaults;
    for (const ListColumn& column : pane.list->GetSetup().columns)
        defaults.push_back(column.defaultWidth);
    EXPECT_EQ(StoredWidths(), defaults);
}

INSTANTIATE_TEST_SUITE_P(Panes, FilledPanesWidthsTest, ::testing::Values(0u, 1u, 2u),
                         [](const ::testing::TestParamInfo<std::size_t>& pane) {
                             return std::string(Panes()[pane.param].prefix);
                         });

}  // namespace
