#pragma once
#include <cstdint>
#include <functional>
#include <utility>

// The PC's two clocks, in whole seconds. The calendar dates things, and the system or the user
// may step it at any time; how long something runs is measured on the steady clock, which never
// steps and goes on counting while the PC sleeps. Tests drive their own.
struct PcClocks {
    using Clock = std::function<std::int64_t()>;

    // One clock for both stands for a calendar that is never stepped.
    PcClocks(Clock both) : calendar(both), steady(std::move(both)) {}
    PcClocks(Clock calendarClock, Clock steadyClock)
        : calendar(std::move(calendarClock)), steady(std::move(steadyClock))
    {
    }

    // The calendar's seconds since 1970.
    static std::int64_t SystemCalendar();
    // The system's calendar and its clock that never steps.
    static PcClocks System();

    Clock calendar;
    Clock steady;
};
