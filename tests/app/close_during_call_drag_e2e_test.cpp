// The main window closes while a ringing call is being dragged from the my-calls pane, on a disk
// that has filled: the close waits for the drag to end and then takes the call it ends to the
// history, which the full disk refuses. What could not be saved is still told: on standard error
// always, and for a close the user asked for (the window's close box) in boxes, one after the
// other, that the keyboard answers.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tests/app/ProgramWindows.h"
#include "tests/support/ScopedSmallDisk.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr ScreenPoint kMyCallsFirstRow{160, 101};
constexpr const char* kMainWindowTitle = "Dorvane";
constexpr const char* kNoticeTitle = "Dorvane Error";

// A history of whole 64-byte lines that fills its file's blocks exactly: on a full disk not one
// more line fits.
std::string FullBlocksOfHistory()
{
    constexpr std::size_t kLine = 64;
    constexpr int kLines = 64;
    std::string history;
    for (int id = 1; id <= kLines; ++id) {
        const std::string head = std::to_string(id) + ",Earlier Caller ";
        const std::string tail = ",5550100,1700000000,42,0,1\n";
        history += head + std::string(kLine - head.size() - tail.size(), 'x') + tail;
    }
    return history;
}

// What the program writes to standard error, which it shares with the test: taken from the
// program's start until Take, or until the end of the test; a test that failed before taking it
// shows it, as it may say why.
class ProgramErrors {
public:
    ProgramErrors() { testing::internal::CaptureStderr(); }
    ~ProgramErrors()
    {
        if (taken_)
            return;
        const std::string told = testing::internal::GetCapturedStderr();
        if (testing::Test::HasFailure())
            std::cerr << "the program's standard error:\n" << told;
    }
    ProgramErrors(const ProgramErrors&) = delete;
    ProgramErrors& operator=(const ProgramErrors&) = delete;

    std::string Take()
    {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

class CloseDuringCallDragTest : public DorvaneProgramTest {
protected:
    void SetUp() override
    {
        DorvaneProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!disk_.Usable())
            GTEST_SKIP() << "no small disk of the test's own: " << disk_.Why();
        x_.UseDataHome(disk_.Path());
        x_.WriteDataFile("HistCallStore.txt", FullBlocksOfHistory());
        x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    }

    // Starts the program, rings a call in its my-calls pane, drags it from there and holds it over
    // the window, and fills the disk; pid is the program's. Stops at the first failure, as every
    // later step would wait its whole patience.
    void DragARingingCallOnAFullDisk(pid_t& pid)
    {
        pid = StartAndLogIn(site_);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(x_.WaitForLog("the main window has started", kPatience)) << x_.Log();
        ASSERT_TRUE(site_.UserPhone().Ring(0x00E20070, "ca1", "5550142", "Nora Quist"));
        ASSERT_TRUE(x_.WaitForLog("Nora Quist(5550142)", kPatience)) << x_.Log();
        ASSERT_EQ(x_.PressAt(kMyCallsFirstRow.x, kMyCallsFirstRow.y), 0);
        for (int step = 1; step <= 6; ++step)
            x_.MoveTo(kMyCallsFirstRow.x + 40 * step, kMyCallsFirstRow.y + 5 * step);
        // The drag runs once its picture follows the pointer: only then does a close meet it.
        std::vector<ScreenPlace> picture;
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return !(picture = DragPictures(pid)).empty(); }, kPatience))
            << "no drag picture";
        x_.MoveTo(kMyCallsFirstRow.x + 280, kMyCallsFirstRow.y + 40);
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return DragPictures(pid) != picture; }, kPatience))
            << "the drag picture stays put";
        EXPECT_TRUE(x_.Screenshot(std::string("close_during_drag_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        disk_.Fill();
    }

    // The close notices shown now, the top one last.
    static std::vector<std::uint32_t> Notices(pid_t pid) { return ShownWindows(pid, kNoticeTitle); }

    static std::string LostCallLine()
    {
        return "Dorvane: 1 finished call(s) could not be saved in the call history (" +
               std::string(std::strerror(ENOSPC)) + ") and are lost";
    }

    ScopedSmallDisk disk_{16 * 1024 * 1024};
    SimulatedSite site_;
};

// An ending signal during the drag: the program ends without a box, and standard error names the
// call the close could not save as well as the settings.
TEST_F(CloseDuringCallDragTest, AnEndingSignalTellsTheCallTheDeferredCloseCouldNotSave)
{
    ProgramErrors errors;
    pid_t pid = -1;
    ASSERT_NO_FATAL_FAILURE(DragARingingCallOnAFullDisk(pid));
    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "ended, sanitizers quiet";
    const std::string told = errors.Take();
    EXPECT_NE(told.find(LostCallLine()), std::string::npos) << told;
    EXPECT_NE(told.find("Dorvane: unable to save the settings (" + std::string(std::strerror(ENOSPC)) + ")"),
              std::string::npos)
        << told;
    disk_.Free();
}

// The user clicks the close box during the drag: once the drag has ended the window tells both
// losses in boxes that the keyboard answers: the box on top has the keyboard, and Return answers
// it. The program ends once both are read.
TEST_F(CloseDuringCallDragTest, TheCloseBoxTellsTheCallTheDeferredCloseCouldNotSaveInBoxesTheKeyboardAnswers)
{
    ProgramErrors errors;
    pid_t pid = -1;
    ASSERT_NO_FATAL_FAILURE(DragARingingCallOnAFullDisk(pid));
    ASSERT_TRUE(AskWindowToClose(pid, kMainWindowTitle));
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return !Notices(pid).empty(); }, kPatience)) << "no notice";
    x_.Release();
    for (const char* shot : {"close_during_drag_first_notice", "close_during_drag_second_notice"}) {
        SCOPED_TRACE(shot);
        std::vector<std::uint32_t> shown;
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] { return !(shown = Notices(pid)).empty() && FocusedWindow(pid) == shown.back(); }, kPatience))
            << shown.size() << " notices shown; the one on top has not got the keyboard";
        EXPECT_TRUE(x_.Screenshot(shot));
        x_.PressKey("Return");
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                const std::vector<std::uint32_t> now = Notices(pid);
                return std::find(now.begin(), now.end(), shown.back()) == now.end();
            },
            kPatience))
            << "Return did not answer the notice";
    }
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "ended once both were read, sanitizers quiet";
    const std::string told = errors.Take();
    EXPECT_NE(told.find(LostCallLine()), std::string::npos) << told;
    disk_.Free();
}

}  // namespace
