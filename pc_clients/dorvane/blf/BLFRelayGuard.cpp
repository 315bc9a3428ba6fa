/*
 * Decides for each datagram whether it is re-broadcast, keeping a short list of recently relayed
 * digests and a counter for the current boot-clock second.
 */
#include "pc_clients/dorvane/blf/BLFRelayGuard.h"

#include <algorithm>

namespace blf {

std::uint64_t PacketDigest(std::span<const std::uint8_t> bytes)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const std::uint8_t b : bytes) {
        digest ^= b;
        digest *= 0x100000001b3ULL;
    }
    return digest;
}

RelayGuard::Verdict RelayGuard::Check(std::span<const std::uint8_t> datagram, std::int64_t now)
{
    // Entries are appended with the current time, so expired ones leave from the front: with a
    // 2-second window, an entry from second 10 is gone at second 12.
    while (!recent_.empty() && now - recent_.front().time >= kRepeatWindowSeconds)
        recent_.pop_front();
    const std::uint64_t digest = PacketDigest(datagram);
    if (std::any_of(recent_.begin(), recent_.end(), [&](const Relayed& r) { return r.digest == digest; }))
        return Verdict::kRepeat;
    // A new second resets the count; a repeat is rejected before this point and never uses up the
    // rate.
    if (now != second_) {
        second_ = now;
        relaysThisSecond_ = 0;
    }
    if (relaysThisSecond_ >= kMaxRelaysPerSecond)
        return Verdict::kOverRate;
    ++relaysThisSecond_;
    if (recent_.size() == kRememberedPackets)
        recent_.pop_front();
    recent_.push_back({digest, now});
    return Verdict::kRelay;
}

}  // namespace blf
