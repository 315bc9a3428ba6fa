/*
 * Buffered byte stream over one read or write callback (in this system a socket).
 * A stream is used in one direction only. No locking: one thread at a time.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Moves up to length bytes between the peer and bytes; returns the number moved, or 0 or
 * less at end of data or on error. A write callback never changes the bytes. Callbacks
 * retry interrupted system calls themselves: any result of 0 or less is final.
 */
typedef int (*UtilBufCallback)(void *context, void *bytes, int length);

typedef struct UtilBuf {
    unsigned char *buffer;
    int32_t size;
    /* Write stream: bytes waiting at the start of the buffer. Read stream: unread bytes. */
    int32_t count;
    /* Read stream: offset of the first unread byte; unread bytes sit at the end of the
     * buffer, so position = size - count. A write stream keeps it at size. */
    int32_t position;
    void *context;
    UtilBufCallback callback;
} UtilBuf;

/* New stream with a buffer of size bytes; null for a missing callback, size < 1 or no memory. */
UtilBuf *utilBufNew(UtilBufCallback callback, void *context, int size);
/* Frees buffer and record without flushing; accepts null. */
void utilBufFree(UtilBuf *stream);
void *utilBufContext(const UtilBuf *stream);

/*
 * Reads up to length bytes. Returns the number delivered (possibly fewer than asked), or,
 * when the stream was empty and the callback delivered nothing, the callback's result.
 * A request of at least the buffer size on an empty stream goes straight to destination.
 */
int utilBufRead(UtilBuf *stream, void *destination, int length);

/*
 * Buffered write: 0 or -1. Data larger than the buffer goes out directly in pieces of
 * max(size, 8192) bytes; only a tail that fits stays buffered. Every piece is written
 * whole (the callback is called again after a short write) or the call fails.
 */
int utilBufWrite(UtilBuf *stream, const void *bytes, int length);
/* Writes the waiting bytes; 0 also when nothing waits. Unsent bytes stay for a retry. */
int utilBufFlush(UtilBuf *stream);
int utilBufWriteFlush(UtilBuf *stream, const void *bytes, int length);
/* The two above for a C string's characters (without the NUL). */
int utilBufWriteStr(UtilBuf *stream, const char *text);
int utilBufWriteStrFlush(UtilBuf *stream, const char *text);

#ifdef __cplusplus
}
#endif
