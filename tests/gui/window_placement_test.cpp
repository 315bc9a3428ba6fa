/*
 * Tests saving a window's placement to config.ini, reading it back and restoring it onto a widget.
 * It also tests the helpers that merge show commands and clamp a rectangle to the screens. The
 * fixture reads the config file as text and writes raw keys through Store, so a test can leave a
 * key out or plant a bad value. The two-screen tests rerun the current test in a child process
 * under the offscreen platform with a screen layout file, and check only inside that child.
 */
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/presentation/gui/WindowPlacement.h"
#include "tests/support/LogTest.h"
#include "tests/support_qt/PlatformChild.h"

namespace {

class WindowPlacementTest : public LogTest {
protected:
    std::string ConfigText() const
    {
        // Reads the whole file so a test can search it for the exact key lines.
        std::ifstream in(home_.File("config.ini"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void Store(std::initializer_list<std::pair<const char*, int>> values)
    {
        // Keys are written one at a time, so a test chooses which keys exist and what values they
        // hold.
        AppKeyValStore settings;
        for (const auto& [key, value] : values) {
            settings.SetInt(key, value);
        }
    }
};

TEST_F(WindowPlacementTest, ThePlacementGoesToConfigIniAndComesBack)
{
    QWidget saved;
    saved.setGeometry(50, 60, 300, 200);
    ASSERT_TRUE(SaveWindowPlacement(&saved));
    const std::string config = ConfigText();
    // Right and bottom are stored as left + width and top + height: 50 + 300 = 350 and 60 + 200 =
    // 260.
    for (const char* line : {"WinStateFlags: 0", "WinStateShowCmd: 1", "WinStateLeft: 50", "WinStateTop: 60",
                             "WinStateRight: 350", "WinStateBottom: 260"}) {
        EXPECT_NE(config.find(line), std::string::npos) << line << " missing from\n" << config;
    }

    WindowPlacement loaded;
    ASSERT_TRUE(LoadWindowPlacement(loaded));
    EXPECT_EQ(loaded.NormalRect(), QRect(50, 60, 300, 200));

    QWidget restored;
    // The widget starts smaller and elsewhere, so the check can only pass with the saved
    // rectangle.
    restored.setGeometry(0, 0, 120, 90);
    ASSERT_TRUE(RestoreWindowPlacement(&restored));
    EXPECT_EQ(restored.geometry(), QRect(50, 60, 300, 200));
    EXPECT_EQ(restored.windowState(), Qt::WindowNoState);
}

TEST_F(WindowPlacementTest, NullWindowsAreRefused)
{
    EXPECT_FALSE(SaveWindowPlacement(nullptr));
    EXPECT_FALSE(RestoreWindowPlacement(nullptr));
}

TEST_F(WindowPlacementTest, WithOneKeyMissingTheCurrentPlacementStaysApartFromTheClamp)
{
    Store({{kWinStateShowCmdKey, 1},
           {kWinStateLeftKey, 40},
           {kWinStateTopKey, 40},
           {kWinStateRightKey, 240},
           {kWinStateBottomKey, 140}});  // no "WinStateFlags"
    WindowPlacement loaded;
    // Loading fails when one of the six keys is missing, here the flags.
    EXPECT_FALSE(LoadWindowPlacement(loaded));

    QWidget window;
    window.setGeometry(-500, 10, 200, 100);
    ASSERT_TRUE(RestoreWindowPlacement(&window));
    // The stored rectangle is not used, but the current one is still clamped: x -500 moves to 0,
    // while y and size stay.
    EXPECT_EQ(window.geometry(), QRect(0, 10, 200, 100));
}

TEST_F(WindowPlacementTest, AnUnusableSavedRectangleIsLoggedAndIgnored)
{
    Store({{kWinStateFlagsKey, 0},
           {kWinStateShowCmdKey, 1},
           {kWinStateLeftKey, 300},
           {kWinStateTopKey, 40},
           {kWinStateRightKey, 100},
           {kWinStateBottomKey, 2147483647}});
    // Right 100 lies left of left 300 and the bottom is INT_MAX, so the saved rectangle is
    // rejected and the widget keeps its geometry.
    QWidget window;
    window.setGeometry(20, 30, 200, 100);
    ASSERT_TRUE(RestoreWindowPlacement(&window));
    EXPECT_EQ(window.geometry(), QRect(20, 30, 200, 100));
    EXPECT_EQ(CountLogged("Main", "Error",
                          "RestoreWindowPlacement(): saved position 300,40,100,2147483647 is unusable -- ignored\n"),
              1);
}

TEST_F(WindowPlacementTest, AWindowClosedMaximisedReopensMaximisedOneClosedMinimisedReopensNormal)
{
    const struct {
        Qt::WindowStates closedIn;
        Qt::WindowStates reopensIn;
    } cases[] = {
        {Qt::WindowNoState, Qt::WindowNoState},
        {Qt::WindowMaximized, Qt::WindowMaximized},
        {Qt::WindowMinimized, Qt::WindowNoState},
    };
    // Each case saves from one widget and restores onto a fresh one, so only config.ini carries
    // the placement over.
    for (const auto& c : cases) {
        {
            QWidget closing;
            closing.setGeometry(30, 40, 300, 200);
            closing.setWindowState(c.closedIn);
            ASSERT_TRUE(SaveWindowPlacement(&closing));
        }
        QWidget reopening;
        ASSERT_TRUE(RestoreWindowPlacement(&reopening));
        EXPECT_EQ(reopening.windowState(), c.reopensIn) << "closed in state " << int(c.closedIn);
        // Back in the normal state, the geometry is the saved normal rectangle, even for the case
        // closed maximised.
        reopening.setWindowState(Qt::WindowNoState);
        EXPECT_EQ(reopening.geometry(), QRect(30, 40, 300, 200)) << "closed in state " << int(c.closedIn);
    }
}

TEST(MergeShowCmdTest, TheCurrentMinimisedOrMaximisedStateWins)
{
    const struct {
        std::uint32_t current;
        std::uint32_t saved;
        std::uint32_t merged;
    } cases[] = {
        {2, 1, 2}, {2, 3, 2}, {3, 1, 3}, {3, 2, 3}, {1, 2, 9}, {1, 3, 3}, {1, 1, 1}, {1, 9, 9}, {1, 0, 0},
    };
    // Per the table, a current 2 or 3 overrides any saved value; with a current 1 the saved value
    // stays, except that a saved 2 becomes 9.
    for (const auto& c : cases) {
        WindowPlacement current;
        current.showCmd = c.current;
        WindowPlacement wanted;
        wanted.showCmd = c.saved;
        MergeShowCmd(current, wanted);
        EXPECT_EQ(wanted.showCmd, c.merged) << "current " << c.current << ", saved " << c.saved;
    }
}

// Two screens side by side, of different sizes.
constexpr const char* kTwoScreens = R"({
  "screens": [
    {"name": "Left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

// Writes the layout to a temporary file and reruns the running test with it; -1 means the file
// could not be written, and the folder lasts until the rerun returns.
int RerunOnTwoScreens()
{
    QTemporaryDir folder;
    QFile layout(folder.filePath(QStringLiteral("screens.json")));
    if (!layout.open(QIODevice::WriteOnly) || layout.write(kTwoScreens) < 0) {
        return -1;
    }
    layout.close();
    return RerunCurrentTestUnder(QStringLiteral("offscreen:configfile=") + layout.fileName());
}

TEST(ClampToWorkAreaTest, OnTwoScreensARectangleMovesOntoTheNearestWithItsSizeKept)
{
    // The parent only starts the child and expects exit code 0; the assertions below run in the
    // child.
    if (!InPlatformChild()) {
        EXPECT_EQ(RerunOnTwoScreens(), 0);
        return;
    }
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const struct {
        const char* name;
        QRect saved;
        QRect clamped;
    } cases[] = {
        {"wholly on the right screen", {1500, 100, 800, 600}, {1500, 100, 800, 600}},
        {"on a third screen that is gone", {3500, 100, 800, 600}, {2400, 100, 800, 600}},
        {"mostly on the right screen", {1000, 50, 800, 600}, {1280, 50, 800, 600}},
        {"above the left screen", {100, -300, 400, 300}, {100, 0, 400, 300}},
        {"below the left screen, nearer to it", {100, 2000, 400, 300}, {100, 724, 400, 300}},
        {"below the right screen's bottom only", {2000, 1000, 400, 300}, {2000, 780, 400, 300}},
        {"larger than the right screen", {1400, 0, 2500, 1200}, {1280, 0, 1920, 1080}},
    };
    // A rectangle moves until it ends at the nearest screen edge: x 3500 of width 800 goes to 3200
    // - 800 = 2400, and y 2000 of height 300 goes to 1024 - 300 = 724; one larger than the screen
    // shrinks to it.
    for (const auto& c : cases) {
        QRect rect = c.saved;
        ClampToWorkArea(rect);
        EXPECT_EQ(rect, c.clamped) << c.name;
    }
}

class TwoScreenPlacementTest : public WindowPlacementTest {};

TEST_F(TwoScreenPlacementTest, APlacementSavedOnAScreenThatIsGoneReopensOnTheNearestOne)
{
    if (!InPlatformChild()) {
        EXPECT_EQ(RerunOnTwoScreens(), 0);
        return;
    }
    Store({{kWinStateFlagsKey, 0},
           {kWinStateShowCmdKey, 1},
           {kWinStateLeftKey, 3300},
           {kWinStateTopKey, 1500},
           {kWinStateRightKey, 3900},
           {kWinStateBottomKey, 1900}});
    QWidget window;
    window.setMinimumSize(300, 200);
    ASSERT_TRUE(RestoreWindowPlacement(&window));
    // The saved rectangle is 600 by 400, above the 300 by 200 minimum; on the right screen it
    // becomes 3200 - 600 = 2600 and 1080 - 400 = 680.
    EXPECT_EQ(window.geometry(), QRect(2600, 680, 600, 400));
}

}  // namespace
