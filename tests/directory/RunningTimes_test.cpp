#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "tests/directory/CallQsTestEnv.h"
#include "tests/directory/DecodedBLFRecords.h"
#include "tests/support/ScopedEnv.h"

// The running times of the active calls, the call queues, the parking orbits and the agents, while
// the PC's calendar is stepped, the PC sleeps or the phone's time reports correct the server's
// clock. Each starts now, by the server's clock.
namespace {

using dvsim::BlfTlv;
using dvsim::TextTlv;
using dvsim::U16Tlv;
using dvsim::U32Tlv;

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

    // The panes start with the PC's calendar this far ahead of the server's true time and no time
    // report from the phone yet.
    void StartClocksUnreported(std::int64_t calendarAhead)
    {
        now_ = kStart + calendarAhead;
        trueServerStart_ = kStart;
        bootAtStart_ = boot_;
        ServerTimeDiff::Instance().SetClocks({[this] { return now_; }, [this] { return boot_; }});
    }
    std::int64_t TrueServerNow() const { return trueServerStart_ + (boot_ - bootAtStart_); }

    // Time passes on both clocks.
    void Pass(std::int64_t seconds)
    {
        now_ += seconds;
        boot_ += seconds;
    }

    static RunningTime ActiveCall(std::int64_t serverNow)
    {
        // Reported in its first seconds: this client saw it begin, and it counts from then.
        auto call = std::make_shared<ActCall>(ActCallBLF{
            .callId = 0x501, .state = 2, .number1 = "201", .number2 = "5550100", .startTime = serverNow - 2});
        return [call] { return call->GetDurationText(); };
    }
    static RunningTime QueueWait(std::int64_t serverNow)
    {
        // Seen without calls, then with one: this client saw the wait begin.
        auto queue = std::make_shared<CallQ>("Sales", "*6400", "400");
        queue->UpdateBLF({.nodeId = 400, .state = 0});
        queue->UpdateBLF({.nodeId = 400, .state = 2, .waitStart = serverNow, .waitCount = 1});
        return [queue] { return queue->GetLongestWaitText(); };
    }
    static RunningTime ParkedCall(std::int64_t serverNow)
    {
        auto orbit = std::make_shared<PkgOrb>("700");
        PkgOrbBLF parked{.nodeId = 700, .state = 3, .text1 = "201", .text2 = "Ann", .parkerExt = 201};
        parked.parkedTime = serverNow;
        orbit->UpdateBLF(parked);
        return [orbit] { return orbit->GetParkedTimeText(); };
    }
    static RunningTime OrbitWithoutParkTime(std::int64_t)
    {
        auto orbit = std::make_shared<PkgOrb>("701");
        orbit->UpdateBLF({.nodeId = 701, .state = 3, .text1 = "202", .text2 = "Bob", .parkerExt = 202});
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
    std::int64_t trueServerStart_ = kStart;
    std::int64_t bootAtStart_ = boot_;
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

// What this client saw begin itself counts from then on the boot clock: neither the phone's first
// time report, which finds the PC's calendar 2 h off the server's clock, nor a later one that
// corrects it by 30 s moves it.
TEST_F(RunningTimesTest, TimeReportsMoveNoRunningTimeThisClientSawBegin)
{
    const Pane seenHere[] = {
        {"active call", ActiveCall},
        {"call queue's longest wait", QueueWait},
        {"orbit without a park time", OrbitWithoutParkTime},
        {"agent's state from the busy lamp", AgentStateFromTheBusyLamp},
    };
    const struct {
        const char* what;
        std::int64_t pass;
        std::optional<std::int64_t> reportOff;  // the phone reports the server's true time plus this
        const char* text;
    } steps[] = {
        {"before any time report", 10, std::nullopt, "0:10"},
        {"the phone's first time report", 20, 0, "0:30"},
        {"a time report 30 s ahead", 30, 30, "1:00"},
        {"a time report 30 s behind", 30, -30, "1:30"},
        {"on", 10, std::nullopt, "1:40"},
    };
    for (const Pane& pane : seenHere) {
        for (const std::int64_t calendarAhead : {7200, -7200}) {
            SCOPED_TRACE(pane.what);
            SCOPED_TRACE(calendarAhead);
            StartClocksUnreported(calendarAhead);
            const RunningTime runningTime = pane.start(TrueServerNow());
            EXPECT_EQ(runningTime(), "0:00");
            for (const auto& step : steps) {
                Pass(step.pass);
                if (step.reportOff) {
                    ServerTimeDiff::Instance().SetServerTime(TrueServerNow() + *step.reportOff);
                }
                EXPECT_EQ(runningTime(), step.text) << step.what;
            }
        }
    }
}

// What was already running when this client first saw it shows its true age on the server's clock,
// whether the phone reported the server's time before the first sight or only after it, and
// whatever the PC's calendar says.
TEST_F(RunningTimesTest, WhatRanBeforeTheFirstSightShowsItsTrueAge)
{
    const struct {
        const char* what;
        std::int64_t calendarAhead;
        bool reportedBeforeSight;
    } cases[] = {
        {"reported before", 0, true},
        {"calendar 2 h ahead, reported before", 7200, true},
        {"calendar 2 h ahead, reported 3 s after", 7200, false},
        {"calendar 2 h behind, reported 3 s after", -7200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartClocksUnreported(c.calendarAhead);
        if (c.reportedBeforeSight) {
            ServerTimeDiff::Instance().SetServerTime(TrueServerNow());
        }
        // The longest caller has waited 150 s, the next one rang 60 s after him.
        const std::int64_t longest = TrueServerNow() - 150;
        CallQ queue("Support", "*6400", "400");
        queue.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = longest, .waitCount = 2});
        const ActCall call(
            ActCallBLF{.callId = 0x501, .state = 2, .number1 = "201", .startTime = TrueServerNow() - 600});
        Pass(3);
        if (!c.reportedBeforeSight) {
            ServerTimeDiff::Instance().SetServerTime(TrueServerNow());
        }
        Pass(2);
        EXPECT_EQ(call.GetDurationText(), "10:05");
        Pass(5);
        EXPECT_EQ(queue.GetLongestWaitText(), "2:40");

        queue.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = longest + 60, .waitCount = 1});
        Pass(5);
        EXPECT_EQ(queue.GetLongestWaitText(), "1:45") << "the next caller's own wait";
    }
}

// What this client saw begin counts from 0:00 then, however far the busy-lamp stamps lie from the
// server's clock it keeps: a queue seen without calls and then with some, and a call in its first
// seconds.
TEST_F(RunningTimesTest, WhatThisClientSawBeginCountsFromThen)
{
    for (const std::int64_t stampsAhead : {0, 7200, -7200, 4}) {
        SCOPED_TRACE(stampsAhead);
        StartClocks();
        CallQ queue("Support", "*6400", "400");
        queue.UpdateBLF({.nodeId = 400, .state = 0});
        Pass(30);
        queue.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = ServerNow() + stampsAhead, .waitCount = 1});
        EXPECT_EQ(queue.GetLongestWaitText(), "0:00");
        Pass(10);
        EXPECT_EQ(queue.GetLongestWaitText(), "0:10");
        // The next caller rang 5 s after the first.
        queue.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = ServerNow() + stampsAhead - 5, .waitCount = 1});
        EXPECT_EQ(queue.GetLongestWaitText(), "0:05");
    }
    // First seen in their first seconds, or stamped ahead of the server's clock.
    for (const std::int64_t startedAgo : {0, 2, -7200}) {
        SCOPED_TRACE(startedAgo);
        StartClocks();
        const ActCall call(
            ActCallBLF{.callId = 0x501, .state = 2, .number1 = "201", .startTime = ServerNow() - startedAgo});
        CallQ queue("Support", "*6400", "400");
        queue.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = ServerNow() - startedAgo, .waitCount = 1});
        EXPECT_EQ(call.GetDurationText(), "0:00");
        EXPECT_EQ(queue.GetLongestWaitText(), "0:00");
        Pass(10);
        EXPECT_EQ(call.GetDurationText(), "0:10");
        EXPECT_EQ(queue.GetLongestWaitText(), "0:10");
    }
}

// Orbits and agents sort by how long each has been so, whichever clock its start lies on: a start
// the server gave a minute before the panes started stays older than one this client saw at the
// start, as long as no time report corrects the server's clock by as much.
TEST_F(RunningTimesTest, OrbitsAndAgentsSortByAgeAcrossBothClocks)
{
    for (const std::int64_t calendarAhead : {7200, -7200}) {
        SCOPED_TRACE(calendarAhead);
        StartClocksUnreported(calendarAhead);
        PkgOrb parkedBefore("700");
        parkedBefore.UpdateBLF({.nodeId = 700, .state = 3, .parkerExt = 201, .parkedTime = TrueServerNow() - 60});
        PkgOrb seenTaken("701");
        seenTaken.UpdateBLF({.nodeId = 701, .state = 3, .parkerExt = 202});
        const auto sinceStatus = static_cast<std::uint32_t>(TrueServerNow() - 60);
        ACDAgent fromStatus("301", "Ann", "800", 2, sinceStatus, kQueue, -1);
        ACDAgent changedHere("302", "Bob", "801", 2, sinceStatus, kQueue, -1);
        changedHere.UpdateBLF({.nodeId = 801, .agentExt = "302", .agentState = 1, .loggedInMask = 1});

        for (const std::int64_t reportOff : {0, 30, -30}) {
            SCOPED_TRACE(reportOff);
            Pass(30);
            ServerTimeDiff::Instance().SetServerTime(TrueServerNow() + reportOff);
            EXPECT_TRUE(PkgOrb::LessByParkTime(&parkedBefore, &seenTaken));
            EXPECT_FALSE(PkgOrb::LessByParkTime(&seenTaken, &parkedBefore));
            EXPECT_TRUE(PkgOrb::GreaterByParkTime(&seenTaken, &parkedBefore));
            EXPECT_TRUE(ACDAgent::LessByStateTime(&fromStatus, &changedHere));
            EXPECT_FALSE(ACDAgent::LessByStateTime(&changedHere, &fromStatus));
            EXPECT_TRUE(ACDAgent::GreaterByStateTime(&changedHere, &fromStatus));
        }
    }
}

// Call queues sort by the wait each shows, across both clocks: one this client saw begin, whose
// stamp lies the clocks' difference off the server's clock, and one whose callers already waited
// when first seen. Their stamps alone would order them the other way.
TEST_F(RunningTimesTest, CallQueuesSortByTrueWaitAcrossBothClocks)
{
    const struct {
        std::int64_t stampsAhead;    // how far the stamps of the queue seen to begin lie off
        std::int64_t alreadyWaited;  // how long the other queue's caller had waited when first seen
        const char* waits;           // the waits shown, of the queue seen to begin and the other
        const char* longestFirst;
        const char* shortestFirst;
    } cases[] = {
        {7200, 30, "1:00 0:30", "Begun Waiting idle ", "Waiting Begun idle "},
        {-7200, 120, "1:00 2:00", "Waiting Begun idle ", "Begun Waiting idle "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stampsAhead);
        StartClocks();
        CallQ idle("idle", "*6402", "402");
        CallQ begun("Begun", "*6400", "400");
        begun.UpdateBLF({.nodeId = 400, .state = 0});
        Pass(30);
        begun.UpdateBLF({.nodeId = 400, .state = 2, .waitStart = ServerNow() + c.stampsAhead, .waitCount = 1});
        Pass(60);
        CallQ waiting("Waiting", "*6401", "401");
        waiting.UpdateBLF({.nodeId = 401, .state = 2, .waitStart = ServerNow() - c.alreadyWaited, .waitCount = 1});
        EXPECT_EQ(begun.GetLongestWaitText() + " " + waiting.GetLongestWaitText(), c.waits);

        const auto sorted = [&](bool (*less)(const CallQ*, const CallQ*)) {
            std::vector<const CallQ*> queues = {&idle, &waiting, &begun};
            std::stable_sort(queues.begin(), queues.end(), less);
            std::string names;
            for (const CallQ* queue : queues)
                names += queue->GetName() + " ";
            return names;
        };
        EXPECT_EQ(sorted(CallQ::LessByWait), c.longestFirst);
        EXPECT_EQ(sorted(CallQ::GreaterByWait), c.shortestFirst);
    }
}

// The wire's server times are unsigned 32-bit: from 2038-01-19 they lie above the signed range, and
// they run to 2106. Each pane reads them through the records the busy-lamp field is cut into.
TEST_F(RunningTimesTest, ServerTimesPast2038RunAsBefore)
{
    std::optional<ScopedEnv> utc{std::in_place, "TZ", std::string("UTC")};
    tzset();
    const struct {
        std::int64_t serverTime;
        const char* callStart;  // the active call started 30 s before
    } cases[] = {
        {2'000'000'000, "03:32:50 AM"},
        {2'200'000'000, "11:06:10 PM"},
        {4'102'444'800, "12-31-99 11:59:30 PM"},  // 2100-01-01 00:00:00
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverTime);
        ServerTimeDiff::Instance().SetServerTime(c.serverTime);
        const auto wire = static_cast<std::uint32_t>(c.serverTime);
        const auto byte = [wire](int shift) { return static_cast<std::uint8_t>(wire >> shift); };
        constexpr std::uint8_t kWaiting = 2;

        PkgOrb orbit("700");
        orbit.UpdateBLF(MakePkgOrbBLF(Decoded({{700, 3, 0, {U16Tlv(7, 201), U32Tlv(8, wire - 90)}}})));
        CallQ queue("Sales", "*6400", "400");
        queue.UpdateBLF(
            MakeCallQBLF(Decoded({{400, 2, 0, {BlfTlv{5, {byte(24), byte(16), byte(8), byte(0), kWaiting, 0, 0}}}}})));
        const ActCall call(MakeActCallBLF(DecodedCall({0x501, false, 2, {TextTlv(1, "201"), U32Tlv(5, wire - 30)}})));
        ACDAgent agent("301", "Ann", "800", 2, wire - 90, kQueue, -1);

        now_ += 90;
        EXPECT_EQ(orbit.GetParkedTimeText(), "3:00");
        EXPECT_EQ(queue.GetLongestWaitText(), "1:30");
        EXPECT_EQ(call.GetDurationText(), "2:00");
        EXPECT_EQ(call.GetStartTimeText(), c.callStart);
        EXPECT_EQ(agent.GetDurationText(kQueue), "3:00");
    }
    utc.reset();
    tzset();
}

}  // namespace
