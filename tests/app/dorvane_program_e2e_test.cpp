// The real program `dorvane` on a private X server against the simulated phone system: the login
// through the dialog, the main window filled from the site, a call of the desk phone in my calls
// and answered from the toolbar, a second start that brings the first forward and ends, and the
// two ends a user sees when the phone system fails: a lost phone link and an ACD status the
// server cannot give.
// Each ends the program through its normal shut-down (sanitizers quiet), with exit status 0 unless
// the start failed.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/app/ProgramTest.h"
#include "tests/support/PrivateMounts.h"

namespace {

TEST_F(DorvaneProgramTest, LogsInFillsThePanesShowsACallAndEndsOnSigterm)
{
    SimulatedSite site;
    const pid_t pid = StartAndLogIn(site);
    // The phone rings: the call reaches my calls through the window's dispatch.
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    ASSERT_TRUE(site.UserPhone().Ring(0x00E20001, "ca1", "5550142", "Nora Quist"));
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: 0x00e20001)] direction[inbound]", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.WaitForLog("Nora Quist(5550142)", kPatience));
    EXPECT_TRUE(x_.Screenshot("program_main_window_call_ringing"));
    // The ringing call is the selected one: the toolbar's first button answers it.
    EXPECT_EQ(x_.ClickAt(kAnswerButton.x, kAnswerButton.y), 0);
    ASSERT_TRUE(x_.WaitForLog("new state[active", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_main_window_call_answered"));
    ASSERT_TRUE(site.UserPhone().RemoteHangup(0x00E20001));
    EXPECT_TRUE(x_.WaitForLog("PCP Callback[Call(id: 0x00e20001) Has Ended]", kPatience));

    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

TEST_F(DorvaneProgramTest, ASecondStartBringsTheFirstForwardAndEndsWhileOneWithTheSwitchRunsBeside)
{
    SimulatedSite site;
    const pid_t first = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();

    const pid_t second = x_.Start();
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(second, kPatience), 0);
    EXPECT_TRUE(x_.WaitForLog("Bringing Dorvane window to front", kPatience));

    const pid_t beside = x_.Start({"/allowMultAppInst"});
    EXPECT_TRUE(x_.WaitForWindow(beside, kPatience)) << "the login dialog of an instance beside the first";
    kill(beside, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(beside, kPatience), 0);

    kill(first, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(first, kPatience), 0);
}

TEST_F(DorvaneProgramTest, APlainStartAfterAnInstanceBesideHasEndedStillBringsTheFirstForward)
{
    const auto count = [this](const std::string& text) {
        const std::string log = x_.Log();
        int found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    SimulatedSite site;
    const pid_t first = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();

    // Both main windows have the same handle; the one beside must not take the first one's channel.
    const pid_t beside = StartAndLogIn(site, {"/allowMultAppInst"});
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return count("main window shown, handle") == 2; }, kPatience))
        << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_two_instances"));
    kill(beside, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(beside, kPatience), 0);

    const pid_t plain = x_.Start();
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(plain, kPatience), 0);
    EXPECT_TRUE(ProgramUnderXvfb::WaitFor([&] { return count("Bringing Dorvane window to front") == 1; }, kPatience))
        << x_.Log();

    kill(first, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(first, kPatience), 0);
}

TEST_F(DorvaneProgramTest, ALostPhoneLinkShowsItsMessageAndEndsTheProgram)
{
    SimulatedSite site;
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    site.StopPhones();
    // Phones that vanish end the link from their side without a goodbye; the log says the link was lost.
    ASSERT_TRUE(
        x_.WaitForLog("TMainForm::PCPConnectionClosed() -- phone link lost: closed by the phone side", kPatience))
        << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_phone_link_lost"));
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0);
}

// The start fails after the main window's first showing: whoever started the program hears of it.
TEST_F(DorvaneProgramTest, AnAcdStatusTheServerCannotGiveShowsItsMessageAndEndsTheProgram)
{
    dvsim::Faults faults;
    faults.rpc.notFoundCount = 1000;
    SimulatedSite site(faults);
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("Not able to obtain ACD information from this server.", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_acd_status_failed"));
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 1);
}

// A data folder the program cannot write ends the start with a box that names it and why, and an
// exit status that tells the caller the start failed.
TEST_F(DorvaneProgramTest, AReadOnlyDataFolderIsNamedInTheBoxAndTheStartFails)
{
    x_.WriteSettings({});  // the data folder, made before it becomes read-only
    ScopedReadOnlyFolder readOnly(x_.DataDir());
    if (!readOnly.Usable())
        GTEST_SKIP() << "no read-only folder of the test's own: " << readOnly.Why();
    const pid_t pid = x_.Start();
    ASSERT_TRUE(x_.WaitForWindow(pid, kPatience)) << "no box";
    EXPECT_TRUE(x_.Screenshot("program_data_folder_read_only"));
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 1);
}

}  // namespace
