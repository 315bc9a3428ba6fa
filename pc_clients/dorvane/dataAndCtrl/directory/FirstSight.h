#pragma once
#include <cstdint>
#include <optional>

// The start of something running that the server stamps (a call's start, the wait start of a queue's
// longest-waiting caller) and this client first saw at some moment. What had run past its first
// seconds when first seen counts from the server's stamp on the server's clock: the time before the
// first sight is part of it. What this client saw begin counts from the first sight on the boot
// clock: the stamp's distance from the server's clock then is the two clocks' difference, not part
// of the running time. Whether a thing ran before it was seen is judged once the phone has
// reported the server's time; until then it counts from the first sight.
//
// GUI thread only. Everything here reads ServerTimeDiff, which must exist.
class FirstSight {
public:
    // How far into its life a thing may be when first seen and still count as seen to begin: the
    // server's clock this client keeps comes from the phone's time reports in whole seconds, so it
    // and the busy-lamp stamps may differ by as much.
    static constexpr std::int64_t kFirstSeconds = 2;

    // First seen now, with this start.
    static FirstSight Now(std::int64_t serverStart);
    // Seen to begin now, whatever the start says.
    static FirstSight Begun(std::int64_t serverStart);

    // The server moved the start: the running time moves as far.
    void MoveTo(std::int64_t serverStart);
    std::int64_t ServerStart() const { return serverStart_; }
    // Seconds it has run, never below 0.
    std::int64_t Age() const;
    // The older first: both kinds of start are placed on the boot clock, where the order does not
    // change while the clocks tick during a sort.
    static bool Older(const FirstSight& a, const FirstSight& b) { return a.OnBootClock() < b.OnBootClock(); }

private:
    FirstSight(std::int64_t serverStart, std::optional<bool> ranBefore);
    bool RanBeforeFirstSight() const;
    std::int64_t OnBootClock() const;

    std::int64_t serverStart_;
    // The boot clock's mark of the first sight, moved as the start moves.
    std::int64_t firstSightMark_;
    // Empty until judged.
    mutable std::optional<bool> ranBefore_;
};
