#pragma once
#include <cstdint>
#include <functional>

// How far the PC's clock is from the phone system's: learnt from the phone's time report, and
// used to tell how many seconds have passed since a time the server gave (a park, a call start).
// Times are calendar seconds since 1970, 64-bit.
//
// The offset is one value for the whole process, 0 at start, kept across Uninitialize and
// Initialize. The instance exists between Initialize and Uninitialize. GUI thread only; no lock.
class ServerTimeDiff {
public:
    // Calendar seconds of the PC clock; tests set their own.
    using Clock = std::function<std::int64_t()>;

    // Creates the instance when there is none.
    static void Initialize();
    static void Uninitialize();
    // Throws AppError "ServerTimeDiff is not initialized" when there is no instance.
    static ServerTimeDiff& Instance();

    // A server time of 0 is not a time and changes nothing; any other sets the offset to the PC
    // clock minus that time.
    void SetServerTime(std::int64_t serverTime);
    // PC seconds minus the server's, 0 until the first time report.
    std::int64_t Offset() const;
    // Seconds since the server time by the server's clock, never below 0.
    std::int64_t SecondsSince(std::int64_t serverTime) const;
    // The same, negative when the time lies ahead.
    std::int64_t SecondsSinceUnclipped(std::int64_t serverTime) const;

    void SetClock(Clock clock) { clock_ = std::move(clock); }

    ServerTimeDiff(const ServerTimeDiff&) = delete;
    ServerTimeDiff& operator=(const ServerTimeDiff&) = delete;
    ~ServerTimeDiff() = default;

private:
    ServerTimeDiff();

    Clock clock_;
};
