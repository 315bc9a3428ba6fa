#pragma once
// The fixture of the tests that run the real program: a private X server, and the program
// started and logged in as a simulated site's first user. Test thread only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "tests/app/ProgramUnderXvfb.h"
#include "tests/app/SimulatedSite.h"

// Generous: the first start of a sanitized Qt program on a fresh X server builds font caches.
inline constexpr std::chrono::seconds kPatience{120};

// A call id or a command mask as the program's log writes it.
inline std::string Hex(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", id);
    return text;
}

// Without a window manager the main window stands at the screen's corner, so a point of the
// window is a point of the screen.
struct ScreenPoint {
    int x;
    int y;
};
// The toolbar's first button, Answer.
inline constexpr ScreenPoint kAnswerButton{31, 14};

class DorvaneProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x_.Installed())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(x_.Ready()) << "Xvfb did not take connections";
    }

    // Starts dorvane and logs in as the site's first user; its pid once the main window stands.
    pid_t StartAndLogIn(const SimulatedSite& site, const std::vector<std::string>& arguments = {})
    {
        x_.WriteLoginInfo(site.User().name, site.Address());
        const pid_t pid = x_.Start(arguments);
        EXPECT_TRUE(x_.WaitForWindow(pid, kPatience))
            << "no login dialog; the program " << (ProgramUnderXvfb::Running(pid) ? "runs" : "has ended")
            << "; its log:\n"
            << x_.Log();
        // Every test shows its own login; the test cases run at once, each keeps its own picture.
        // A parameterized case's name holds a slash.
        std::string shot =
            std::string("program_login_") + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(shot.begin(), shot.end(), '/', '_');
        EXPECT_TRUE(x_.Screenshot(shot));
        x_.TypeLogin(site.User().password);
        return pid;
    }

    // Waits until the toolbar follows a mask of available commands with the command in it.
    void WaitForAvailable(PhoneCtrlCmdrCommand command)
    {
        static const std::string kMaskLine = "Cmdr Callback[Updated Valid Commands] mask[";
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                const std::string log = x_.Log();
                const std::size_t last = log.rfind(kMaskLine);
                return last != std::string::npos &&
                       (std::stoul(log.substr(last + kMaskLine.size(), 10), nullptr, 16) & command) != 0;
            },
            kPatience))
            << "command " << Hex(command) << "\n"
            << x_.Log();
    }

    ProgramUnderXvfb x_;
};
