#pragma once
#include <cstdint>
#include <deque>
#include <span>

#include "pc_clients/dorvane/blf/BLFDropCounter.h"

namespace blf {

// Keeps the re-broadcasts to the own subnet from being used as an amplifier: a signed packet
// captured once could otherwise be replayed with a forged server source and be re-broadcast by
// every client for as long as the replay lasts. A packet identical to one relayed within the
// last kRepeatWindowSeconds is not relayed again, and at most kMaxRelaysPerSecond go out in any
// one second. The window is short on purpose: a state that flips back to exactly what it was a
// moment ago sends the same bytes again, and only a flip inside the window loses its relay (the
// server's next refresh brings it).
//
// One thread at a time (the busy-lamp client calls it under its lock).
class RelayGuard {
public:
    static constexpr std::int64_t kRepeatWindowSeconds = 2;
    static constexpr int kMaxRelaysPerSecond = 50;
    static constexpr std::size_t kRememberedPackets = 64;

    enum class Verdict { kRelay, kRepeat, kOverRate };

    // Decides on one datagram as received (before its flags are rewritten), at now in seconds on
    // the boot clock (never on the calendar, which can step back and forth past the window); a
    // relayed datagram is remembered.
    Verdict Check(std::span<const std::uint8_t> datagram, std::int64_t now);

    // Counts the drops, for a log that a flood cannot flood.
    DropCounter& Drops() { return drops_; }

private:
    struct Relayed {
        std::uint64_t digest;
        std::int64_t time;
    };

    std::deque<Relayed> recent_;
    std::int64_t second_ = 0;
    int relaysThisSecond_ = 0;
    DropCounter drops_;
};

// A 64-bit digest (FNV-1a) of the bytes: tells repeats apart from new packets, not a secret.
std::uint64_t PacketDigest(std::span<const std::uint8_t> bytes);

}  // namespace blf
