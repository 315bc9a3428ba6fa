// dorvane against peers that stop answering at the worst moment: a server that never answers the
// configuration download, one that never answers the main window's ACD status call, a desk
// phone that takes the connection and never says a word, and one that drops the connection
// attempt unanswered. In each state the windows keep working (a resize is painted, see the
// screenshots), Cancel ends the login at once, and each ending signal ends the program through
// its normal shut-down, the stored login intact; a connect still waiting is abandoned, not waited
// out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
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
    // What the log says once the program has let go of the peer's wait, when the wait would
    // otherwise run out by itself; null for peers that stall for good.
    const char* abandonedLine = nullptr;
};

bool requested(const SimulatedSite& site, const std::string& target)
{
    for (const dvsim::RecordedRequest& request : site.Server().Requests())
        if (request.target.find(target) != std::string::npos)
            return true;
    return false;
}

// True while a socket of this machine waits for the answer to its connect to the address: the
// program's connect to a phone that drops it (state SYN_SENT in the kernel's table).
bool ConnectWaitsAt(const std::string& address)
{
    in_addr parsed{};
    inet_pton(AF_INET, address.c_str(), &parsed);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", parsed.s_addr);
    const std::string remotePrefix = std::string(hex) + ":";
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "02" && remote.rfind(remotePrefix, 0) == 0)
            return true;
    }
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
    // The connect has a limit of its own, which the program's end must not wait out.
    {"phone_drops_connect", [](dvsim::Faults& f) { f.phone.dropConnects = true; },
     [](const SimulatedSite& site, const ProgramUnderXvfb&) { return ConnectWaitsAt(site.Address()); },
     "PCP Conn: socket connect() failed -- error: blocking call cancelled"},
};

// The stall's wait was let go of rather than run out, where it would run out by itself.
void ExpectAbandoned(const Stall& stall, const ProgramUnderXvfb& x)
{
    if (stall.abandonedLine != nullptr) {
        EXPECT_NE(x.Log().find(stall.abandonedLine), std::string::npos) << x.Log();
    }
}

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
            ExpectAbandoned(stall, x_);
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
        ExpectAbandoned(stall, x_);
        std::remove((x_.DataDir() + "/log.txt").c_str());
    }
}

}  // namespace
