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
    // The boot clock, which no one sets, in seconds and in milliseconds (what timer arming counts
    // in): every time the client keeps is read on it, never on the calendar.
    virtual std::int64_t BootSeconds() = 0;
    virtual std::int64_t BootMs() = 0;
    // A uniform draw from 0 to 9.
    virtual int DrawZeroToNine() = 0;
    // The own address on the path to the server and that interface's netmask.
    virtual bool FindOwnAddress(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask) = 0;
    virtual std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* threadName) = 0;

    // The real boot clock, random generator, interface list and Timer.
    static std::unique_ptr<BLFQueryEnvironment> MakeDefault();
};
