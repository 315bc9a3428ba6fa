/*
 * Supplies the real clocks: std::time for the calendar and the platform boot clock for marks.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"

#include <ctime>

#include "platform/BootClock.h"

std::int64_t PcClocks::SystemCalendar() { return static_cast<std::int64_t>(std::time(nullptr)); }

PcClocks PcClocks::System() { return {SystemCalendar, platform::BootClockSeconds}; }
