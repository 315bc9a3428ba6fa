#pragma once
// The surroundings the busy-lamp client's tests give it: two clocks the test moves, an own address
// the test may choose, a stale-sweep timer that only records how it was armed (the test plays
// its expiry by calling Run), and a query timer that records how it was armed and runs for real,
// scaled down so that the back-off passes quickly. Any thread.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/blf/BLFClientEnvironment.h"
#include "pc_clients/dorvane/blf/BLFNCListenerOptions.h"

namespace blftest {

struct ClientWorld {
    // The PC's calendar, which the user or time synchronisation may step, and the boot clock,
    // which runs on and is what the client reads. They start far apart, so that a time taken
    // from the one is never mistaken for the other.
    std::atomic<std::int64_t> calendar{1'700'000'000};
    std::atomic<std::int64_t> boot{86'400};

    // Time passes: both clocks run on.
    void Pass(std::int64_t seconds)
    {
        calendar += seconds;
        boot += seconds;
    }
    // The calendar is set: only it jumps.
    void StepCalendar(std::int64_t seconds) { calendar += seconds; }

    // Unset: the real lookup.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> ownAddressAndNetmask;
    // Real query timers run this many times faster than asked.
    long queryTimeDivisor = 20;

    std::vector<long> SweepArms()
    {
        std::lock_guard lock(mutex);
        return sweepArms;
    }
    std::vector<long> QueryArms()
    {
        std::lock_guard lock(mutex);
        return queryArms;
    }

    std::mutex mutex;
    std::vector<long> sweepArms;
    std::vector<long> queryArms;
};

class RecordingTimer : public BLFOneShotTimer {
public:
    explicit RecordingTimer(ClientWorld& world) : world_(world) {}
    bool Start(long ms) override
    {
        std::lock_guard lock(world_.mutex);
        world_.sweepArms.push_back(ms);
        return true;
    }

private:
    ClientWorld& world_;
};

class ScaledTimer : public BLFOneShotTimer {
public:
    ScaledTimer(ClientWorld& world, TimerAction* action, const char* name) : world_(world), timer_(action, name) {}
    bool Start(long ms) override
    {
        {
            std::lock_guard lock(world_.mutex);
            world_.queryArms.push_back(ms);
        }
        return timer_.Start(ms / world_.queryTimeDivisor);
    }

private:
    ClientWorld& world_;
    Timer timer_;
};

class ClientWorldEnvironment : public BLFQueryEnvironment {
public:
    explicit ClientWorldEnvironment(ClientWorld& world) : world_(world) {}
    std::int64_t BootSeconds() override { return world_.boot; }
    // Runs as much faster as the query timers, so that what they count stays in step with it.
    std::int64_t BootMs() override { return real_->BootMs() * world_.queryTimeDivisor; }
    int DrawZeroToNine() override { return 5; }
    bool FindOwnAddress(std::uint32_t server, std::uint32_t& own, std::uint32_t& netmask) override
    {
        if (!world_.ownAddressAndNetmask)
            return FindOwnAddressAndNetmask(server, own, netmask);
        std::tie(own, netmask) = *world_.ownAddressAndNetmask;
        return own != 0;
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* name) override
    {
        if (std::strcmp(name, "BLFNCListener Timer") == 0)
            return std::make_unique<RecordingTimer>(world_);
        return std::make_unique<ScaledTimer>(world_, action, name);
    }

private:
    ClientWorld& world_;
    std::unique_ptr<BLFQueryEnvironment> real_ = BLFQueryEnvironment::MakeDefault();
};

inline BLFNCListenerOptions OptionsFor(ClientWorld& world, std::shared_ptr<BLFUserLegendSource> legend)
{
    BLFNCListenerOptions options;
    options.makeEnvironment = [&world] { return std::make_unique<ClientWorldEnvironment>(world); };
    options.legend = std::move(legend);
    return options;
}

}  // namespace blftest
