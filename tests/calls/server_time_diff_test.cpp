#include <gtest/gtest.h>

#include <cstdint>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

namespace {

// The instance for one test, with a clock the test moves.
class ServerTimeDiffTest : public ::testing::Test {
protected:
    ServerTimeDiffTest()
    {
        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClock([this] { return pcNow_; });
    }
    ~ServerTimeDiffTest() override { ServerTimeDiff::Uninitialize(); }

    static ServerTimeDiff& Diff() { return ServerTimeDiff::Instance(); }

    // Past the year 2038, which a 32-bit time cannot hold.
    std::int64_t pcNow_ = 4'102'444'800;
};

TEST_F(ServerTimeDiffTest, PcClockAheadOfTheServerIsTakenOff)
{
    const std::int64_t serverNow = pcNow_ - 120;
    Diff().SetServerTime(serverNow);
    EXPECT_EQ(Diff().Offset(), 120);

    EXPECT_EQ(Diff().SecondsSince(serverNow - 10), 10);
    EXPECT_EQ(Diff().SecondsSinceUnclipped(serverNow - 10), 10);
    EXPECT_EQ(Diff().SecondsSince(serverNow + 5), 0);
    EXPECT_EQ(Diff().SecondsSinceUnclipped(serverNow + 5), -5);

    pcNow_ += 60;  // time passes on both clocks alike
    EXPECT_EQ(Diff().SecondsSince(serverNow - 10), 70);
}

TEST_F(ServerTimeDiffTest, ZeroOffsetMeasuresAgainstThePcClock)
{
    Diff().SetServerTime(pcNow_);
    EXPECT_EQ(Diff().Offset(), 0);
    EXPECT_EQ(Diff().SecondsSince(pcNow_ - 42), 42);
}

TEST_F(ServerTimeDiffTest, ServerTimeOfZeroIsNoTimeAndChangesNothing)
{
    Diff().SetServerTime(pcNow_ + 300);
    Diff().SetServerTime(0);
    EXPECT_EQ(Diff().Offset(), -300);
}

TEST_F(ServerTimeDiffTest, OffsetOutlivesTheInstanceAndASecondInitializeKeepsTheFirst)
{
    Diff().SetServerTime(pcNow_ - 7);
    ServerTimeDiff* const first = &Diff();
    ServerTimeDiff::Initialize();
    EXPECT_EQ(&Diff(), first);

    ServerTimeDiff::Uninitialize();
    ServerTimeDiff::Initialize();
    EXPECT_EQ(Diff().Offset(), 7);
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
