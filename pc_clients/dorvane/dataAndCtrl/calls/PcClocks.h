#pragma once
#include <cstdint>
#include <functional>
#include <utility>

// The PC's two clocks, in whole seconds. Tests drive their own.
//
// The client keeps two kinds of time, and only two:
// - a server time (a park time, a call's start, a queue's wait start, an agent's state time) is
//   read on the server's clock, ServerTimeDiff::Now();
// - a moment the client observed itself (the first sight of something it saw begin, a record's
//   arrival, a stamp taken because a record carries none) is a mark on the boot clock, and its age
//   is the boot clock's seconds since the mark (ServerTimeDiff::Mark and SecondsSinceMark;
//   platform::BootClockSeconds below the models). What was already running when first seen is aged
//   by its server time, not from the first sight (directory/FirstSight.h).
// Neither moves when the PC's calendar steps, and no time report from the phone moves a mark. The
// calendar only dates things for people: a history line, a file name, the server's time until the
// phone first reports it.
struct PcClocks {
    using Clock = std::function<std::int64_t()>;

    // One clock for both stands for a calendar that is never stepped.
    PcClocks(Clock both) : calendar(both), boot(std::move(both)) {}
    PcClocks(Clock calendarClock, Clock bootClock) : calendar(std::move(calendarClock)), boot(std::move(bootClock)) {}

    // The calendar's seconds since 1970.
    static std::int64_t SystemCalendar();
    // The system's calendar and its boot clock.
    static PcClocks System();

    Clock calendar;
    // Seconds since the system started: never stepped, and counting while the PC sleeps.
    Clock boot;
};
