/*
 * Both clocks are read through the ServerTimeDiff singleton: it ages a server time and places it
 * on the boot clock, while a boot mark is used as it stands.
 */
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
    return isServerTime_ ? ServerTimeDiff::Instance().MarkOf(value_) : value_;
}
