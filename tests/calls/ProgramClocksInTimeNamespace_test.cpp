#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/blf/BLFClientEnvironment.h"
#include "pc_clients/dorvane/blf/BLFClock.h"
#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "tests/support/TimeNamespace.h"

// Inside a time namespace whose boot clock runs ten years ahead of its monotonic clock, each of
// the program's own clocks must read the boot clock: one that read the monotonic clock (or the
// standard library's steady clock) would stop while the PC sleeps, and there lies ten years off.
namespace {

void ExpectTheBootClock(const std::string& clock, std::int64_t seconds)
{
    const std::int64_t boot = BootTimeSeconds();
    EXPECT_LE(seconds, boot) << clock;
    EXPECT_GE(seconds, boot - 2) << clock << " reads " << seconds << ", the monotonic clock " << MonotonicSeconds();
}

void CheckTheProgramsClocks()
{
    ExpectTheBootClock("the own calls' clock", PcClocks::System().boot());

    ServerTimeDiff::Initialize();
    ExpectTheBootClock("the server clock's marks", ServerTimeDiff::Instance().Mark());
    ServerTimeDiff::Uninitialize();

    const CommandBuffer frame(0x41, {}, 0);
    ExpectTheBootClock("a frame's mark when it is made", frame.ReceiveMark());

    ExpectTheBootClock("the busy-lamp records' stamps", blf::BootSeconds());
    const struct {
        std::string what;
        std::unique_ptr<BLFQueryEnvironment> environment;
    } environments[] = {
        {"the query sender's default environment", BLFQueryEnvironment::MakeDefault()},
        {"the busy-lamp listener's environment", MakeBLFClientEnvironment()},
    };
    for (const auto& e : environments) {
        ExpectTheBootClock(e.what + "'s clock", e.environment->BootSeconds());
        ExpectTheBootClock(e.what + "'s millisecond clock", e.environment->BootMs() / 1000);
    }
}

}  // namespace

TEST(ProgramClocksTest, ReadTheBootClockInATimeNamespaceWhereItRunsFarAheadOfTheMonotonicClock)
{
    CheckInTimeNamespace(CheckTheProgramsClocks);
}
