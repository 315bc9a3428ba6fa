/*
 * Where the web client, the configuration manager and RPC send their log lines.
 *
 * This C layer cannot reach the program's logger, so the C++ side installs a sink at start-up
 * (and tests install their own to read what was logged). Without a sink nothing is logged.
 * The sink may be swapped at any time; any thread may log.
 */
#pragma once

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Levels, with the same values as the program logger's. */
enum { WEB_LOG_ERROR = 2, WEB_LOG_WARN = 4, WEB_LOG_DEBUG = 8 };

/* Source name of the web client's and the configuration manager's lines. */
#define WEB_LOG_SOURCE "Cfg"

typedef void (*WebLogSink)(unsigned level, const char *source, const char *format, va_list args);

/* Installs the sink; null switches logging off. */
void WEB_setLogSink(WebLogSink sink);

/* Formats one line (the format carries its own "\n") and hands it to the sink. */
void webLog(unsigned level, const char *source, const char *format, ...) __attribute__((format(printf, 3, 4)));

#define webLogError(...) webLog(WEB_LOG_ERROR, WEB_LOG_SOURCE, __VA_ARGS__)
#define webLogDebug(...) webLog(WEB_LOG_DEBUG, WEB_LOG_SOURCE, __VA_ARGS__)

#ifdef __cplusplus
}
#endif
