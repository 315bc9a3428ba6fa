// A box that blocks the main window keeps the keyboard whatever the user does in the window it
// blocks: the real program under a window manager (openbox), as on a user's desktop, where a click
// in a window asks for its activation. A click, or a press and drag, in the blocked main window,
// and then Return still answers the box: the close's notice of what it could not save, and the
// box of a failed start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tests/app/ProgramWindows.h"
#include "tests/support/ScopedSmallDisk.h"

namespace {

constexpr const char* kMainWindowTitle = "Dorvane";

// What the user does inside the blocked main window.
enum class Gesture { Click, PressAndDrag };

std::string NameOf(const testing::TestParamInfo<Gesture>& info)
{
    return info.param == Gesture::Click ? "Click" : "PressAndDrag";
}

class BlockingBoxKeyboardTest : public DorvaneProgramTest, public testing::WithParamInterface<Gesture> {
protected:
    void SetUp() override
    {
        DorvaneProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(x_.StartWindowManager()) << "openbox did not start on the test's display";
    }

    // The main window's one shown window.
    static std::uint32_t MainWindow(pid_t pid)
    {
        const std::vector<std::uint32_t> shown = ShownWindows(pid, kMainWindowTitle);
        return shown.empty() ? 0 : shown.back();
    }

    // Waits for the one box of that title, with the keyboard; its window.
    std::uint32_t BoxWithTheKeyboard(pid_t pid, const std::string& title) const
    {
        std::vector<std::uint32_t> shown;
        EXPECT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] { return (shown = ShownWindows(pid, title)).size() == 1 && FocusedWindow(pid) == shown.back(); },
            kPatience))
            << shown.size() << " boxes titled " << title << "; the keyboard with " << FocusedWindow(pid);
        return shown.empty() ? 0 : shown.back();
    }

    // Does the gesture in the blocked main window, and waits until the window manager and the
    // program have dealt with it all: the activation the press asked for included.
    void DoInMainWindow(pid_t pid, const std::string& shot)
    {
        const std::uint32_t window = MainWindow(pid);
        ASSERT_NE(window, 0U) << "no main window";
        const ScreenPlace corner = WindowOnScreen(pid, window);
        // In the window's upper left pane, well away from the box centred on the window.
        const int x = corner.x + 100;
        const int y = corner.y + 100;
        if (GetParam() == Gesture::Click) {
            ASSERT_EQ(x_.ClickAt(x, y), 0);
        } else {
            ASSERT_EQ(x_.PressAt(x, y), 0);
            for (int step = 1; step <= 6; ++step)
                ASSERT_EQ(x_.MoveTo(x + 25 * step, y + 10 * step), 0);
            ASSERT_EQ(x_.Release(), 0);
        }
        ASSERT_TRUE(SettleWindows(pid, window, kPatience)) << "the window manager or the program does not answer";
        EXPECT_TRUE(x_.Screenshot(shot + "_" + NameOf({GetParam(), 0})));
    }

    // Return answers the box: it goes.
    void AnswerWithReturn(pid_t pid, const std::string& title, std::uint32_t box) const
    {
        ASSERT_EQ(FocusedWindow(pid), box) << "the box lost the keyboard";
        x_.PressKey("Return");
        EXPECT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                const std::vector<std::uint32_t> shown = ShownWindows(pid, title);
                return shown.empty() || shown.back() != box;
            },
            kPatience))
            << "Return did not answer the box";
    }
};

// The user closes the window on a full disk: the notice that the settings could not be saved
// blocks it. Once Return has answered the notice the window closes and the program ends.
TEST_P(BlockingBoxKeyboardTest, TheCloseNoticeKeepsTheKeyboard)
{
    constexpr const char* kNoticeTitle = "Dorvane Error";
    ScopedSmallDisk disk(16 * 1024 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    x_.UseDataHome(disk.Path());
    SimulatedSite site;
    const pid_t pid = StartAndLogIn(site);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x_.WaitForLog("the main window has started", kPatience)) << x_.Log();
    disk.Fill();
    ASSERT_TRUE(AskWindowToClose(pid, kMainWindowTitle));
    const std::uint32_t notice = BoxWithTheKeyboard(pid, kNoticeTitle);
    ASSERT_NE(notice, 0U);
    EXPECT_TRUE(x_.Screenshot(std::string("blocking_box_close_notice_") + NameOf({GetParam(), 0})));

    ASSERT_NO_FATAL_FAILURE(DoInMainWindow(pid, "blocking_box_close_notice_after"));
    AnswerWithReturn(pid, kNoticeTitle, notice);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "ended once the notice was read, sanitizers quiet";
    disk.Free();
}

// The server answers the main window's question for its queues with a broken answer: the box of the failed start
// blocks the window. Once Return has answered it the window closes and the program ends, failed.
TEST_P(BlockingBoxKeyboardTest, TheStartFailureBoxKeepsTheKeyboard)
{
    constexpr const char* kFailureTitle = "Incompatible server version";
    dvsim::Faults faults;
    faults.rpc.dropMidBody = true;
    SimulatedSite site(faults);
    const pid_t pid = StartAndLogIn(site);
    ASSERT_FALSE(HasFailure());
    const std::uint32_t box = BoxWithTheKeyboard(pid, kFailureTitle);
    ASSERT_NE(box, 0U) << x_.Log();
    EXPECT_TRUE(x_.Screenshot(std::string("blocking_box_start_failure_") + NameOf({GetParam(), 0})));

    ASSERT_NO_FATAL_FAILURE(DoInMainWindow(pid, "blocking_box_start_failure_after"));
    AnswerWithReturn(pid, kFailureTitle, box);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 1) << "a failed start";
}

INSTANTIATE_TEST_SUITE_P(InTheBlockedWindow, BlockingBoxKeyboardTest,
                         testing::Values(Gesture::Click, Gesture::PressAndDrag), NameOf);

}  // namespace
