// The real program `dorvane` on a private X server against the simulated phone system: the login
// through the dialog, the main window filled from the site, a call of the desk phone in my calls
// and answered from the toolbar, a second start that brings the first forward and ends, and the
// two ends a user sees when the phone system fails: a lost phone link and an ACD status the
// server cannot give.
// Each ends the program through its normal shut-down (exit status 0, sanitizers quiet).
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <string>
#include <system_error>

#include "tests/app/ProgramUnderXvfb.h"
#include "tests/support/OwnLoopback.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SiteActivity.h"
#include "tools/sim/SwitchboardLink.h"

namespace {

using namespace std::chrono_literals;
// Generous: the first start of a sanitized Qt program on a fresh X server builds font caches.
constexpr auto kPatience = 120s;
// Where the toolbar's Answer button sits in the main window.
constexpr struct {
    int x;
    int y;
} kAnswerButton{31, 14};


// The simulated site as dorvane-sim runs it, on a loopback address of this test's own (the
// server's ports are fixed) and with a busy-lamp port of its own (the program listens for the
// field on every address).
class Site {
public:
    explicit Site(const dvsim::Faults& faults = {})
    {
        const auto address = testnet::OnOwnLoopback("127.0.134.", [&](const std::string& at) { return StartAt(at, faults); });
        if (!address)
            ADD_FAILURE() << "no free loopback address for the simulated site";
    }
    ~Site() { Stop(); }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    const std::string& Address() const { return address_; }
    const dvsim::User& User() const { return site_.users.front(); }
    dvsim::SwitchboardLink& UserPhone() const { return *phones_->LinkOf(User().handsets.front()); }
    // The desk phones go away: every connection to them closes.
    void StopPhones() { phones_.reset(); }

private:
    // False, with nothing left running, when another test holds one of the address's ports.
    bool StartAt(const std::string& address, const dvsim::Faults& faults)
    {
        dvsim::SiteShape shape;
        shape.extensions = 30;
        shape.users = 2;
        shape.phoneAddress = address;
        shape.firstPhonePort = 4134;
        shape.blfPort = testnet::FreeUdpPort();
        site_ = dvsim::GenerateSite(shape);
        address_ = address;
        dvsim::SimServerOptions options;
        options.address = address;
        server_ = std::make_unique<dvsim::SimServer>(site_, options);
        server_->SetFaults(faults);
        auto blfOptions = dvsim::BlfServer::OptionsFor(site_, address);
        blfOptions.beaconInterval = 0ms;
        blf_ = std::make_unique<dvsim::BlfServer>(dvsim::IdleNodeStates(site_), blfOptions);
        phones_ = std::make_unique<dvsim::DeskPhones>(site_, blf_.get());
        try {
            server_->Start();
            phones_->Start();
            blf_->Start();
        } catch (const std::system_error&) {
            Stop();
            return false;
        }
        return true;
    }

    void Stop()
    {
        phones_.reset();
        if (blf_)
            blf_->Stop();
        if (server_)
            server_->Stop();
        blf_.reset();
        server_.reset();
    }

    std::string address_;
    dvsim::Site site_;
    std::unique_ptr<dvsim::SimServer> server_;
    std::unique_ptr<dvsim::BlfServer> blf_;
    std::unique_ptr<dvsim::DeskPhones> phones_;
};

class DorvaneProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x_.Installed())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(x_.Ready()) << "Xvfb did not take connections";
    }

    // Starts dorvane and logs in as the site's first user; its pid once the main window stands.
    pid_t StartAndLogIn(const Site& site, const std::vector<std::string>& arguments = {})
    {
        x_.WriteLoginInfo(site.User().name, site.Address());
        const pid_t pid = x_.Start(arguments);
        EXPECT_TRUE(x_.WaitForWindow(pid, kPatience)) << "no login dialog";
        // Every test shows its own login; the test cases run at once, each keeps its own picture.
        EXPECT_TRUE(x_.Screenshot(std::string("program_login_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        x_.TypeLogin(site.User().password);
        return pid;
    }

    ProgramUnderXvfb x_;
};

TEST_F(DorvaneProgramTest, LogsInFillsThePanesShowsACallAndEndsOnSigterm)
{
    Site site;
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
    Site site;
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

TEST_F(DorvaneProgramTest, ALostPhoneLinkShowsItsMessageAndEndsTheProgram)
{
    Site site;
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    site.StopPhones();
    ASSERT_TRUE(x_.WaitForLog("TMainForm::PCPConnectionClosed() -- source[", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_phone_link_lost"));
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0);
}

TEST_F(DorvaneProgramTest, AnAcdStatusTheServerCannotGiveShowsItsMessageAndEndsTheProgram)
{
    dvsim::Faults faults;
    faults.rpc.notFoundCount = 1000;
    Site site(faults);
    const pid_t pid = StartAndLogIn(site);
    ASSERT_TRUE(x_.WaitForLog("Not able to obtain ACD information from this server.", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.Screenshot("program_acd_status_failed"));
    x_.PressKey("Return");
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0);
}

}  // namespace
