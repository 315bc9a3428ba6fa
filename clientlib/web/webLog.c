/*
 * Forwards formatted log lines to one process-wide sink held atomically, so any thread may log
 * while another thread swaps or clears it.
 */
#include "clientlib/web/webLog.h"

#include <stdatomic.h>
#include <stddef.h>

static _Atomic(WebLogSink) logSink;

void WEB_setLogSink(WebLogSink sink) { atomic_store(&logSink, sink); }

void webLog(unsigned level, const char *source, const char *format, ...)
{
    WebLogSink sink = atomic_load(&logSink);
    if (sink == NULL)
        return;
    va_list args;
    va_start(args, format);
    sink(level, source, format, args);
    va_end(args);
}
