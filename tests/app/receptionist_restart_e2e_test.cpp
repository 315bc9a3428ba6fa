// A receptionist's restart with the real program `dorvane` on a private X server, against a
// simulated phone system whose clock runs two hours off the PC's: while a call between two other
// extensions has run for ten minutes, callers wait in a queue and a call rings at the user's desk
// phone, the program is ended and started again. What it shows after the restart is read off the
// screen (ScreenText): the running call with its true running time, the queue's true longest
// wait, and the ringing call in my calls from the phone's existing-call sync. And a park that the
// system refuses, with every orbit taken, leaves the call with the user. And calls that live across
// a restart keep one line each in the history.
// Each step leaves a screenshot (restart_<n>_<step>.png, park_<n>_<step>.png, history_<n>_<step>.png)
// among the test artefacts.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "tests/app/HistoryFile.h"
#include "tests/app/ProgramTest.h"
#include "tests/app/ScreenText.h"
#include "tools/sim/SiteActivity.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;

// Points of the main window at that size.
constexpr ScreenPoint kParkButton{539, 14};
constexpr ScreenPoint kCallQueuesTab{760, 81};
constexpr ScreenPoint kActiveCallsTab{1033, 81};
constexpr ScreenPoint kHistoryTab{942, 81};
// The switchboard's list, below its tabs, and my calls' list.
const QRect kSwitchboardList{440, 90, 835, 680};
const QRect kMyCallsList{10, 90, 420, 270};

// The system's clock, two hours ahead of the PC's.
constexpr std::int32_t kClockOffset = 2 * 3600;
// How long the call between the two extensions has run, and the queue's callers have waited,
// when the test begins.
constexpr std::uint32_t kCallAge = 600;
constexpr std::uint32_t kLongestWait = 150;
constexpr std::uint32_t kShorterWait = 40;

constexpr std::uint32_t kRingingCall = 0x00E20001;
constexpr std::uint32_t kParkedCall = 0x00E20002;
constexpr std::uint32_t kRefusedCall = 0x00E20003;
constexpr std::uint32_t kAnsweredCall = 0x00E20004;
constexpr std::uint32_t kUnansweredCall = 0x00E20005;

// Seconds on the PC's calendar, which the history's starts are.
std::int64_t CalendarNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A running time as the panes show it under an hour: minutes and seconds.
std::string Duration(std::int64_t seconds)
{
    const std::string rest = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + (rest.size() == 1 ? ":0" : ":") + rest;
}

// The running times from `from` to `to` seconds.
std::vector<std::string> Durations(std::int64_t from, std::int64_t to)
{
    std::vector<std::string> texts;
    for (std::int64_t seconds = from; seconds <= to; ++seconds)
        texts.push_back(Duration(seconds));
    return texts;
}

class ReceptionistRestartTest : public DorvaneProgramTest {
protected:
    void Shot(const std::string& name) { EXPECT_TRUE(x_.Screenshot(name)) << name; }
    void Click(ScreenPoint point) { EXPECT_EQ(x_.ClickAt(point.x, point.y), 0); }
    static std::string Artefact(const std::string& name)
    {
        return std::string(DORVANE_ARTEFACTS) + "/" + name + ".png";
    }

    // Seconds since the moment, on the test's clock.
    static std::int64_t SecondsSince(SteadyClock::time_point moment)
    {
        return std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - moment).count();
    }

    // Screenshots (the last kept as `name`) until the area shows one of the texts; the text.
    std::optional<ShownText> WaitForText(const std::string& name, const QRect& area,
                                         const std::function<std::vector<std::string>()>& texts)
    {
        std::optional<ShownText> shown;
        ProgramUnderXvfb::WaitFor(
            [&] {
                const std::vector<std::string> now = texts();
                return x_.Screenshot(name) && (shown = reader_.Shown(Artefact(name), area, now));
            },
            kPatience);
        return shown;
    }

    // The caller's row in my calls, once the screen shows it, is clicked as a user selects a call.
    void ClickCallRow(const std::string& caller, const std::string& shot)
    {
        const auto row = WaitForText(shot, kMyCallsList, [&] { return std::vector<std::string>{caller}; });
        ASSERT_TRUE(row) << caller << " is not in my calls";
        Click({row->at.x(), row->at.y()});
    }

    // The phone rings with the call; its row in my calls is selected and the toolbar answers it.
    void RingAndAnswer(std::uint32_t callId, const std::string& number, const std::string& name,
                       const std::string& shot)
    {
        ASSERT_TRUE(site_->UserPhone().Ring(callId, "ca1", number, name));
        ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(callId) + ")] direction[inbound]", kPatience))
            << x_.Log();
        ASSERT_NO_FATAL_FAILURE(ClickCallRow(name, shot));
        ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrAnswer));
        Click(kAnswerButton);
        ASSERT_TRUE(
            x_.WaitForLog("Call(id: " + Hex(callId) + ") State Update] appearance[ca1] new state[active", kPatience))
            << x_.Log();
    }

    // The phone tells the call again after a login, as one it already has.
    void WaitForSync(std::uint32_t callId)
    {
        ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(callId) + ")]", kPatience)) << x_.Log();
    }

    void Quit(pid_t pid)
    {
        kill(pid, SIGTERM);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
    }

    ScreenText reader_;
    std::unique_ptr<SimulatedSite> site_;
};

TEST_F(ReceptionistRestartTest, AfterARestartThePanesShowTrueRunningTimesAndTheRingingCall)
{
    site_ = std::make_unique<SimulatedSite>(dvsim::Faults{}, SimulatedSite::SmallShape(),
                                            SiteSystem{.clockOffsetSeconds = kClockOffset, .blfRefresh = 1s});
    const dvsim::Site& model = site_->Model();
    // Two extensions that are neither users nor agents talk; callers wait in the first queue.
    const dvsim::Handset& caller = model.handsets.at(10);
    const dvsim::Handset& called = model.handsets.at(11);
    const dvsim::NodeId queue = model.callQueues.front().nodeId;
    const SteadyClock::time_point began = SteadyClock::now();
    ASSERT_TRUE(site_->Happen(
        [&](dvsim::Site& site, std::uint32_t now) {
            dvsim::StartActiveCall(site, dvsim::ExtensionParty(site, caller.extension),
                                   dvsim::ExtensionParty(site, called.extension), now - kCallAge);
            dvsim::QueueCallArrives(site, queue, now - kLongestWait, {"5550101", "Ada Lind"});
            dvsim::QueueCallArrives(site, queue, now - kShorterWait, {"5550102", "Bo Stam"});
        },
        {caller.nodeId, called.nodeId, queue}));

    x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    const pid_t first = StartAndLogIn(*site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    ASSERT_TRUE(site_->UserPhone().Ring(kRingingCall, "ca1", "5550142", "Nora Quist"));
    const SteadyClock::time_point rang = SteadyClock::now();
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(kRingingCall) + ")] direction[inbound]", kPatience))
        << x_.Log();
    Shot("restart_1_before");

    // The restart: the program ends as a user quits it, and starts again with a log of its own.
    Quit(first);
    std::remove((x_.DataDir() + "/log.txt").c_str());
    const pid_t second = StartAndLogIn(*site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    // The phone tells the call that still rings, with its age, and then its time.
    const std::int64_t rangAtLeast = SecondsSince(rang);
    const std::string synced = "PCP Callback[Create Call(id: " + Hex(kRingingCall) +
                               ")] direction[inbound] appearance id[ca1] caller id[Nora Quist(5550142)], "
                               "state[ringing <t: ";
    ASSERT_TRUE(x_.WaitForLog(synced, kPatience)) << x_.Log();
    // Its age counts from its first ring, not from the sync.
    const std::string log = x_.Log();
    EXPECT_GE(std::stoll(log.substr(log.find(synced) + synced.size(), 12)), rangAtLeast - 1) << log;
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Time] time[", kPatience)) << x_.Log();

    // My calls lists the ringing call.
    EXPECT_TRUE(WaitForText("restart_2_my_calls", kMyCallsList, [] { return std::vector<std::string>{"Nora Quist"}; }))
        << "the ringing call is not in my calls";

    // Active calls: the call between the two extensions with its ten minutes and more.
    Click(kActiveCallsTab);
    const auto callAges = [&] {
        return Durations(kCallAge + SecondsSince(began) - 2, kCallAge + SecondsSince(began) + 2);
    };
    EXPECT_TRUE(WaitForText("restart_3_active_calls", kSwitchboardList, callAges))
        << "no running time of ten minutes and more; see restart_3_active_calls.png";

    // Call queues: the longest wait of the queue.
    Click(kCallQueuesTab);
    const auto waits = [&] {
        return Durations(kLongestWait + SecondsSince(began) - 2, kLongestWait + SecondsSince(began) + 2);
    };
    EXPECT_TRUE(WaitForText("restart_4_call_queues", kSwitchboardList, waits))
        << "no longest wait of two and a half minutes and more; see restart_4_call_queues.png";

    Quit(second);
}

// The site's one orbit holds a parked call; a second call's park is refused by the system with a
// resource error, and the call stays with the user: in my calls, at the phone, and still parkable.
TEST_F(ReceptionistRestartTest, AParkWithEveryOrbitTakenLeavesTheCallWithTheUser)
{
    dvsim::SiteShape shape = SimulatedSite::SmallShape();
    shape.parkingOrbits = 1;
    site_ = std::make_unique<SimulatedSite>(dvsim::Faults{}, shape);
    x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    const pid_t pid = StartAndLogIn(*site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();

    ASSERT_NO_FATAL_FAILURE(RingAndAnswer(kParkedCall, "5550177", "Otto Brink", "park_1_ringing"));
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrPark));
    Click(kParkButton);
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Call(id: " + Hex(kParkedCall) + ") Has Ended]", kPatience)) << x_.Log();
    const dvsim::NodeId orbit = site_->Model().parkingOrbits.front().nodeId;
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            const auto state = site_->UserPhone().NodeState(orbit);
            return state && state->state == dvsim::blfstate::kHoldsCall;
        },
        kPatience));
    Shot("park_2_orbit_taken");

    ASSERT_NO_FATAL_FAILURE(RingAndAnswer(kRefusedCall, "5550188", "Pia Holt", "park_3_second_ringing"));
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrPark));
    Click(kParkButton);
    char described[32];
    std::snprintf(described, sizeof described, "PCP call[0x%x]", kRefusedCall);
    ASSERT_TRUE(x_.WaitForLog("Park " + std::string(described) + " FAILED -- resource error", kPatience)) << x_.Log();
    EXPECT_TRUE(WaitForText("park_4_refused", kMyCallsList, [] { return std::vector<std::string>{"Pia Holt"}; }))
        << "the call whose park was refused is not in my calls";
    EXPECT_EQ(x_.Log().find("PCP Callback[Call(id: " + Hex(kRefusedCall) + ") Has Ended]"), std::string::npos)
        << x_.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrPark));

    // The caller is still on the call at the phone, and hangs up.
    ASSERT_TRUE(site_->UserPhone().RemoteHangup(kRefusedCall));
    EXPECT_TRUE(x_.WaitForLog("PCP Callback[Call(id: " + Hex(kRefusedCall) + ") Has Ended]", kPatience)) << x_.Log();
    Quit(pid);
}

// A call answered and a call still ringing when the program is ended go on at the phone through a
// restart; then both callers hang up. Each call keeps one line in the history: the answered one
// dated at its answer and long enough to cover the time after the restart, the other missed and
// dated at its ring.
TEST_F(ReceptionistRestartTest, CallsThatLiveAcrossARestartKeepOneHistoryLineEach)
{
    site_ = std::make_unique<SimulatedSite>(dvsim::Faults{}, SimulatedSite::SmallShape(),
                                            SiteSystem{.clockOffsetSeconds = kClockOffset});
    x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    const pid_t first = StartAndLogIn(*site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();

    const std::int64_t answeringFrom = CalendarNow();
    ASSERT_NO_FATAL_FAILURE(RingAndAnswer(kAnsweredCall, "5550161", "Vera Lund", "history_1_ringing"));
    const std::int64_t answeredBy = CalendarNow();
    const std::int64_t ringFrom = CalendarNow();
    ASSERT_TRUE(site_->UserPhone().Ring(kUnansweredCall, "ca2", "5550162", "Wim Sol"));
    ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(kUnansweredCall) + ")]", kPatience)) << x_.Log();
    const std::int64_t rangBy = CalendarNow();
    Shot("history_2_before_the_restart");

    // Ended with both calls at the phone: the close writes their lines, as always.
    Quit(first);
    EXPECT_EQ(HistoryRecords(HistoryText(x_.DataDir())).size(), 2u) << HistoryText(x_.DataDir());

    std::remove((x_.DataDir() + "/log.txt").c_str());
    const pid_t second = StartAndLogIn(*site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForSync(kAnsweredCall));
    ASSERT_NO_FATAL_FAILURE(WaitForSync(kUnansweredCall));
    const std::int64_t restartedBy = CalendarNow();
    // The callers talk and ring on for a while after the restart.
    std::this_thread::sleep_for(3s);
    const std::int64_t hungUpFrom = CalendarNow();
    ASSERT_TRUE(site_->UserPhone().RemoteHangup(kAnsweredCall));
    ASSERT_TRUE(site_->UserPhone().RemoteHangup(kUnansweredCall));
    for (const std::uint32_t call : {kAnsweredCall, kUnansweredCall}) {
        ASSERT_TRUE(x_.WaitForLog("PCP Callback[Call(id: " + Hex(call) + ") Has Ended]", kPatience)) << x_.Log();
    }
    const std::int64_t hungUpBy = CalendarNow();
    Click(kHistoryTab);
    Shot("history_3_after_the_restart");
    Quit(second);

    const std::string text = HistoryText(x_.DataDir());
    const auto history = HistoryRecords(text);
    ASSERT_EQ(history.size(), 2u) << text;
    for (const auto& line : history)
        ASSERT_EQ(line.size(), 7u) << text;
    // id, name, number, start, duration, outbound, answered
    EXPECT_EQ((std::vector<std::string>{history[0][0], history[0][1], history[0][5], history[0][6]}),
              (std::vector<std::string>{"1", "Vera Lund", "0", "1"}))
        << text;
    EXPECT_GE(std::stoll(history[0][3]), answeringFrom - 1) << text;
    EXPECT_LE(std::stoll(history[0][3]), answeredBy + 1) << text;
    EXPECT_GE(std::stoll(history[0][4]), hungUpFrom - answeredBy - 1) << text;
    EXPECT_LE(std::stoll(history[0][4]), hungUpBy - answeringFrom + 1) << text;
    EXPECT_GT(std::stoll(history[0][3]) + std::stoll(history[0][4]), restartedBy) << text;
    EXPECT_EQ((std::vector<std::string>{history[1][0], history[1][1], history[1][4], history[1][5], history[1][6]}),
              (std::vector<std::string>{"2", "Wim Sol", "0", "0", "0"}))
        << text;
    EXPECT_GE(std::stoll(history[1][3]), ringFrom - 1) << text;
    EXPECT_LE(std::stoll(history[1][3]), rangBy + 1) << text;
}

}  // namespace
