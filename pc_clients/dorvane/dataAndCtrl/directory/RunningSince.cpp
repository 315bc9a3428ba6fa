#include "pc_clients/dorvane/dataAndCtrl/directory/RunningSince.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

RunningSince RunningSince::MarkNow() { return BootMark(ServerTimeDiff::Instance().Mark()); }

std::int64_t RunningSince::Age() const
{
    const ServerTimeDiff& clocks = ServerTimeDiff::Instance();
    return isServerTime_ ? clocks.SecondsSince(value_) : clocks.SecondsSinceMark(value_);
}

std::int64_t RunningSince::OnBootClock() const
{
    if (!isServerTime_) {
        return value_;
    }
    // The server's clock and the boot clock differ by what the last time report fixed; read both
    // within one tick of the boot clock, or a comparison could change its answer mid-sort.
    const ServerTimeDiff& clocks = ServerTimeDiff::Instance();
    for (;;) {
        const std::int64_t serverNow = clocks.Now();
        const std::int64_t mark = clocks.Mark();
        if (clocks.Now() == serverNow) {
            return mark - (serverNow - value_);
        }
    }
}
