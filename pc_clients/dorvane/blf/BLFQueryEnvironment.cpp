/*
 * Supplies the real environment for the query sender: boot-clock readings, a random draw, the
 * own-address lookup and one-shot timers, each passed straight to the shared utilities. RealTimer
 * adapts the common Timer to BLFOneShotTimer, and MakeDefault gives each caller a new
 * RealEnvironment.
 */
#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"

#include <random>

#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/blf/BLFClock.h"

namespace {

class RealTimer : public BLFOneShotTimer {
public:
    RealTimer(TimerAction* action, const char* threadName) : timer_(action, threadName) {}
    bool Start(long ms) override { return timer_.Start(ms); }

private:
    Timer timer_;
};

// Called by one thread at a time (the sender draws under its lock).
class RealEnvironment : public BLFQueryEnvironment {
public:
    std::int64_t BootSeconds() override { return blf::BootSeconds(); }
    std::int64_t BootMs() override { return blf::BootMilliseconds(); }
    // Both bounds are inclusive, so one of ten values comes out; the distribution is a temporary
    // rebuilt on each call and holds no state between draws.
    int DrawZeroToNine() override { return std::uniform_int_distribution<int>(0, 9)(engine_); }
    bool FindOwnAddress(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask) override
    {
        return GetSrcIPAddrAndNetmask(serverAddress, ownAddress, netmask);
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* threadName) override
    {
        return std::make_unique<RealTimer>(action, threadName);
    }

private:
    // Seeded once, at construction, from random_device; every later draw advances this engine.
    std::mt19937 engine_{std::random_device{}()};
};

}  // namespace

std::unique_ptr<BLFQueryEnvironment> BLFQueryEnvironment::MakeDefault() { return std::make_unique<RealEnvironment>(); }
