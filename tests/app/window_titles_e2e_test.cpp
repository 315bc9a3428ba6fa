// The titles of the real program's windows on a private X server, as a window manager reads and
// shows them (_NET_WM_NAME): each window carries exactly its own caption, with nothing appended,
// and the box of a failed start carries the program's title.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tests/support/PrivateMounts.h"

namespace {

// Points of the main window: the Help button's arrow, its menu's Legend entry, the Options button.
constexpr ScreenPoint kHelpArrow{786, 14};
constexpr ScreenPoint kLegendEntry{790, 56};
constexpr ScreenPoint kOptionsButton{747, 14};

class WindowTitlesTest : public DorvaneProgramTest {
protected:
    // The title of the process's visible window that shows the caption: the caption itself, or
    // whatever was made of it; empty when no such window came.
    std::string TitleShowing(pid_t pid, const std::string& caption, std::chrono::milliseconds patience = kPatience)
    {
        std::string found;
        ProgramUnderXvfb::WaitFor(
            [&] {
                const std::vector<std::string> titles = x_.WindowTitles(pid);
                if (std::find(titles.begin(), titles.end(), caption) != titles.end()) {
                    found = caption;
                    return true;
                }
                const auto made = std::find_if(titles.begin(), titles.end(), [&](const std::string& title) {
                    return title.compare(0, caption.size(), caption) == 0;
                });
                if (made != titles.end())
                    found = *made;
                return made != titles.end();
            },
            patience);
        return found;
    }

    // True once no visible window of the process shows the caption, however titled.
    bool Gone(pid_t pid, const std::string& caption)
    {
        return ProgramUnderXvfb::WaitFor(
            [&] {
                const std::vector<std::string> titles = x_.WindowTitles(pid);
                return std::none_of(titles.begin(), titles.end(), [&](const std::string& title) {
                    return title.compare(0, caption.size(), caption) == 0;
                });
            },
            kPatience);
    }
};

TEST_F(WindowTitlesTest, EachWindowShowsExactlyItsCaption)
{
    SimulatedSite site;
    x_.PlaceMainWindow(1280, 780);
    x_.WriteLoginInfo(site.User().name, site.Address());
    const pid_t pid = x_.Start();
    EXPECT_EQ(TitleShowing(pid, "Dorvane Login"), "Dorvane Login");
    x_.TypeLogin(site.User().password);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    EXPECT_EQ(TitleShowing(pid, "Dorvane"), "Dorvane");

    // The legend from the Help menu, clicked until it shows: the menu may not be up at the first try.
    std::string legend;
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            x_.ClickAt(kHelpArrow.x, kHelpArrow.y);
            x_.ClickAt(kLegendEntry.x, kLegendEntry.y);
            legend = TitleShowing(pid, "Legend", std::chrono::seconds(1));
            return !legend.empty();
        },
        kPatience));
    EXPECT_EQ(legend, "Legend");
    EXPECT_TRUE(x_.Screenshot("window_titles_legend"));
    x_.PressKey("Escape");
    ASSERT_TRUE(Gone(pid, "Legend")) << "the legend would take the next click";

    // The recording options: the first entry of the Options menu.
    EXPECT_EQ(x_.ClickAt(kOptionsButton.x, kOptionsButton.y), 0);
    x_.PressKey("Down");
    x_.PressKey("Return");
    EXPECT_EQ(TitleShowing(pid, "Call Recording Options"), "Call Recording Options");
    EXPECT_TRUE(x_.Screenshot("window_titles_recording_options"));
    x_.PressKey("Escape");

    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

// The box of a start that fails before any text is loaded has no caption of its own: it shows the
// program's title.
TEST_F(WindowTitlesTest, TheBoxOfAFailedStartShowsTheProgramsTitle)
{
    x_.WriteSettings({});  // the data folder, made before it becomes read-only
    ScopedReadOnlyFolder readOnly(x_.DataDir());
    if (!readOnly.Usable())
        GTEST_SKIP() << "no read-only folder of the test's own: " << readOnly.Why();
    const pid_t pid = x_.Start();
    EXPECT_EQ(TitleShowing(pid, "Dorvane"), "Dorvane");
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 1);
}

}  // namespace
