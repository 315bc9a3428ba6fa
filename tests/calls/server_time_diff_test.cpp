#include <gtest/gtest.h>

#include <cstdint>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

namespace {

// The instance for one test, on a calendar and a boot clock the test moves.
class ServerTimeDiffTest : public ::testing::Test {
protected:
    ServerTimeDiffTest()
    {
        ServerTimeDiff::Initialize();
        Diff().SetClocks({[this] { return pcNow_; }, [this] { return boot_; }});
    }
    ~ServerTimeDiffTest() override { ServerTimeDiff::Uninitialize(); }

    static ServerTimeDiff& Diff() { return ServerTimeDiff::Instance(); }

    // Time passes on both clocks.
    void Pass(std::int64_t seconds)
    {
        pcNow_ += seconds;
        boot_ += seconds;
    }

    // Past the year 2038, which a 32-bit time cannot hold.
    static constexpr std::int64_t kStart = 4'102'444'800;
    std::int64_t pcNow_ = kStart;
    // Like the system's: nowhere near the calendar.
    std::int64_t boot_ = 86'400;
};

TEST_F(ServerTimeDiffTest, TheReportedTimeIsTheServersAndGoesOnWithTheClock)
{
    const std::int64_t serverNow = pcNow_ - 120;
    Diff().SetServerTime(serverNow);
    EXPECT_EQ(Diff().Now(), serverNow);

    EXPECT_EQ(Diff().SecondsSince(serverNow - 10), 10);
    EXPECT_EQ(Diff().SecondsSinceUnclipped(serverNow - 10), 10);
    EXPECT_EQ(Diff().SecondsSince(serverNow + 5), 0);
    EXPECT_EQ(Diff().SecondsSinceUnclipped(serverNow + 5), -5);

    Pass(60);
    EXPECT_EQ(Diff().Now(), serverNow + 60);
    EXPECT_EQ(Diff().SecondsSince(serverNow - 10), 70);
}

TEST_F(ServerTimeDiffTest, BeforeAnyReportTheCalendarAtTheStartStandsForTheServer)
{
    EXPECT_EQ(Diff().Now(), kStart);
    EXPECT_EQ(Diff().SecondsSince(kStart - 42), 42);
}

TEST_F(ServerTimeDiffTest, ServerTimeOfZeroIsNoTimeAndChangesNothing)
{
    Diff().SetServerTime(pcNow_ + 300);
    Diff().SetServerTime(0);
    EXPECT_EQ(Diff().Now(), kStart + 300);
}

// A mark is the boot clock's: a time report moves the server's clock, and with it where a server
// time lies on the boot clock, but neither a mark nor its age.
TEST_F(ServerTimeDiffTest, ATimeReportMovesNoMark)
{
    const std::int64_t mark = Diff().Mark();
    EXPECT_EQ(mark, boot_);
    Pass(30);
    Diff().SetServerTime(pcNow_ - 7200);
    EXPECT_EQ(Diff().SecondsSinceMark(mark), 30);
    EXPECT_EQ(Diff().MarkOf(pcNow_ - 7200 - 10), boot_ - 10);
    Pass(30);
    Diff().SetServerTime(Diff().Now() + 30);
    EXPECT_EQ(Diff().SecondsSinceMark(mark), 60);
    EXPECT_EQ(Diff().SecondsSinceMark(boot_ + 5), 0) << "a mark ahead";
    EXPECT_EQ(Diff().MarkOf(Diff().Now()), boot_);
}

// The calendar may be stepped by the system or the user, while the boot clock counts every
// second that passes, the PC's sleep included: only the boot clock moves the server's time.
TEST_F(ServerTimeDiffTest, OnlyTheBootClockMovesTheServersTime)
{
    const struct {
        const char* what;
        std::int64_t calendar;  // how far the calendar moves
        std::int64_t boot;      // how far the boot clock moves
    } cases[] = {
        {"calendar stepped 2 h ahead", 7200, 0},
        {"calendar stepped 2 h back", -7200, 0},
        {"the PC slept an hour: both clocks count it", 3600, 3600},
        {"an hour on the boot clock while the calendar stands still", 0, 3600},
    };
    for (const bool reported : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(reported ? "after a time report" : "before any time report");
            Diff().SetClocks({[this] { return pcNow_; }, [this] { return boot_; }});
            const std::int64_t serverNow = reported ? pcNow_ - 120 : pcNow_;
            if (reported) {
                Diff().SetServerTime(serverNow);
            }
            Pass(24);
            pcNow_ += c.calendar;
            boot_ += c.boot;
            EXPECT_EQ(Diff().Now(), serverNow + 24 + c.boot);
            EXPECT_EQ(Diff().SecondsSince(serverNow), 24 + c.boot);
            Pass(10);
            EXPECT_EQ(Diff().SecondsSince(serverNow), 34 + c.boot);
        }
    }
}

// After a step of the calendar the phone's next report still sets the server's time, which goes
// on from there by the boot clock.
TEST_F(ServerTimeDiffTest, AReportAfterACalendarStepSetsTheServersTime)
{
    Diff().SetServerTime(pcNow_ - 120);
    Pass(30);
    pcNow_ += 7200;
    Diff().SetServerTime(kStart - 120 + 30 + 5);  // the server's clock gained 5 s on this PC's
    EXPECT_EQ(Diff().Now(), kStart - 85);
    Pass(10);
    pcNow_ -= 7200;
    EXPECT_EQ(Diff().Now(), kStart - 75);
    EXPECT_EQ(Diff().SecondsSince(kStart - 120), 45);
}

TEST_F(ServerTimeDiffTest, ASecondInitializeKeepsTheFirstInstance)
{
    ServerTimeDiff* const first = &Diff();
    ServerTimeDiff::Initialize();
    EXPECT_EQ(&Diff(), first);
}

// On the system's own clocks, whose seconds need not turn together: one second either way.
TEST(ServerTimeDiffOnTheSystemClocks, WhatThePhoneReportedOutlivesTheInstance)
{
    ServerTimeDiff::Initialize();
    const std::int64_t twoHoursBehind = PcClocks::SystemCalendar() - 7200;
    ServerTimeDiff::Instance().SetServerTime(twoHoursBehind);
    ServerTimeDiff::Uninitialize();

    // What an instance learns on a test's clocks stays with it.
    ServerTimeDiff::Initialize();
    ServerTimeDiff::Instance().SetClocks(PcClocks([] { return std::int64_t{1000}; }));
    ServerTimeDiff::Instance().SetServerTime(500);
    ServerTimeDiff::Uninitialize();

    ServerTimeDiff::Initialize();
    EXPECT_NEAR(ServerTimeDiff::Instance().Now(), PcClocks::SystemCalendar() - 7200, 1);
    // The tests after this one find the PC's own time.
    ServerTimeDiff::Instance().SetServerTime(PcClocks::SystemCalendar());
    ServerTimeDiff::Uninitialize();
}

TEST(ServerTimeDiff, InstanceWithoutInitializeThrows)
{
    ServerTimeDiff::Uninitialize();
    try {
        ServerTimeDiff::Instance();
        ADD_FAILURE() << "no exception";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "ServerTimeDiff is not initialized");
        EXPECT_EQ(error.GetId(), 1234);
    }
}

}  // namespace
