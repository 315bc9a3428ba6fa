/* Buffered byte stream over a read or write callback. */
#include "clientlib/utilBuf.h"

#include <stdlib.h>
#include <string.h>

/* Largest piece a write stream hands the callback straight from the caller's bytes. */
enum { DIRECT_WRITE_PIECE = 8192 };

UtilBuf *utilBufNew(UtilBufCallback callback, void *context, int size)
{
    if (callback == NULL || size < 1)
        return NULL;
    UtilBuf *stream = calloc(1, sizeof *stream);
    if (stream == NULL)
        return NULL;
    stream->buffer = malloc((size_t)size);
    if (stream->buffer == NULL) {
        free(stream);
        return NULL;
    }
    stream->size = size;
    stream->position = size;
    stream->context = context;
    stream->callback = callback;
    return stream;
}

void utilBufFree(UtilBuf *stream)
{
    if (stream == NULL)
        return;
    free(stream->buffer);
    free(stream);
}

void *utilBufContext(const UtilBuf *stream) { return stream != NULL ? stream->context : NULL; }

/* The callback's result, never more than asked, so a faulty callback cannot make the
 * stream account for bytes beyond the block it was given. */
static int readThrough(UtilBuf *stream, void *bytes, int length)
{
    int got = stream->callback(stream->context, bytes, length);
    return got > length ? length : got;
}

/* Hands bytes to the callback until all are taken or the callback reports failure.
 * *sent tells how many went out either way. */
static int writeThrough(UtilBuf *stream, const unsigned char *bytes, int length, int *sent)
{
    int done = 0;
    while (done < length) {
        int moved = stream->callback(stream->context, (void *)(bytes + done), length - done);
        if (moved <= 0)
            break;
        done += moved > length - done ? length - done : moved;
    }
    if (sent != NULL)
        *sent = done;
    return done == length ? 0 : -1;
}

int utilBufRead(UtilBuf *stream, void *destination, int length)
{
    if (stream == NULL || length < 0 || (destination == NULL && length > 0))
        return -1;
    if (length == 0)
        return 0;
    if (stream->count == 0) {
        if (length >= stream->position)
            return readThrough(stream, destination, length);
        int got = readThrough(stream, stream->buffer, stream->position);
        if (got <= 0)
            return got;
        /* Unread bytes live at the end of the buffer. */
        memmove(stream->buffer + stream->size - got, stream->buffer, (size_t)got);
        stream->count = got;
        stream->position = stream->size - got;
    }
    int take = length < stream->count ? length : stream->count;
    memcpy(destination, stream->buffer + stream->position, (size_t)take);
    stream->position += take;
    stream->count -= take;
    return take;
}

int utilBufFlush(UtilBuf *stream)
{
    if (stream == NULL)
        return -1;
    if (stream->count == 0)
        return 0;
    int sent = 0;
    int result = writeThrough(stream, stream->buffer, stream->count, &sent);
    /* Keep what did not go out, at the start of the buffer, for a later flush. */
    memmove(stream->buffer, stream->buffer + sent, (size_t)(stream->count - sent));
    stream->count -= sent;
    return result;
}

int utilBufWrite(UtilBuf *stream, const void *bytes, int length)
{
    if (stream == NULL || length < 0 || (bytes == NULL && length > 0))
        return -1;
    const unsigned char *p = bytes;
    if (stream->size - stream->count < length) {
        if (utilBufFlush(stream) != 0)
            return -1;
        int piece = stream->size > DIRECT_WRITE_PIECE ? stream->size : DIRECT_WRITE_PIECE;
        while (length > stream->size) {
            int now = length < piece ? length : piece;
            if (writeThrough(stream, p, now, NULL) != 0)
                return -1;
            p += now;
            length -= now;
        }
    }
    if (length > 0)
        memcpy(stream->buffer + stream->count, p, (size_t)length);
    stream->count += length;
    return 0;
}

int utilBufWriteFlush(UtilBuf *stream, const void *bytes, int length)
{
    if (utilBufWrite(stream, bytes, length) != 0)
        return -1;
    return utilBufFlush(stream);
}

static int textLength(const char *text, int *length)
{
    if (text == NULL)
        return -1;
    size_t n = strlen(text);
    if (n > (size_t)INT32_MAX)
        return -1;
    *length = (int)n;
    return 0;
}

int utilBufWriteStr(UtilBuf *stream, const char *text)
{
    int length;
    if (textLength(text, &length) != 0)
        return -1;
    return utilBufWrite(stream, text, length);
}

int utilBufWriteStrFlush(UtilBuf *stream, const char *text)
{
    int length;
    if (textLength(text, &length) != 0)
        return -1;
    return utilBufWriteFlush(stream, text, length);
}
