/*
 * Formats a message into a fixed buffer and writes it to standard error after the program prefix,
 * only while an atomic flag is on.
 */
#include "tools/sim/SimLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace dvsim {
namespace {

std::atomic<bool> gEnabled{false};

}  // namespace

void SetSimLogEnabled(bool enabled) { gEnabled = enabled; }

void SimLog(const char* format, ...)
{
    if (!gEnabled)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "dorvane-sim: %s", line);
}

}  // namespace dvsim
