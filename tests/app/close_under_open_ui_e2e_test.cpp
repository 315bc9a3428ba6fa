// The main window closes while something the user opened on it is still open: the recording
// options' folder browser when the phone link drops or a SIGTERM comes, and a my-calls row being
// dragged when the phone link drops. The program ends through its normal shut-down each time,
// with no sanitizer report (exit status 0).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/app/ProgramTest.h"

namespace {

// The main window's placement in the settings, so that each point below stays put.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr ScreenPoint kOptionsButton{747, 14};
constexpr ScreenPoint kMyCallsFirstRow{160, 101};
// The recording options dialog and the message box stand centred on the window.
constexpr ScreenPoint kBrowseButton{764, 269};
constexpr ScreenPoint kMessageBoxOk{789, 368};

class CloseUnderOpenUiTest : public DorvaneProgramTest {
protected:
    pid_t StartMainWindow()
    {
        x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
        const pid_t pid = StartAndLogIn(site_);
        // The commander's first report comes once the window has started.
        EXPECT_TRUE(x_.WaitForLog("Cmdr Callback[Updated Valid Commands] mask[", kPatience)) << x_.Log();
        return pid;
    }

    // Options, its first item (the recording options), then the dialog's Browse button.
    void OpenFolderBrowser()
    {
        EXPECT_EQ(x_.ClickAt(kOptionsButton.x, kOptionsButton.y), 0);
        x_.PressKey("Down");
        x_.PressKey("Return");
        EXPECT_TRUE(x_.Screenshot("close_under_ui_recording_options"));
        EXPECT_EQ(x_.ClickAt(kBrowseButton.x, kBrowseButton.y), 0);
        // The browser reads its folder before it shows.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(x_.Screenshot("close_under_ui_folder_browser"));
    }

    // The phone link drops; the message box that tells it is confirmed, and the program ends.
    void DropThePhoneLinkAndConfirm(pid_t pid, const std::string& shot)
    {
        site_.StopPhones();
        ASSERT_TRUE(x_.WaitForLog("TMainForm::PCPConnectionClosed() -- phone link lost:", kPatience)) << x_.Log();
        EXPECT_TRUE(x_.Screenshot(shot));
        // The closed dialogs took the keyboard focus with them: the box's button is clicked.
        EXPECT_EQ(x_.ClickAt(kMessageBoxOk.x, kMessageBoxOk.y), 0);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
    }

    SimulatedSite site_;
};

TEST_F(CloseUnderOpenUiTest, APhoneLinkDroppingWhileTheFolderBrowserIsOpenEndsCleanly)
{
    const pid_t pid = StartMainWindow();
    OpenFolderBrowser();
    DropThePhoneLinkAndConfirm(pid, "close_under_ui_browser_link_lost");
}

TEST_F(CloseUnderOpenUiTest, ASigtermWhileTheFolderBrowserIsOpenEndsCleanly)
{
    const pid_t pid = StartMainWindow();
    OpenFolderBrowser();
    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

TEST_F(CloseUnderOpenUiTest, APhoneLinkDroppingDuringACallDragEndsCleanly)
{
    const pid_t pid = StartMainWindow();
    ASSERT_TRUE(site_.UserPhone().Ring(0x00E20001, "ca1", "5550142", "Nora Quist"));
    ASSERT_TRUE(x_.WaitForLog("Nora Quist(5550142)", kPatience)) << x_.Log();
    ASSERT_EQ(x_.PressAt(kMyCallsFirstRow.x, kMyCallsFirstRow.y), 0);
    for (int step = 1; step <= 6; ++step)
        x_.MoveTo(kMyCallsFirstRow.x + 40 * step, kMyCallsFirstRow.y + 5 * step);
    EXPECT_TRUE(x_.Screenshot("close_under_ui_call_dragged"));
    site_.StopPhones();
    ASSERT_TRUE(x_.WaitForLog("TMainForm::PCPConnectionClosed() -- phone link lost:", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.WaitForLog("a call drag is in flight -- it ends first", kPatience)) << x_.Log();
    x_.MoveTo(kMyCallsFirstRow.x + 300, kMyCallsFirstRow.y + 60);
    x_.Release();
    EXPECT_TRUE(x_.Screenshot("close_under_ui_drag_link_lost"));
    EXPECT_EQ(x_.ClickAt(kMessageBoxOk.x, kMessageBoxOk.y), 0);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

}  // namespace
