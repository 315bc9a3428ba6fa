// The legend from the Help menu of the real program on a private X server without a window
// manager: shown from the menu it takes the keyboard, so that Esc hides it again, as a receptionist
// who opened it from the toolbar expects.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/app/ProgramTest.h"

namespace {

// Points of the main window: the Help button's arrow and its menu's Legend entry.
constexpr ScreenPoint kHelpArrow{786, 14};
constexpr ScreenPoint kLegendEntry{790, 56};

class LegendKeyboardTest : public DorvaneProgramTest {
protected:
    bool LegendShows() const { return x_.Xdo({"search", "--onlyvisible", "--name", "^Legend"}) == 0; }
};

TEST_F(LegendKeyboardTest, TheLegendOpenedFromTheHelpMenuClosesWithEscape)
{
    SimulatedSite site;
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();

    // Twice: the first showing makes the window, the second shows the hidden one again.
    for (int showing = 1; showing <= 2; ++showing) {
        // The entry is clicked until the legend shows: the menu may not be up at the first try.
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                x_.ClickAt(kHelpArrow.x, kHelpArrow.y);
                x_.ClickAt(kLegendEntry.x, kLegendEntry.y);
                return ProgramUnderXvfb::WaitFor([&] { return LegendShows(); }, std::chrono::seconds(1));
            },
            kPatience))
            << "showing " << showing;
        EXPECT_TRUE(x_.Screenshot("legend_shown_" + std::to_string(showing)));
        x_.PressKey("Escape");
        EXPECT_TRUE(ProgramUnderXvfb::WaitFor([&] { return !LegendShows(); }, std::chrono::seconds(10)))
            << "Esc left the legend up, showing " << showing;
    }

    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

}  // namespace
