// Restarts of the real program `dorvane` on a private X server against the simulated phone system,
// one of them with a desk phone that welcomes the program and then says nothing: that run never
// hears which calls the phone has, so it must not forget the ones the run before left there. The
// run after it hears them: a call still there keeps its one line in the history when the caller
// hangs up, and one that ended while the program was closed is forgotten, its line as it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "tests/app/HistoryFile.h"
#include "tests/app/ProgramTest.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

constexpr std::uint32_t kVeraLund = 0x00E30001;
constexpr std::uint32_t kWimSol = 0x00E30002;
const std::string kCreated = "PCP Callback[Create Call(id: " + Hex(kVeraLund) + ")]";

// Seconds on the PC's calendar, which the history's starts are.
std::int64_t CalendarNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

class SilentPhoneRestartTest : public DorvaneProgramTest {
protected:
    // A run of the program, logged in with its main window up, with a log of its own.
    pid_t StartRun()
    {
        std::remove((x_.DataDir() + "/log.txt").c_str());
        const pid_t pid = StartAndLogIn(site_);
        EXPECT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
        return pid;
    }

    // Ended as a user quits it.
    void EndRun(pid_t pid)
    {
        kill(pid, SIGTERM);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
    }

    // The calls the last close left at the phone, as their file holds them.
    std::string OpenCallsText() const { return ReadFileText(x_.DataDir() + "/HistCallsOpen.txt"); }

    SimulatedSite site_;
};

TEST_F(SilentPhoneRestartTest, ACallLivingThroughARunWithASilentPhoneKeepsOneHistoryLine)
{
    ASSERT_TRUE(site_.Running());
    x_.PlaceMainWindow(1280, 780);

    // The first run answers Vera Lund and is ended while she talks on and Wim Sol rings.
    const pid_t first = StartRun();
    const std::int64_t answeringFrom = CalendarNow();
    ASSERT_TRUE(site_.UserPhone().Ring(kVeraLund, "ca1", "5550161", "Vera Lund"));
    ASSERT_TRUE(x_.WaitForLog(kCreated + " direction[inbound]", kPatience)) << x_.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrAnswer));
    EXPECT_EQ(x_.ClickAt(kAnswerButton.x, kAnswerButton.y), 0);
    ASSERT_TRUE(
        x_.WaitForLog("Call(id: " + Hex(kVeraLund) + ") State Update] appearance[ca1] new state[active", kPatience))
        << x_.Log();
    ASSERT_TRUE(site_.UserPhone().Ring(kWimSol, "ca2", "5550162", "Wim Sol"));
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(kWimSol) + ")]", kPatience)) << x_.Log();
    EndRun(first);
    const std::string leftOpen = OpenCallsText();
    ASSERT_EQ(HistoryRecords(leftOpen).size(), 2u) << leftOpen;
    // He gives up while no program is there to hear it.
    site_.UserPhone().RemoteHangup(kWimSol);

    // The second run's phone welcomes it and then stays silent: no sync, no time report.
    site_.SetPhoneFaults({.silentAfterLogin = true});
    const pid_t second = StartRun();
    EndRun(second);
    EXPECT_EQ(x_.Log().find(kCreated), std::string::npos) << x_.Log();
    EXPECT_EQ(x_.Log().find("PCP Callback[Time]"), std::string::npos) << x_.Log();
    EXPECT_EQ(OpenCallsText(), leftOpen) << "the silent run forgot the call left at the phone";

    // The third run hears her call from the sync, and not his; then she hangs up.
    site_.SetPhoneFaults({});
    const pid_t third = StartRun();
    ASSERT_TRUE(x_.WaitForLog(kCreated, kPatience)) << x_.Log();
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Time] time[", kPatience)) << x_.Log();
    const std::int64_t hungUpFrom = CalendarNow();
    ASSERT_TRUE(site_.UserPhone().RemoteHangup(kVeraLund));
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Call(id: " + Hex(kVeraLund) + ") Has Ended]", kPatience)) << x_.Log();
    const std::int64_t hungUpBy = CalendarNow();
    EndRun(third);

    const std::string text = HistoryText(x_.DataDir());
    const auto history = HistoryRecords(text);
    ASSERT_EQ(history.size(), 2u) << text;
    // Each line's id, name, number, outbound and answered: Vera Lund's call answered, Wim Sol's missed.
    const auto fixed = [](const std::vector<std::string>& line) {
        return std::vector<std::string>{line.at(0), line.at(1), line.at(2), line.at(5), line.at(6)};
    };
    EXPECT_EQ(fixed(history[0]), (std::vector<std::string>{"1", "Vera Lund", "5550161", "0", "1"})) << text;
    EXPECT_EQ(fixed(history[1]), (std::vector<std::string>{"2", "Wim Sol", "5550162", "0", "0"})) << text;
    EXPECT_EQ(history[1].at(4), "0") << text;
    const std::int64_t start = std::stoll(history[0].at(3));
    const std::int64_t end = start + std::stoll(history[0].at(4));
    EXPECT_GE(start, answeringFrom - 1) << text;
    EXPECT_GE(end, hungUpFrom - 1) << "the line's length runs to the hang-up\n" << text;
    EXPECT_LE(end, hungUpBy + 1) << text;
    EXPECT_EQ(OpenCallsText(), "") << "a run that heard the phone's calls forgets those it did not find";
}

}  // namespace
