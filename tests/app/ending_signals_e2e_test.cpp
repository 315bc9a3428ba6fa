// The signals that end a desktop program (Ctrl-C, a service stop, a log-out's hang-up) end dorvane
// through its normal shut-down in every state it can be in: the login dialog waiting for the
// user, and the main window running, whose close saves the window's place to config.ini, also
// while a flood of busy-lamp reports keeps a backlog waiting for it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tools/sim/BlfFlood.h"

namespace {

struct EndingSignal {
    int number;
    const char* name;
};

// A key the main window's close writes to config.ini.
constexpr const char* kSavedPlaceKey = "WinStateLeft";

constexpr EndingSignal kEndingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string settingsText(const ProgramUnderXvfb& x) { return fileText(x.DataDir() + "/config.ini"); }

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
        // Only a window that finished its start (after its ACD status has come) saves its place.
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] { return x_.Log().find("the main window has started") != std::string::npos; }, kPatience));
        kill(pid, ending.number);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
        EXPECT_NE(settingsText(x_).find(kSavedPlaceKey), std::string::npos) << settingsText(x_);
        std::remove((x_.DataDir() + "/log.txt").c_str());
    }
}

// Busy-lamp reports from the server's address as fast as a flood (each one a change) leave states
// waiting for the window, which the listener merges; SIGTERM still ends the program through the
// window's close, which saves its place and keeps the favourites, and leaves the history and the
// stored login as they were.
TEST_F(DorvaneProgramTest, SigtermEndsTheMainWindowWhileBusyLampReportsWait)
{
    constexpr int kFloodPerSecond = 60000;
    // Ending the program does not wait on the flood: a bound well above a quiet close's time.
    constexpr auto kEndPatience = std::chrono::seconds(30);
    SimulatedSite site;
    x_.WriteDataFile("favorites.xml", site.FavouritesXml({1}));
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    const std::vector<std::string> untouched = {"HistCallStore.txt", "loginInfo.ini"};
    std::vector<std::string> before;
    for (const std::string& name : untouched)
        before.push_back(fileText(x_.DataDir() + "/" + name));

    dvsim::BlfFlood flood(site.BusyLamps(), site.Model(), kFloodPerSecond);
    ASSERT_TRUE(x_.WaitForLog("intermediate busy-lamp states merged", kPatience)) << "no backlog of reports";
    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kEndPatience), 0) << "a clean shut-down, sanitizers quiet";
    flood.Stop();
    EXPECT_GT(flood.Sent(), 0);
    EXPECT_NE(settingsText(x_).find(kSavedPlaceKey), std::string::npos) << settingsText(x_);
    // The close stores the favourites in its own layout; the handset is still among them.
    const std::string favourites = fileText(x_.DataDir() + "/favorites.xml");
    EXPECT_NE(favourites.find(site.FavouriteHandsetEntry(1)), std::string::npos) << favourites;
    for (std::size_t i = 0; i < untouched.size(); ++i)
        EXPECT_EQ(fileText(x_.DataDir() + "/" + untouched[i]), before[i]) << untouched[i];
}

}  // namespace
