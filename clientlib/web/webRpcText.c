/* Reading the RPC text: pairs, unescaping and the number forms of its values. */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/web/webRpcInternal.h"

/* Copies length bytes of text into a new NUL-terminated heap buffer, turning backslash-n into a
   newline and backslash-quote into a quote; every other backslash is kept, and so is a backslash
   in the last byte. The result never grows, so length + 1 bytes always fit. Example: the 4 bytes
   a\"b become the 3 bytes a"b, with *outLength 3. Returns null when malloc fails; the caller frees
   the copy. */
char *unescapeValue(const char *text, int length, int *outLength)
{
    char *copy = malloc((size_t)length + 1);
    if (copy == NULL)
        return NULL;
    int n = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\\' && i + 1 < length && (text[i + 1] == 'n' || text[i + 1] == '"')) {
            copy[n++] = text[i + 1] == 'n' ? '\n' : '"';
            ++i;
        } else {
            copy[n++] = text[i];
        }
    }
    copy[n] = '\0';
    if (outLength != NULL)
        *outLength = n;
    return copy;
}

/* Gives a NUL-terminated heap copy of a span that need not end in NUL; returns null when malloc
   fails. */
char *rpcSpanDup(RpcSpan span)
{
    char *copy = malloc((size_t)span.length + 1);
    if (copy == NULL)
        return NULL;
    memcpy(copy, span.data, (size_t)span.length);
    copy[span.length] = '\0';
    return copy;
}

/* The i + 1 < length bound keeps the second byte inside the text, so a match needs both bytes
   within length; the result is -1 when there is none. */
int rpcFindPair(const char *text, int length, int start, char first, char second)
{
    for (int i = start; i + 1 < length; ++i) {
        if (text[i] == first && text[i + 1] == second)
            return i;
    }
    return -1;
}

/* The at + n <= length test comes first, so memcmp never reads past the text's end. */
static int startsWithAt(const char *text, int length, int at, const char *prefix)
{
    const int n = (int)strlen(prefix);
    return at + n <= length && memcmp(text + at, prefix, (size_t)n) == 0;
}

/* The key runs up to the first colon. The value is one of three forms: null\n, a quoted text
   closed by "\n, or a block opened by [\n or {\n and closed by the first ]\n or }\n of that kind.
   Both spans point into text, and nothing is copied or unescaped. On success *pos moves past the
   closing newline; on -1 it is left unchanged. */
int rpcReadPair(const char *text, int length, int *pos, RpcPair *pair)
{
    const void *colonPlace = memchr(text + *pos, ':', (size_t)(length - *pos));
    if (colonPlace == NULL) {
        rpcLogError("Separator '%s' not found.\n", ":");
        return -1;
    }
    const int colon = (int)((const char *)colonPlace - text);
    pair->key = (RpcSpan){text + *pos, colon - *pos};
    int at = colon + 1;
    /* A null value is an empty span with isNull set, and *pos skips the five bytes of null\n. */
    if (startsWithAt(text, length, at, "null\n")) {
        pair->isNull = 1;
        pair->value = (RpcSpan){text + at, 0};
        *pos = at + 5;
        return 0;
    }
    char close;
    if (startsWithAt(text, length, at, "\"")) {
        close = '"';
        at += 1;
    } else if (startsWithAt(text, length, at, "[\n") || startsWithAt(text, length, at, "{\n")) {
        close = text[at] == '[' ? ']' : '}';
        at += 2;
    } else {
        rpcLogError("Value of <%.*s> is not null, quoted, an object or an array.\n", pair->key.length, pair->key.data);
        return -1;
    }
    const int end = rpcFindPair(text, length, at, close, '\n');
    if (end < 0) {
        const char separator[] = {close, '\n', '\0'};
        rpcLogError("Separator '%s' not found.\n", separator);
        return -1;
    }
    pair->isNull = 0;
    /* Example: for the text a:"x" followed by a newline, with *pos 0, the colon is at 1 and at
       becomes 3. end is 4, so the value is x with length 1, and *pos becomes 6. */
    pair->value = (RpcSpan){text + at, end - at};
    *pos = end + 2;
    return 0;
}

/* Skips white space and a sign; *negative tells which sign. */
static const char *skipToDigits(const char *text, int *negative)
{
    while (isspace((unsigned char)*text))
        ++text;
    *negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    return text;
}

/* strtoll's result is clamped into the int32 range. "3000000000" gives INT32_MAX, and a text
   without digits gives 0. */
int32_t rpcReadLong32(const char *text)
{
    long long value = strtoll(text, NULL, 10);
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return (int32_t)value;
}

/* A second sign after the first, as in "--5", gives 0. A magnitude above 32 bits gives UINT32_MAX,
   whatever the sign. A minus sign wraps: "-5" gives 4294967291. */
uint32_t rpcReadULong32(const char *text, int base)
{
    int negative;
    const char *digits = skipToDigits(text, &negative);
    if (*digits == '+' || *digits == '-')
        return 0;
    errno = 0;
    const unsigned long long magnitude = strtoull(digits, NULL, base);
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    return negative ? (uint32_t)(0u - (uint32_t)magnitude) : (uint32_t)magnitude;
}

/* The number's magnitude, clamped just past 32 bits; -1 without a digit. */
static int scanMagnitude(const char *text, int *negative, unsigned long long *magnitude)
{
    const char *digits = skipToDigits(text, negative);
    if (!isdigit((unsigned char)*digits))
        return -1;
    *magnitude = 0;
    for (; isdigit((unsigned char)*digits); ++digits) {
        if (*magnitude <= UINT32_MAX)
            *magnitude = *magnitude * 10 + (unsigned long long)(*digits - '0');
    }
    return 0;
}

/* The negative limit is one larger, so "-2147483648" comes out exact. "-9999999999" clamps to
   INT32_MIN and "3000000000" to INT32_MAX. Without a digit the result is -1 and *value is not
   touched. */
int rpcScanInt32(const char *text, int32_t *value)
{
    int negative;
    unsigned long long magnitude;
    if (scanMagnitude(text, &negative, &magnitude) != 0)
        return -1;
    const unsigned long long limit = negative ? (unsigned long long)INT32_MAX + 1 : INT32_MAX;
    if (magnitude > limit)
        magnitude = limit;
    *value = negative ? (int32_t)(0 - (long long)magnitude) : (int32_t)magnitude;
    return 0;
}

/* The clamp is applied before the sign, so "-1" wraps to 4294967295, and any negative too large to
   fit gives 1. */
int rpcScanUInt32(const char *text, uint32_t *value)
{
    int negative;
    unsigned long long magnitude;
    if (scanMagnitude(text, &negative, &magnitude) != 0)
        return -1;
    if (magnitude > UINT32_MAX)
        magnitude = UINT32_MAX;
    *value = negative ? (uint32_t)(0u - (uint32_t)magnitude) : (uint32_t)magnitude;
    return 0;
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* A bad first digit gives 0. A bad second digit gives only the first digit's value: ('a','z')
   gives 10, while ('4','1') gives 65. */
uint8_t rpcHexPair(char first, char second)
{
    const int high = hexDigit(first);
    if (high < 0)
        return 0;
    const int low = hexDigit(second);
    return (uint8_t)(low < 0 ? high : high * 16 + low);
}
