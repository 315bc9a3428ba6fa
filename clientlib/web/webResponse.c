#include "clientlib/web/webResponse.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/SafeStr.h"
#include "clientlib/utilStr.h"
#include "clientlib/web/webLog.h"

enum {
    kHeaderLineMax = 4095, /* a header line this long takes no more continuations */
    kProtocolTokenMax = 9, /* "HTTP/1.1" and the like */
};

/* A stream read line by line; once the data has ended, every further line is empty. The
 * head's bytes are counted, so that endless header lines cannot hold the caller forever or
 * grow a repeated header without bound: past WEB_HEAD_MAX the data counts as ended. */
typedef struct LineReader {
    UtilBuf *in;
    int ended;
    int32_t headBytes;
    int headTooLong;
} LineReader;

/*
 * Reads one line into line (NUL-terminated) and returns its length. NUL and CR bytes are
 * dropped and every other byte is masked to 7 bits; LF ends the line. Once WEB_LINE_MAX
 * bytes were read, the next byte that would be kept ends the line and is lost.
 */
static int readLine(LineReader *reader, char line[WEB_LINE_MAX + 1])
{
    int kept = 0, read = 0;
    while (!reader->ended) {
        unsigned char byte;
        if (reader->headBytes >= WEB_HEAD_MAX) {
            reader->headTooLong = 1;
            reader->ended = 1;
            break;
        }
        if (utilBufRead(reader->in, &byte, 1) <= 0) {
            reader->ended = 1;
            break;
        }
        ++reader->headBytes;
        byte &= 0x7f;
        if (byte == '\0' || byte == '\r') {
            ++read;
            continue;
        }
        if (read >= WEB_LINE_MAX || byte == '\n')
            break;
        ++read;
        line[kept++] = (char)byte;
    }
    line[kept] = '\0';
    return kept;
}

static int readStatusLine(LineReader *reader, char *line, WebResponse *response)
{
    while (readLine(reader, line) == 0) {
        if (reader->ended) {
            if (!reader->headTooLong)
                webLogDebug("WEB Client: Hit EOF without valid response!\n");
            return -1;
        }
    }
    char *cursor = NULL;
    const char *protocol = utilStrTok(line, " \t", &cursor);
    const char *status = utilStrTok(NULL, " \t", &cursor);
    if (protocol == NULL || status == NULL || strncmp(protocol, "HTTP/", 5) != 0 ||
        strlen(protocol) > kProtocolTokenMax)
        return -1;
    /* The number as written, whatever its size; only what does not fit 32 bits is cut to fit. */
    long value = strtol(status, NULL, 10);
    response->status = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int32_t)value;
    return 0;
}

/* Stores one complete header line; lines that cannot be stored are logged and dropped. */
static int storeHeaderLine(WebHeaderSet *headers, char *text)
{
    if (text[0] != '\0' && strspn(text, ":") == strlen(text)) {
        webLogError("HTTP Parse: Appears malformed header: No \":\"\n");
        return 0;
    }
    char *colon = strchr(text, ':');
    const char *value = "";
    if (colon != NULL) {
        *colon = '\0';
        value = colon + 1;
    }
    if (value[0] == '\0') {
        webLogDebug("HTTP Parse: Appears header is blank = %s\n", text);
        return 0;
    }
    if (webHeaderIndex(text) < 0) {
        webLogDebug("HTTP Parse: Unrecognized header name = %s\n", text);
        return 0;
    }
    return webHeaderSetAdd(headers, text, value, 1) ? 0 : -1;
}

/* Hands the pending header line over, if there is one, and empties it. */
static int flushPendingHeader(WebHeaderSet *headers, SafeStr *pending)
{
    if (pending->length == 0)
        return 0;
    if (SafeStr_appendChar(pending, '\0') != 0)
        return -1;
    int result = storeHeaderLine(headers, pending->data);
    SafeStr_truncate(pending, 0);
    return result;
}

static int readHeaders(LineReader *reader, char *line, WebHeaderSet *headers)
{
    SafeStr *pending = SafeStr_new(NULL, 256);
    if (pending == NULL)
        return -1;
    int result = 0, truncationLogged = 0;
    for (;;) {
        int length = readLine(reader, line);
        if (length == 0) {
            result = reader->ended ? -1 : flushPendingHeader(headers, pending);
            break;
        }
        if (line[0] == ' ' || line[0] == '\t') {
            if (pending->length > kHeaderLineMax) {
                if (!truncationLogged)
                    webLogError("HTTP Parse: Header line truncated -> too long!\n");
                truncationLogged = 1;
            } else if (SafeStr_appendBytes(pending, line, length) != 0) {
                result = -1;
                break;
            }
            continue;
        }
        if (flushPendingHeader(headers, pending) != 0 || SafeStr_assign(pending, line) != 0) {
            result = -1;
            break;
        }
    }
    SafeStr_free(pending);
    return result;
}

/* Reads the announced length: decimal digits between optional blanks, at most WEB_BODY_MAX.
 * -1 for anything else, so a negative or absurd value never becomes an allocation. */
static int parseContentLength(const char *text, int32_t *length)
{
    const char *p = text + strspn(text, " \t");
    long value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        value = value * 10 + (*p - '0');
        if (value > WEB_BODY_MAX)
            return -1;
    }
    p += strspn(p, " \t");
    if (digits == 0 || *p != '\0')
        return -1;
    *length = (int32_t)value;
    return 0;
}

int webReadResponseHead(UtilBuf *in, WebResponse *response)
{
    if (in == NULL || response == NULL)
        return -1;
    char *line = malloc(WEB_LINE_MAX + 1);
    response->headers = webHeaderSetNew();
    LineReader reader = {in, 0, 0, 0};
    int result = -1;
    if (line != NULL && response->headers != NULL && readStatusLine(&reader, line, response) == 0 &&
        readHeaders(&reader, line, response->headers) == 0)
        result = 0;
    free(line);
    if (reader.headTooLong)
        webLogError("HTTP Parse: Response head longer than %d bytes\n", WEB_HEAD_MAX);
    if (result != 0)
        return -1;

    char *length = webHeaderSetGet(response->headers, "Content-Length");
    if (length != NULL) {
        response->hasContentLength = 1;
        if (parseContentLength(length, &response->contentLength) != 0) {
            webLogError("HTTP Parse: Content-Length '%.40s' is not a length of 0 to %d bytes\n", length, WEB_BODY_MAX);
            result = -1;
        }
        free(length);
    }
    return result;
}

int webReadResponseBody(UtilBuf *in, const WebResponse *response, WebBodySink sink, void *context,
                        int logLostConnection)
{
    char piece[WEB_BODY_PIECE];
    int32_t remaining = response->contentLength;
    while (remaining > 0) {
        int wanted = remaining < WEB_BODY_PIECE ? remaining : WEB_BODY_PIECE;
        int got = utilBufRead(in, piece, wanted);
        if (got <= 0) {
            if (logLostConnection)
                webLogError("WEB Client: Socket read problem -> lost connection!?\n");
            return -1;
        }
        if (sink(context, piece, got) != 0)
            return -1;
        remaining -= got;
    }
    return 0;
}

void webResponseClear(WebResponse *response)
{
    if (response == NULL)
        return;
    webHeaderSetFree(response->headers);
    response->headers = NULL;
}
