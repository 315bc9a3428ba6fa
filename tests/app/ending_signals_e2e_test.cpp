// The signals that end a desktop program (Ctrl-C, a service stop, a log-out's hang-up) end dorvane
// through its normal shut-down in every state it can be in: the login dialog waiting for the
// user, and the main window running, whose close saves the window's place to config.ini.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/ProgramTest.h"

namespace {

struct EndingSignal {
    int number;
    const char* name;
};

// A key the main window's close writes to config.ini.
constexpr const char* kSavedPlaceKey = "WinStateLeft";

constexpr EndingSignal kEndingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

std::string settingsText(const ProgramUnderXvfb& x)
{
    std::ifstream in(x.DataDir() + "/config.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DorvaneProgramTest, EachEndingSignalEndsTheLoginDialogCleanly)
{
    for (const EndingSignal& ending : kEndingSignals) {
        SCOPED_TRACE(ending.name);
        const pid_t pid = x_.Start({"/allowMultAppInst"});
        ASSERT_TRUE(x_.WaitForWindow(pid, kPatience)) << "no login dialog";
        kill(pid, ending.number);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
    }
}

TEST_F(DorvaneProgramTest, EachEndingSignalClosesTheMainWindowAndSavesItsPlace)
{
    SimulatedSite site;
    for (const EndingSignal& ending : kEndingSignals) {
        SCOPED_TRACE(ending.name);
        std::remove((x_.DataDir() + "/config.ini").c_str());
        const pid_t pid = StartAndLogIn(site);
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] { return x_.Log().find("main window shown, handle") != std::string::npos; }, kPatience));
        kill(pid, ending.number);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
        EXPECT_NE(settingsText(x_).find(kSavedPlaceKey), std::string::npos) << settingsText(x_);
        std::remove((x_.DataDir() + "/log.txt").c_str());
    }
}

}  // namespace
