/*
 * One TCP connection of the web client with its buffered read and write streams. A
 * connection lives for one request and belongs to the thread that opened it.
 */
#pragma once

#include <stdint.h>

#include "clientlib/utilBuf.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { WEB_STREAM_SIZE = 2048 };

typedef struct WebConn {
    int sock;
    UtilBuf *in;
    UtilBuf *out;
} WebConn;

/* Blocking connect to address (network byte order):port, then the two streams; -1 when the
 * socket, the connect or a stream fails (nothing is left open then). */
int webOpenConn(WebConn *conn, uint32_t address, int port);
/* Flushes the write stream, frees both streams and closes the socket; -1 when the flush
 * failed (the socket is closed all the same). */
int webCloseConn(WebConn *conn);
/* Who is connecting, which chooses the failure lines that webConnectHost logs. */
typedef enum WebConnectLog { WEB_CONNECT_QUIET, WEB_CONNECT_FOR_GET, WEB_CONNECT_FOR_SEED } WebConnectLog;

/* Resolves host and connects; -1 on failure. */
int webConnectHost(WebConn *conn, const char *host, int port, WebConnectLog logAs);
/* 1 when text can stand in a request line or header: no blank or control character. */
int webIsRequestText(const char *text);

#ifdef __cplusplus
}
#endif
