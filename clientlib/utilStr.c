/* String and memory helpers. */
#include "clientlib/utilStr.h"
#include "clientlib/utilAscii.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

/* Heap copies, comparisons, a tokenizer, white-space collapsing, a checksum and byte searches, all
   over memory the caller hands in, with no state kept between calls. The comparisons reduce every
   difference to -1, 0 or 1 through sign. The two case-insensitive ones share one loop that passes
   both bytes through utilSignedByte and utilAsciiUpper before comparing them. */
static int sign(int difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

char *utilStrDup(const char *text)
{
    if (text == NULL)
        return NULL;
    size_t length = strlen(text);
    char *copy = malloc(length + 1);
    if (copy != NULL)
        memcpy(copy, text, length + 1);
    return copy;
}

char *utilStrNDup(const char *text, int n)
{
    if (text == NULL || n < 0)
        return NULL;
    size_t length = strlen(text);
    /* n = 0 keeps the whole text and an n beyond its length changes nothing; e.g. "abc" with n 2
       copies "ab". */
    if (n > 0 && (size_t)n < length)
        length = (size_t)n;
    /* An empty text gives an empty copy, which is refused with null. */
    if (length == 0)
        return NULL;
    char *copy = calloc(length + 1, 1);
    if (copy != NULL)
        memcpy(copy, text, length); /* NOLINT(bugprone-not-null-terminated-result): calloc zeroed the end */
    return copy;
}

int utilStrCmp(const char *a, const char *b)
{
    if (a == NULL || b == NULL)
        return a == b ? 0 : (a == NULL ? -1 : 1);
    for (;; ++a, ++b) {
        if (*a != *b)
            return sign(utilSignedByte(*a) - utilSignedByte(*b));
        if (*a == '\0')
            return 0;
    }
}

/* Case-folded comparison of at most limit characters; limit < 0 means no limit. */
static int compareNoCase(const char *a, const char *b, int limit)
{
    for (int k = 0; limit < 0 || k < limit; ++k) {
        int ca = utilAsciiUpper(utilSignedByte(a[k]));
        int cb = utilAsciiUpper(utilSignedByte(b[k]));
        if (ca != cb)
            return sign(ca - cb);
        /* The bytes are equal here, so a NUL in one means both texts ended together. */
        if (ca == 0)
            return 0;
    }
    return 0;
}

int utilStrICmp(const char *a, const char *b)
{
    if (a == NULL || b == NULL)
        return utilStrCmp(a, b);
    return compareNoCase(a, b, -1);
}

int utilStrNICmp(const char *a, const char *b, int n)
{
    if (a == NULL || b == NULL)
        return utilStrCmp(a, b);
    /* A count of 0 or less compares nothing and reports equal. */
    return n <= 0 ? 0 : compareNoCase(a, b, n);
}

char *utilStrTok(char *text, const char *delimiters, char **cursor)
{
    if (delimiters == NULL || cursor == NULL)
        return NULL;
    char *p = text != NULL ? text : *cursor;
    if (p == NULL)
        return NULL;
    p += strspn(p, delimiters);
    /* Only delimiters were left; the cursor stays at the end, so further calls with null text keep
       returning null. */
    if (*p == '\0') {
        *cursor = p;
        return NULL;
    }
    char *token = p;
    p += strcspn(p, delimiters);
    /* The delimiter after the token is overwritten with NUL and stepped over; at the end of the
       text the cursor stays on the NUL. */
    if (*p != '\0')
        *p++ = '\0';
    *cursor = p;
    return token;
}

const char *utilCollapseSpaces(char *destination, const char *source, int size)
{
    if (destination == NULL || source == NULL)
        return NULL;
    /* size - 1 leaves room for the NUL; e.g. size 8 copies at most 7 characters. */
    size_t room = size < 1 ? strlen(source) : (size_t)size - 1;
    const char *p = source;
    size_t n = 0;
    while (isspace((unsigned char)*p))
        ++p;
    while (*p != '\0' && n < room) {
        /* A whole run of white space is consumed but takes only one character of room. */
        if (isspace((unsigned char)*p)) {
            while (isspace((unsigned char)*p))
                ++p;
            destination[n++] = ' ';
        } else {
            destination[n++] = *p++;
        }
    }
    /* A final blank, left by trailing white space or by running out of room just after a run, is
       dropped. */
    if (n > 0 && destination[n - 1] == ' ')
        --n;
    destination[n] = '\0';
    return p;
}

uint32_t utilChecksum(const void *bytes, int count)
{
    if (bytes == NULL || count < 0)
        return 0;
    const unsigned char *p = bytes;
    uint32_t sum = 0xA5A5A5A5u;
    for (int k = 0; k < count; ++k)
        sum += (uint32_t)p[k] + 1;
    return sum;
}

int utilMemFindByte(const void *bytes, int count, int value)
{
    if (bytes == NULL || count <= 0)
        return count;
    const unsigned char *hit = memchr(bytes, (unsigned char)value, (size_t)count);
    return hit != NULL ? (int)(hit - (const unsigned char *)bytes) : count;
}

int utilMemFindByteRev(const void *bytes, int count, int value)
{
    if (bytes == NULL)
        return count;
    const unsigned char *p = bytes;
    for (int k = count - 1; k >= 0; --k)
        if (p[k] == (unsigned char)value)
            return k;
    return count;
}

int utilMemDiffers(const void *a, int count, const void *b)
{
    if (count <= 0)
        return 0;
    /* With bytes to compare, one null pointer counts as different from real memory, and two nulls
       count as equal. */
    if (a == NULL || b == NULL)
        return a != b;
    return memcmp(a, b, (size_t)count) != 0;
}

int utilMemEquals(const void *a, int count, const void *b) { return !utilMemDiffers(a, count, b); }

void utilMemZero(void *bytes, int count)
{
    if (bytes != NULL && count > 0)
        memset(bytes, 0, (size_t)count);
}
