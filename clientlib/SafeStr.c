/* Growable byte string: construction, growth and appends. */
#include "clientlib/SafeStr.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Capacity of a string made without text and without a requested capacity. */
enum { SAFESTR_SPARE = 64 };

/* Returns 0 without change when the capacity already covers `need`. Otherwise it grows to need +
   need/8 + 64 bytes; for example, need 100 gives 100 + 12 + 64 = 176. It copies the first `length`
   bytes into the new block and frees the old one. On any failure it returns -1 and leaves `s` as
   it was. */
int SafeStr_reserve(SafeStr *s, int need)
{
    if (s == NULL || need < 0)
        return -1;
    if (need <= s->capacity)
        return 0;
    /* The sum is made in 64 bits so that it cannot overflow before it is checked against the
       32-bit limit. */
    int64_t grown = (int64_t)need + need / 8 + SAFESTR_SPARE;
    if (grown > INT32_MAX)
        return -1;
    char *block = malloc((size_t)grown);
    if (block == NULL)
        return -1;
    if (s->length > 0)
        memcpy(block, s->data, (size_t)s->length);
    free(s->data);
    s->data = block;
    s->capacity = (int32_t)grown;
    return 0;
}

/* Room for `extra` more bytes; -1 when the length would pass the 32-bit limit. */
static int reserveExtra(SafeStr *s, int64_t extra)
{
    int64_t need = (int64_t)s->length + extra;
    if (need > INT32_MAX)
        return -1;
    return SafeStr_reserve(s, (int)need);
}

/* A capacity of 0 means the text's length plus 64, and a capacity below the text's length is
   raised to it. For example, "abc" with 0 gives 67, and "abc" with 2 gives 3. Null text makes an
   empty string. */
SafeStr *SafeStr_new(const char *text, int capacity)
{
    if (capacity < 0)
        return NULL;
    size_t textLength = text != NULL ? strlen(text) : 0;
    /* Keeps textLength + SAFESTR_SPARE within an int when the default capacity is worked out. */
    if (textLength > (size_t)INT32_MAX - SAFESTR_SPARE)
        return NULL;
    if (capacity == 0)
        capacity = (int)textLength + SAFESTR_SPARE;
    if ((size_t)capacity < textLength)
        capacity = (int)textLength;
    SafeStr *s = calloc(1, sizeof *s);
    if (s == NULL)
        return NULL;
    s->data = malloc((size_t)capacity);
    if (s->data == NULL) {
        free(s);
        return NULL;
    }
    s->capacity = capacity;
    if (textLength > 0)
        /* Counted, not terminated: every reader goes by s->length. */
        memcpy(s->data, text, textLength); /* NOLINT(bugprone-not-null-terminated-result) */
    s->length = (int32_t)textLength;
    return s;
}

void SafeStr_free(SafeStr *s)
{
    if (s == NULL)
        return;
    free(s->data);
    free(s);
}

SafeStr *SafeStr_clone(const SafeStr *s)
{
    if (s == NULL)
        return NULL;
    /* The copy takes the source's capacity rather than its length, and takes 64 when the source
       has none. */
    SafeStr *copy = SafeStr_new(NULL, s->capacity > 0 ? s->capacity : SAFESTR_SPARE);
    if (copy == NULL)
        return NULL;
    if (s->length > 0)
        memcpy(copy->data, s->data, (size_t)s->length);
    copy->length = s->length;
    return copy;
}

/* Appends a terminating zero byte and hands the data block to the caller, who then owns it. Only
   the struct is freed. The reported length leaves out the terminator. On failure `s` is not freed. */
int SafeStr_detach(SafeStr *s, char **data, int *length)
{
    if (s == NULL || data == NULL || SafeStr_appendChar(s, '\0') != 0)
        return -1;
    *data = s->data;
    if (length != NULL)
        *length = s->length - 1;
    free(s);
    return 0;
}

int SafeStr_appendBytes(SafeStr *s, const void *bytes, int n)
{
    if (s == NULL || bytes == NULL || n < 0)
        return -1;
    /* Bytes taken from s itself must be found again in the grown block. */
    const char *source = bytes;
    int inside = s->data != NULL && source >= s->data && source < s->data + s->capacity;
    ptrdiff_t offset = inside ? source - s->data : 0;
    if (reserveExtra(s, n) != 0)
        return -1;
    if (inside)
        source = s->data + offset;
    /* memmove is used because the source may lie inside this string's own block. */
    if (n > 0)
        memmove(s->data + s->length, source, (size_t)n);
    s->length += n;
    return 0;
}

int SafeStr_append(SafeStr *s, const char *text)
{
    if (text == NULL)
        return -1;
    size_t n = strlen(text);
    if (n > (size_t)INT32_MAX)
        return -1;
    return SafeStr_appendBytes(s, text, (int)n);
}

int SafeStr_appendSafeStr(SafeStr *s, const SafeStr *other)
{
    if (other == NULL)
        return -1;
    /* A string without a block is read through an empty literal, so that appendBytes does not see
       a null pointer. */
    return SafeStr_appendBytes(s, other->data != NULL ? other->data : "", other->length);
}

int SafeStr_appendChar(SafeStr *s, int byte)
{
    char c = (char)byte;
    return SafeStr_appendBytes(s, &c, 1);
}

int SafeStr_appendInt(SafeStr *s, int value)
{
    /* 16 bytes hold a 32-bit int in decimal: "-2147483648" is 11 characters plus the terminator. */
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return SafeStr_append(s, text);
}

int SafeStr_appendULong(SafeStr *s, unsigned long value)
{
    /* 32 bytes hold the 20 digits of a 64-bit unsigned long plus the terminator. */
    char text[32];
    snprintf(text, sizeof text, "%lu", value);
    return SafeStr_append(s, text);
}

int SafeStr_assign(SafeStr *s, const char *text)
{
    if (s == NULL)
        return -1;
    /* Null text empties the string but keeps its block and capacity. */
    if (text == NULL) {
        s->length = 0;
        return 0;
    }
    size_t n = strlen(text);
    if (n > (size_t)INT32_MAX || SafeStr_reserve(s, (int)n) != 0)
        return -1;
    memmove(s->data, text, n);
    s->length = (int32_t)n;
    return 0;
}

int SafeStr_assignSafeStr(SafeStr *s, const SafeStr *other)
{
    if (s == NULL || other == NULL)
        return -1;
    /* Assigning a string to itself changes nothing. */
    if (s == other)
        return 0;
    if (SafeStr_reserve(s, other->length) != 0)
        return -1;
    if (other->length > 0)
        memcpy(s->data, other->data, (size_t)other->length);
    s->length = other->length;
    return 0;
}

/* Only ever shortens the string. An `n` at or above the length leaves it as it is, and the
   capacity never shrinks. */
int SafeStr_truncate(SafeStr *s, int n)
{
    if (s == NULL || n < 0)
        return -1;
    if (n < s->length)
        s->length = n;
    return 0;
}

int SafeStr_dropFront(SafeStr *s, int n)
{
    if (s == NULL || n < 0)
        return -1;
    /* Dropping at least the whole length empties the string. Otherwise the rest is moved down; for
       example, "abcdef" with 2 gives "cdef". */
    if (n >= s->length) {
        s->length = 0;
        return 0;
    }
    memmove(s->data, s->data + n, (size_t)(s->length - n));
    s->length -= n;
    return 0;
}

int SafeStr_stripLeading(SafeStr *s, int byte)
{
    if (s == NULL)
        return -1;
    /* Counts the run of `byte` at the front. For example, "007" with '0' drops 2 and leaves "7",
       and a string made only of that byte becomes empty. */
    int run = 0;
    while (run < s->length && s->data[run] == (char)byte)
        ++run;
    return SafeStr_dropFront(s, run);
}

int SafeStr_setChar(SafeStr *s, int index, int byte)
{
    /* Only bytes inside the current length can be set; this never extends the string. */
    if (s == NULL || index < 0 || index >= s->length)
        return -1;
    s->data[index] = (char)byte;
    return 0;
}
