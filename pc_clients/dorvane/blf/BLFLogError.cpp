/*
 * Forwards busy-lamp error text to the application log under "Blf".
 */
#include "pc_clients/dorvane/blf/BLFLogError.h"

#include "pc_clients/common/utilities/LogSafely.h"

void LogBLFError(const char* text) noexcept
{
    LogSafely([&](AppLogger& log) { log.Error("Blf", "%s", text); });
}
