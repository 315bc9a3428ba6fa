#pragma once
#include <cstdint>
#include <memory>

class TimerAction;

// A one-shot timer that runs its action once per Start, on a thread of its own.
class BLFOneShotTimer {
public:
    virtual ~BLFOneShotTimer() = default;
    // Arms the timer ms milliseconds from now, replacing any earlier arming.
    virtual bool Start(long ms) = 0;
};

// What the query sender takes from its surroundings: the clock, the random draw, the address
// lookup and its timer. The default is the real one; tests drive their own. The sender calls it
// from its constructor and under its own lock, so one thread at a time.
class BLFQueryEnvironment {
public:
    virtual ~BLFQueryEnvironment() = default;
    virtual std::int64_t NowSeconds() = 0;
    // A clock that does not step, in milliseconds from any origin: what timer arming counts in.
    virtual std::int64_t NowMs() = 0;
    // A uniform draw from 0 to 9.
    virtual int DrawZeroToNine() = 0;
    // The own address on the path to the server and that interface's netmask.
    virtual bool FindOwnAddress(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask) = 0;
    virtual std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* threadName) = 0;

    // The real clock, random generator, interface list and Timer.
    static std::unique_ptr<BLFQueryEnvironment> MakeDefault();
};
