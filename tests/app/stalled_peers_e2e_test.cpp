// dorvane against peers that stop answering at the worst moment: a server that never answers the
// configuration download, one that never answers the main window's ACD status call, and a desk
// phone that takes the connection and never says a word. In each state the windows keep
// working (a resize is painted, see the screenshots), Cancel ends the login at once, and each
// ending signal ends the program through its normal shut-down, the stored login intact.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/ProgramTest.h"

namespace {

using namespace std::chrono_literals;

// How long a stall the test waits through before it acts, as a user would.
constexpr auto kIntoTheStall = 3s;
// A stalled peer never lets go by itself: a program that ends within this was not held by it.
constexpr auto kEndPatience = 30s;

struct Stall {
    const char* name;
    std::function<void(dvsim::Faults&)> fault;
    // True once the program waits on the stalled peer.
    std::function<bool(const SimulatedSite&, const ProgramUnderXvfb&)> waiting;
};

bool requested(const SimulatedSite& site, const std::string& target)
{
    for (const dvsim::RecordedRequest& request : site.Server().Requests())
        if (request.target.find(target) != std::string::npos)
            return true;
    return false;
}

const Stall kStalls[] = {
    {"download_stall", [](dvsim::Faults& f) { f.download.stall = true; },
     [](const SimulatedSite& site, const ProgramUnderXvfb&) { return requested(site, "/request.qry"); }},
    {"silent_phone", [](dvsim::Faults& f) { f.phone.silent = true; },
     [](const SimulatedSite&, const ProgramUnderXvfb& x) {
         return x.Log().find("PCP Conn: connected with phone at IP address") != std::string::npos;
     }},
    {"rpc_stall", [](dvsim::Faults& f) { f.rpc.stall = true; },
     [](const SimulatedSite& site, const ProgramUnderXvfb& x) {
         return x.Log().find("main window shown, handle") != std::string::npos && requested(site, "acdStatus");
     }},
};

struct EndingSignal {
    int number;
    const char* name;
};

constexpr EndingSignal kEndingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StalledPeersTest : public DorvaneProgramTest {
protected:
    // Starts the program against a site with the stall and waits until it waits on the peer.
    pid_t StartIntoTheStall(const Stall& stall, std::unique_ptr<SimulatedSite>& site, const std::string& shot)
    {
        dvsim::Faults faults;
        stall.fault(faults);
        site = std::make_unique<SimulatedSite>(faults);
        const pid_t pid = StartAndLogIn(*site);
        EXPECT_TRUE(ProgramUnderXvfb::WaitFor([&] { return stall.waiting(*site, x_); }, kPatience)) << x_.Log();
        std::this_thread::sleep_for(kIntoTheStall);
        // The top window (the login dialog, or the main window that starts) is resized and must
        // paint itself at its new size.
        x_.Xdo({"search", "--onlyvisible", "--pid", std::to_string(pid), "", "windowsize", "%@", "640", "420"});
        EXPECT_TRUE(x_.Screenshot("stall_" + shot));
        return pid;
    }
};

TEST_F(StalledPeersTest, EachEndingSignalEndsTheProgramInEveryStall)
{
    for (const Stall& stall : kStalls) {
        for (const EndingSignal& ending : kEndingSignals) {
            SCOPED_TRACE(std::string(stall.name) + " " + ending.name);
            std::unique_ptr<SimulatedSite> site;
            const pid_t pid = StartIntoTheStall(stall, site, std::string(stall.name) + "_" + ending.name);
            const std::string storedLogin = fileText(x_.DataDir() + "/loginInfo.ini");
            kill(pid, ending.number);
            EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kEndPatience), 0) << "a clean shut-down, sanitizers quiet";
            EXPECT_EQ(fileText(x_.DataDir() + "/loginInfo.ini"), storedLogin) << "the stored login is intact";
            EXPECT_EQ(x_.Log().find("failed to register"), std::string::npos);
            std::remove((x_.DataDir() + "/log.txt").c_str());
        }
    }
}

// The login's Cancel ends the dialog, and with it the program, while a peer stalls.
TEST_F(StalledPeersTest, CancelEndsALoginThatWaitsOnAStalledPeer)
{
    for (const Stall& stall : kStalls) {
        if (std::string(stall.name) == "rpc_stall")
            continue;  // the login is over before the main window asks
        SCOPED_TRACE(stall.name);
        std::unique_ptr<SimulatedSite> site;
        const pid_t pid = StartIntoTheStall(stall, site, std::string(stall.name) + "_cancel");
        x_.PressKey("Escape");
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kEndPatience), 0);
        std::remove((x_.DataDir() + "/log.txt").c_str());
    }
}

}  // namespace
