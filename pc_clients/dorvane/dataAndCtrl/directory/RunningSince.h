#pragma once
#include <cstdint>

// The start of a running time, on whichever of the client's two clocks it lies: a time the server
// gave (a park time, an agent's state change in the ACD status), read on the server's clock, or a
// mark on the boot clock of a moment this client saw itself (a stamp taken because the record
// carries none).
//
// GUI thread only. The age and the order read ServerTimeDiff, which must exist.
class RunningSince {
public:
    static RunningSince ServerTime(std::int64_t serverTime) { return {true, serverTime}; }
    static RunningSince BootMark(std::int64_t mark) { return {false, mark}; }
    // A mark of this moment.
    static RunningSince MarkNow();

    bool IsServerTime() const { return isServerTime_; }
    // The server time or the mark.
    std::int64_t Value() const { return value_; }
    // Seconds since, on its own clock; 0 for a server time ahead of the server's clock.
    std::int64_t Age() const;
    // The older first: both kinds are placed on the boot clock, where the order does not change
    // while the clocks tick during a sort.
    static bool Older(const RunningSince& a, const RunningSince& b) { return a.OnBootClock() < b.OnBootClock(); }

    bool operator==(const RunningSince&) const = default;

private:
    RunningSince(bool isServerTime, std::int64_t value) : isServerTime_(isServerTime), value_(value) {}
    // Where the start lies on the boot clock.
    std::int64_t OnBootClock() const;

    bool isServerTime_;
    std::int64_t value_;
};
