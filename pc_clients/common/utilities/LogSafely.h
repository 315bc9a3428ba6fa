#pragma once
#include "pc_clients/common/utilities/AppLogger.h"

// Logs through a fresh AppLogger handle where a missing log must not stop the caller
// (destructors, threads, setters used before the data folder is set up):
//   LogSafely([&](AppLogger& log) { log.Error("Source", "text %s\n", arg); });
// Any thread.
template <typename WriteLine>
void LogSafely(WriteLine writeLine) noexcept
{
    try {
        AppLogger log;
        writeLine(log);
    } catch (...) {
    }
}
