// The signals that end a desktop program (Ctrl-C, a service stop, a log-out's hang-up) end dorvane
// through its normal shut-down in every state it can be in: the login dialog waiting for the
// user, and the main window running, whose close saves the window's place to config.ini, also
// while a flood of busy-lamp reports keeps a backlog waiting for it, and on a full disk, where
// the settings cannot be saved and no box may keep the program up.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tests/support/ScopedSmallDisk.h"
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

// The disk fills while a call rings: the settings, which the close writes as a new file, no
// longer fit, and an ending signal must still end the program (a log-out or a service stop waits
// for it) instead of leaving it up behind a box nobody reads. The call the close ends still
// reaches the history: its line fits in the history file's last block, which an earlier day's
// calls already hold.
TEST_F(DorvaneProgramTest, EachEndingSignalEndsTheProgramOnAFullDiskWithItsHistoryWritten)
{
    ScopedSmallDisk disk(16 * 1024 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    x_.UseDataHome(disk.Path());
    x_.WriteDataFile("HistCallStore.txt", "1,Earlier Caller,5550100,1700000000,42,0,1\n");
    const std::string historyPath = x_.DataDir() + "/HistCallStore.txt";
    SimulatedSite site;
    std::uint32_t callId = 0x00E20050;
    for (const EndingSignal& ending : kEndingSignals) {
        SCOPED_TRACE(ending.name);
        disk.Free();
        std::remove((x_.DataDir() + "/config.ini").c_str());
        std::remove((x_.DataDir() + "/log.txt").c_str());
        const pid_t pid = StartAndLogIn(site);
        ASSERT_TRUE(x_.WaitForLog("the main window has started", kPatience)) << x_.Log();
        const std::string caller = std::string("Caller ") + ending.name;
        ASSERT_TRUE(site.UserPhone().Ring(++callId, "ca1", "5550142", caller));
        ASSERT_TRUE(x_.WaitForLog(caller + "(5550142)", kPatience)) << x_.Log();
        disk.Fill();

        kill(pid, ending.number);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "ended, sanitizers quiet";
        EXPECT_EQ(settingsText(x_).find(kSavedPlaceKey), std::string::npos) << "the settings did fit after all";
        EXPECT_NE(fileText(historyPath).find("," + caller + ",5550142,"), std::string::npos) << fileText(historyPath);
    }
    EXPECT_EQ(fileText(historyPath).rfind("1,Earlier Caller,", 0), 0u) << "the earlier history is kept";
}

}  // namespace
