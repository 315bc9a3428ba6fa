/*
 * Keeps a start's server stamp and the boot-clock mark of its first sight, and judges lazily
 * through ServerTimeDiff whether the thing ran before that sight. Age and OnBootClock then count
 * from one or the other.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/FirstSight.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

FirstSight::FirstSight(std::int64_t serverStart, std::optional<bool> ranBefore)
    : serverStart_(serverStart), firstSightMark_(ServerTimeDiff::Instance().Mark()), ranBefore_(ranBefore)
{
    RanBeforeFirstSight();
}

FirstSight FirstSight::Now(std::int64_t serverStart) { return {serverStart, std::nullopt}; }

FirstSight FirstSight::Begun(std::int64_t serverStart) { return {serverStart, false}; }

void FirstSight::MoveTo(std::int64_t serverStart)
{
    // The first-sight mark shifts with the stamp, so a start moved 5 seconds later makes the age 5
    // seconds less on either count.
    firstSightMark_ += serverStart - serverStart_;
    serverStart_ = serverStart;
}

bool FirstSight::RanBeforeFirstSight() const
{
    const ServerTimeDiff& clocks = ServerTimeDiff::Instance();
    if (!ranBefore_ && clocks.Reported()) {
        // Example: seen at boot mark 100 with the stamp mapping to mark 97, the 3 seconds exceed
        // kFirstSeconds, so it ran before.
        ranBefore_ = firstSightMark_ - clocks.MarkOf(serverStart_) > kFirstSeconds;
    }
    return ranBefore_.value_or(false);
}

std::int64_t FirstSight::Age() const
{
    const ServerTimeDiff& clocks = ServerTimeDiff::Instance();
    return RanBeforeFirstSight() ? clocks.SecondsSince(serverStart_) : clocks.SecondsSinceMark(firstSightMark_);
}

std::int64_t FirstSight::OnBootClock() const
{
    return RanBeforeFirstSight() ? ServerTimeDiff::Instance().MarkOf(serverStart_) : firstSightMark_;
}
