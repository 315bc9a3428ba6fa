#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "tests/directory/CallQsTestEnv.h"

// The running times of the active calls, the call queues, the parking orbits and the agents, while
// the PC's calendar is stepped or the PC sleeps. Each starts now, by the server's clock.
namespace {

// Reads a running time's text.
using RunningTime = std::function<std::string()>;

class RunningTimesTest : public CallQsTest {
protected:
    static constexpr std::int32_t kQueue = 0;

    // The server's time is reported kServerBehind seconds behind the calendar, and from then on
    // the boot clock moves it.
    void StartClocks()
    {
        now_ = kStart;
        ServerTimeDiff::Instance().SetClocks({[this] { return now_; }, [this] { return boot_; }});
        ServerTimeDiff::Instance().SetServerTime(ServerNow());
    }

    // Time passes on both clocks.
    void Pass(std::int64_t seconds)
    {
        now_ += seconds;
        boot_ += seconds;
    }

    static RunningTime ActiveCall(std::int64_t serverNow)
    {
        // Reported 30 s after it started: the duration counts from when this client first saw it.
        auto call = std::make_shared<ActCall>(ActCallBLF{.callId = 0x501,
                                                         .state = 2,
                                                         .number1 = "201",
                                                         .number2 = "5550100",
                                                         .startTime = static_cast<int>(serverNow - 30)});
        return [call] { return call->GetDurationText(); };
    }
    static RunningTime QueueWait(std::int64_t serverNow)
    {
        auto queue = std::make_shared<CallQ>("Sales", "*6400", "400");
        queue->UpdateBLF({.nodeId = 400, .state = 2, .waitStart = static_cast<int>(serverNow), .waitCount = 1});
        return [queue] { return queue->GetLongestWaitText(); };
    }
    static RunningTime ParkedCall(std::int64_t serverNow)
    {
        auto orbit = std::make_shared<PkgOrb>("700");
        PkgOrbBLF parked{.nodeId = 700, .state = 3, .text1 = "201", .text2 = "Ann", .parkerExt = 201};
        parked.parkedTime = static_cast<int>(serverNow);
        orbit->UpdateBLF(parked);
        return [orbit] { return orbit->GetParkedTimeText(); };
    }
    static RunningTime AgentStateFromTheStatus(std::int64_t serverNow)
    {
        const auto since = static_cast<std::uint32_t>(serverNow);
        auto agent = std::make_shared<ACDAgent>("301", "Ann", "800", 2, since, kQueue, -1);
        return [agent] { return agent->GetDurationText(kQueue); };
    }
    static RunningTime AgentStateFromTheBusyLamp(std::int64_t serverNow)
    {
        // Idle for ten minutes, and busy from now on, stamped by this client.
        const auto since = static_cast<std::uint32_t>(serverNow - 600);
        auto agent = std::make_shared<ACDAgent>("301", "Ann", "800", 2, since, kQueue, -1);
        agent->UpdateBLF({.nodeId = 800, .agentExt = "301", .agentState = 1, .loggedInMask = 1, .activeMask = 0});
        return [agent] { return agent->GetDurationText(kQueue); };
    }

    struct Pane {
        const char* what;
        RunningTime (*start)(std::int64_t serverNow);
    };
    static constexpr Pane kPanes[] = {
        {"active call", ActiveCall},
        {"call queue's longest wait", QueueWait},
        {"parked call", ParkedCall},
        {"agent's state from the ACD status", AgentStateFromTheStatus},
        {"agent's state from the busy lamp", AgentStateFromTheBusyLamp},
    };

    std::int64_t boot_ = 86'400;
};

TEST_F(RunningTimesTest, AStepOfTheCalendarMovesNoRunningTimeAndASleepCounts)
{
    const struct {
        const char* what;
        std::int64_t calendar;  // how far the calendar moves
        std::int64_t boot;      // how far the boot clock moves
        const char* text;
        const char* tenSecondsLater;
    } cases[] = {
        {"calendar stepped 2 h ahead", 7200, 0, "0:24", "0:34"},
        {"calendar stepped 2 h back", -7200, 0, "0:24", "0:34"},
        {"the PC slept an hour: both clocks count it", 3600, 3600, "1:00:24", "1:00:34"},
        {"an hour on the boot clock while the calendar stands still", 0, 3600, "1:00:24", "1:00:34"},
    };
    for (const Pane& pane : kPanes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(pane.what);
            SCOPED_TRACE(c.what);
            StartClocks();
            const RunningTime runningTime = pane.start(ServerNow());
            Pass(24);
            EXPECT_EQ(runningTime(), "0:24");
            now_ += c.calendar;
            boot_ += c.boot;
            EXPECT_EQ(runningTime(), c.text);
            Pass(10);
            EXPECT_EQ(runningTime(), c.tenSecondsLater);
        }
    }
}

// The phone reports its time again after the step: the server's time it keeps agrees, and no
// running time moves.
TEST_F(RunningTimesTest, ATimeReportAfterAStepMovesNoRunningTime)
{
    for (const Pane& pane : kPanes) {
        for (const std::int64_t step : {7200, -7200}) {
            SCOPED_TRACE(pane.what);
            SCOPED_TRACE(step);
            StartClocks();
            const RunningTime runningTime = pane.start(ServerNow());
            Pass(24);
            now_ += step;
            ServerTimeDiff::Instance().SetServerTime(kStart - kServerBehind + 24);
            EXPECT_EQ(runningTime(), "0:24");
            Pass(10);
            EXPECT_EQ(runningTime(), "0:34");
        }
    }
}

}  // namespace
