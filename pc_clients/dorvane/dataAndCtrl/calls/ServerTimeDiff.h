#pragma once
#include <cstdint>
#include <optional>

#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"

// The two clocks this client keeps times on (PcClocks.h says which time goes on which): the phone
// system's clock, its time now and how many seconds have passed by it since a time the server gave
// (a park, a call start, an agent's state change); and the boot clock, on which the client marks
// the moments it observed itself. Server times are seconds since 1970, 64-bit.
//
// The server's time is the time the phone last reported plus the boot clock's seconds since;
// before any report it is the PC's calendar when the first instance was made plus the boot
// seconds since. So a step of the PC's calendar moves no running time, and a sleep of the PC
// counts. A time report moves the server's clock but no mark. What the phone last reported is one value for the whole
// process, kept across Uninitialize and Initialize. The instance exists between Initialize and Uninitialize. GUI thread
// only; no lock.
class ServerTimeDiff {
public:
    // Creates the instance when there is none.
    static void Initialize();
    static void Uninitialize();
    // Throws AppError "ServerTimeDiff is not initialized" when there is no instance.
    static ServerTimeDiff& Instance();

    // A server time of 0 is not a time and changes nothing; any other is the server's time now.
    void SetServerTime(std::int64_t serverTime);
    // Whether the phone has reported the server's time; before that the server's clock is a guess.
    bool Reported() const { return anchor_.reported; }
    // The server's time now.
    std::int64_t Now() const;
    // Seconds since the server time by the server's clock, never below 0.
    std::int64_t SecondsSince(std::int64_t serverTime) const;
    // The same, negative when the time lies ahead.
    std::int64_t SecondsSinceUnclipped(std::int64_t serverTime) const;

    // A mark of this moment on the boot clock.
    std::int64_t Mark() const;
    // Seconds since the mark on the boot clock, never below 0.
    std::int64_t SecondsSinceMark(std::int64_t mark) const;
    // Where a server time lies on the boot clock, as the last time report sets the two clocks apart.
    std::int64_t MarkOf(std::int64_t serverTime) const;

    // For tests: measures on these clocks from here on, as from a fresh start (the server's time is
    // their calendar's until a time report). What the instance learns on them stays its own: a
    // reading of a test's boot clock means nothing on the next instance's.
    void SetClocks(PcClocks clocks);

    ServerTimeDiff(const ServerTimeDiff&) = delete;
    ServerTimeDiff& operator=(const ServerTimeDiff&) = delete;
    ~ServerTimeDiff() = default;

private:
    // A time of the server's clock and the boot clock's mark of that moment.
    struct Anchor {
        std::int64_t serverTime;
        std::int64_t bootMark;
        bool reported;
    };

    ServerTimeDiff();
    // What a new instance on the system's clocks goes on from; empty before the first instance.
    static std::optional<Anchor>& SharedAnchor();

    PcClocks clocks_;
    Anchor anchor_{};
    bool sharesAnchor_ = true;
};
