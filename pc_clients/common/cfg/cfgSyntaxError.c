/* The syntax-error report of a parse: the message with its position and the text around it,
 * with the values of secret parameters masked. */
#include <stdlib.h>
#include <string.h>

#include "clientlib/srfs.h"
#include "clientlib/web/webLog.h"
#include "pc_clients/common/cfg/cfg.h"

enum { kContextMax = 1024 };

/* Parameters whose values never reach the log. */
static const char *const kSecretNames[] = {"AdminKeySecret", "BusyLampFieldSecret"};
static const char kMask[] = "****";

/* The name a line starts, as the parser would read it: data and '#' up to ':', without
 * blanks, escapes and invalid bytes. Writes at most size - 1 bytes. */
static void nameOfLine(const char *line, size_t length, char *name, size_t size)
{
    const unsigned char *classes = CFG_classTable();
    size_t kept = 0;
    for (size_t k = 0; k < length && line[k] != ':' && kept + 1 < size; ++k) {
        int cls = classes[(unsigned char)line[k]];
        if (cls == CFG_CLASS_DATA || cls == CFG_CLASS_COMMENT)
            name[kept++] = line[k];
    }
    name[kept] = '\0';
}

static int isSecretName(const char *name)
{
    for (size_t k = 0; k < sizeof kSecretNames / sizeof kSecretNames[0]; ++k)
        if (strcmp(name, kSecretNames[k]) == 0)
            return 1;
    return 0;
}

/* The class of a line's first byte that the parser does not drop; an escaped blank counts
 * as a blank. A line end for an empty line. */
static int firstClassOfLine(const char *line, size_t length)
{
    const unsigned char *classes = CFG_classTable();
    for (size_t k = 0; k < length; ++k) {
        int cls = classes[(unsigned char)line[k]];
        if (cls == CFG_CLASS_INVALID)
            continue;
        if (cls != CFG_CLASS_ESCAPE)
            return cls;
        if (k + 1 == length)
            break;
        int next = classes[(unsigned char)line[++k]];
        if (next == CFG_CLASS_ESCAPE)
            return CFG_CLASS_DATA;
        if (next != CFG_CLASS_INVALID)
            return next;
    }
    return CFG_CLASS_LINE_END;
}

/* Appends bytes to the masked text (which has room for them). */
static void put(char **out, const char *bytes, size_t length)
{
    memcpy(*out, bytes, length);
    *out += length;
}

/*
 * Copies the context into out (room for length + 4 per line) with secret values replaced by
 * the mask: after a secret parameter's name and ':', and on every line that may continue it.
 * A context cut at its start begins in the middle of a line that could belong to a secret,
 * so that line and the continuation lines after it are masked too. Returns the new length.
 */
static size_t maskSecrets(const char *text, size_t length, int cutAtStart, char *out)
{
    const unsigned char *classes = CFG_classTable();
    char *start = out;
    int inSecret = cutAtStart;
    int firstLine = 1;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && classes[(unsigned char)text[end]] != CFG_CLASS_LINE_END)
            ++end;
        const char *line = text + at;
        size_t lineLength = end - at;
        int startsName = firstClassOfLine(line, lineLength) == CFG_CLASS_DATA;
        if (firstLine && cutAtStart) {
            put(&out, kMask, sizeof kMask - 1);
        } else if (startsName) {
            char name[64];
            nameOfLine(line, lineLength, name, sizeof name);
            const char *colon = memchr(line, ':', lineLength);
            inSecret = colon != NULL && isSecretName(name);
            size_t keep = inSecret ? (size_t)(colon - line) + 1 : lineLength;
            put(&out, line, keep);
            if (inSecret)
                put(&out, " ****", 5);
        } else if (inSecret && lineLength > 0) {
            put(&out, " ", 1);
            put(&out, kMask, sizeof kMask - 1);
        } else {
            put(&out, line, lineLength);
        }
        if (end < length)
            put(&out, text + end, 1);
        at = end + 1;
        firstLine = 0;
    }
    return (size_t)(out - start);
}

/* Logs the context one line at a time, split at every line end, with control bytes shown as
 * '?' so that the text cannot disturb the log. */
static void logContextLines(const char *text, size_t length)
{
    const unsigned char *classes = CFG_classTable();
    char line[kContextMax * 5 + 8];
    size_t kept = 0;
    for (size_t at = 0; at <= length; ++at) {
        int lineEnd = at == length || classes[(unsigned char)text[at]] == CFG_CLASS_LINE_END;
        if (!lineEnd) {
            unsigned char byte = (unsigned char)text[at];
            line[kept++] = classes[byte] == CFG_CLASS_INVALID ? '?' : (char)byte;
            continue;
        }
        /* CR LF ends one line, not two. */
        if (at < length && text[at] == '\r' && at + 1 < length && text[at + 1] == '\n')
            ++at;
        if (at < length || kept > 0)
            webLogError("%.*s\n", (int)kept, line);
        kept = 0;
    }
}

int CFG_syntaxError(const char *message, CFG_ParseContext *context)
{
    CFG_UpdateContext *update = context->updateContext;
    SrfsObject *text = context->readContext;
    ++update->syntaxErrors;

    int32_t end = context->offset + 1;
    int32_t start = context->paramStart;
    int cut = 0;
    if (end - start > kContextMax) {
        start = end - kContextMax;
        cut = 1;
    }
    size_t length = (size_t)(end - start);
    char *raw = malloc(length);
    char *masked = malloc(length * 5 + 8);
    int result = -1;
    if (raw != NULL && masked != NULL && SRFS_seek(text, start, SRFS_SEEK_SET) >= 0 &&
        SRFS_read(text, raw, (int)length) == (int)length) {
        size_t maskedLength = maskSecrets(raw, length, cut, masked);
        webLogError("------\n");
        webLogError("CFG SYNTAX ERROR, Line: %d, Col: %d, %s\n", context->line, context->column, message);
        webLogError("------\n");
        logContextLines(masked, maskedLength);
        webLogError("------\n");
        result = SRFS_seek(text, context->bytesRead, SRFS_SEEK_SET) >= 0 ? 0 : -1;
    }
    free(raw);
    free(masked);
    return result;
}
