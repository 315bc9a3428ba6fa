/*
 * Growable byte string. The content is exactly `length` bytes and carries no terminating
 * NUL unless one was appended. No locking: one thread at a time.
 *
 * Growth: when room for `need` bytes is missing, a block of need + need / 8 + 64 bytes
 * replaces the old one. A failed growth leaves content and capacity as they were and the
 * operation returns -1.
 */
#pragma once

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SafeStr {
    char *data;
    int32_t length;
    int32_t capacity;
} SafeStr;

/* Content from text (without its NUL; null for none). Capacity 0 means the text's length
 * + 64. Null for a negative capacity or no memory. */
SafeStr *SafeStr_new(const char *text, int capacity);
void SafeStr_free(SafeStr *s);
/* Copy with the same capacity. */
SafeStr *SafeStr_clone(const SafeStr *s);

/*
 * Appends a NUL, hands the data block to the caller (free it with free()), stores the
 * length without the NUL in *length when length is not null, and frees the record.
 * -1, with s untouched and still the caller's, when the NUL cannot be appended.
 */
int SafeStr_detach(SafeStr *s, char **data, int *length);

/* Replaces the content with a C string; null text empties it. */
int SafeStr_assign(SafeStr *s, const char *text);
int SafeStr_assignSafeStr(SafeStr *s, const SafeStr *other);

/*
 * 0 equal, 1 when the content sorts after text, -1 before (signed bytes). Where both reach
 * a NUL, the content's NUL ends the comparison: 0 when it is the content's last byte,
 * else 1. Content exhausted first: 0 when the text ends too, else -1.
 */
int SafeStr_cmp(const SafeStr *s, const char *text);
/* strncmp-like comparison of at most n bytes; the content's end counts as a NUL. */
int SafeStr_ncmp(const SafeStr *s, const char *text, int n);
/* 1 when the content equals text ignoring the case of a to z, else 0. */
int SafeStr_equalsNoCase(const SafeStr *s, const char *text);
/* 1 when the content begins with text (an equal text counts), else 0. */
int SafeStr_startsWith(const SafeStr *s, const char *text);
int SafeStr_startsWithNoCase(const SafeStr *s, const char *text);

/* Index of the first, last, or first-at-or-after-start occurrence of byte, or -1. */
int SafeStr_findChar(const SafeStr *s, int byte);
int SafeStr_findCharRev(const SafeStr *s, int byte);
int SafeStr_findCharFrom(const SafeStr *s, int byte, int start);

/* Sets the length to n when n is smaller; never grows. */
int SafeStr_truncate(SafeStr *s, int n);
/* Removes the leading run of byte. */
int SafeStr_stripLeading(SafeStr *s, int byte);
/* Removes the first n bytes (all of them when n >= length). */
int SafeStr_dropFront(SafeStr *s, int n);
/* Overwrites one byte of the content; -1 when index is outside it. */
int SafeStr_setChar(SafeStr *s, int index, int byte);

int SafeStr_append(SafeStr *s, const char *text);
int SafeStr_appendInt(SafeStr *s, int value);
int SafeStr_appendULong(SafeStr *s, unsigned long value);
/* Appends n bytes; bytes may point into s itself. -1 for null bytes or n < 0. */
int SafeStr_appendBytes(SafeStr *s, const void *bytes, int n);
int SafeStr_appendSafeStr(SafeStr *s, const SafeStr *other);
/* Appends one byte, a NUL too. */
int SafeStr_appendChar(SafeStr *s, int byte);
/* Makes the capacity at least need by the growth rule. */
int SafeStr_reserve(SafeStr *s, int need);

/* The same as SafeStr_appendBytes and SafeStr_appendChar, but without a call while the
 * capacity has room: for a caller that appends byte by byte or in short runs in a tight loop. */
static inline int SafeStr_appendBytesInline(SafeStr *s, const void *bytes, int n)
{
    if (s == NULL || bytes == NULL || n < 0 || s->capacity - s->length < n)
        return SafeStr_appendBytes(s, bytes, n);
    memmove(s->data + s->length, bytes, (size_t)n);
    s->length += n;
    return 0;
}

static inline int SafeStr_appendCharInline(SafeStr *s, int byte)
{
    if (s == NULL || s->length == s->capacity)
        return SafeStr_appendChar(s, byte);
    s->data[s->length++] = (char)byte;
    return 0;
}

#ifdef __cplusplus
}
#endif
