/*
 * Reading an HTTP/1.1 response from a buffered stream: the status line, the headers into a
 * header set, and a body of Content-Length bytes handed to a sink. Chunked transfer
 * encoding is not supported. Bounded: a line holds at most WEB_LINE_MAX bytes, the whole head
 * (status line, headers, the blank lines before them) at most WEB_HEAD_MAX, a body at most
 * WEB_BODY_MAX. Runs on the caller's thread; touches nothing but the stream.
 */
#pragma once

#include <stdint.h>

#include "clientlib/utilBuf.h"
#include "clientlib/web/webHeaders.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WEB_LINE_MAX = 4097,             /* bytes of one line that are kept */
    WEB_HEAD_MAX = 64 * 1024,        /* a longer response head is refused */
    WEB_BODY_MAX = 16 * 1024 * 1024, /* larger announced bodies are refused */
    WEB_BODY_PIECE = 8192,           /* bodies move in pieces of at most this size */
};

typedef struct WebResponse {
    int32_t status;
    WebHeaderSet *headers;
    int32_t hasContentLength;
    int32_t contentLength; /* 0 when there is no Content-Length */
} WebResponse;

/* Receives body bytes; 0 to go on, -1 to fail the read. */
typedef int (*WebBodySink)(void *context, const void *bytes, int length);

/*
 * Reads the status line and the headers (up to the empty line) into a zeroed response and
 * checks the announced Content-Length; 0 or -1. Free the headers with webResponseClear in
 * either case.
 */
int webReadResponseHead(UtilBuf *in, WebResponse *response);
/* Reads the announced body into the sink; 0 or -1. With logLostConnection, a body that
 * ends early logs the lost connection. */
int webReadResponseBody(UtilBuf *in, const WebResponse *response, WebBodySink sink, void *context,
                        int logLostConnection);
void webResponseClear(WebResponse *response);

#ifdef __cplusplus
}
#endif
