/* Growable byte string: comparisons and searches. */
#include "clientlib/SafeStr.h"
#include "clientlib/utilAscii.h"

#include <string.h>

int SafeStr_cmp(const SafeStr *s, const char *text)
{
    /* A null string sorts before a non-null text and two nulls are equal, so null s gives -1 (or 0
       when text is null too), and a null text with a non-null s gives 1. */
    if (s == NULL || text == NULL)
        return s == NULL ? (text == NULL ? 0 : -1) : 1;
    for (int k = 0;; ++k) {
        /* The length is checked before any byte is read because the content has no terminating
           NUL. Content "ab" (length 2) against "abc" reaches k = 2, sees 'c' and returns -1. */
        if (k == s->length)
            return text[k] == '\0' ? 0 : -1;
        int a = utilSignedByte(s->data[k]);
        int b = utilSignedByte(text[k]);
        if (a != b)
            return a > b ? 1 : -1;
        /* Both bytes are NUL here. Content "a\0" (length 2) against "a" stops at k = 1, the last
           byte, and gives 0. Content "a\0b" (length 3) gives 1. */
        if (a == 0)
            return k == s->length - 1 ? 0 : 1;
    }
}

int SafeStr_ncmp(const SafeStr *s, const char *text, int n)
{
    if (s == NULL || text == NULL || n < 0)
        return s == NULL ? (text == NULL ? 0 : -1) : 1;
    for (int k = 0; k < n; ++k) {
        /* A position past the content reads as 0, so a short content compares like a C string.
           Content "ab" against "abc" with n = 3 gives 0 against 'c' at k = 2, so the result is -1. */
        int a = k < s->length ? utilSignedByte(s->data[k]) : 0;
        int b = utilSignedByte(text[k]);
        if (a != b)
            return a > b ? 1 : -1;
        /* Both sides hold a NUL here, so the scan stops before it reads past the end of text. */
        if (a == 0)
            return 0;
    }
    return 0;
}

/* 1 when the content's first n bytes equal text's, compared as folded or exact bytes. */
static int prefixMatches(const SafeStr *s, const char *text, size_t n, int foldCase)
{
    /* Content shorter than the prefix cannot match, and this check keeps the loop inside the
       content's bytes. */
    if ((size_t)s->length < n)
        return 0;
    for (size_t k = 0; k < n; ++k) {
        int a = (unsigned char)s->data[k];
        int b = (unsigned char)text[k];
        if (foldCase ? utilAsciiUpper(a) != utilAsciiUpper(b) : a != b)
            return 0;
    }
    return 1;
}

int SafeStr_equalsNoCase(const SafeStr *s, const char *text)
{
    if (s == NULL || text == NULL)
        return 0;
    size_t n = strlen(text);
    /* Equal lengths plus a full-length prefix match mean the whole content matches. */
    return (size_t)s->length == n && prefixMatches(s, text, n, 1);
}

int SafeStr_startsWith(const SafeStr *s, const char *text)
{
    /* An empty text gives n = 0, so any non-null content starts with it. */
    return s != NULL && text != NULL && prefixMatches(s, text, strlen(text), 0);
}

int SafeStr_startsWithNoCase(const SafeStr *s, const char *text)
{
    return s != NULL && text != NULL && prefixMatches(s, text, strlen(text), 1);
}

int SafeStr_findCharFrom(const SafeStr *s, int byte, int start)
{
    /* A start at or past the length skips the loop and gives -1, just as a negative start does. */
    if (s == NULL || start < 0)
        return -1;
    for (int k = start; k < s->length; ++k)
        if (s->data[k] == (char)byte)
            return k;
    return -1;
}

int SafeStr_findChar(const SafeStr *s, int byte) { return SafeStr_findCharFrom(s, byte, 0); }

int SafeStr_findCharRev(const SafeStr *s, int byte)
{
    if (s == NULL)
        return -1;
    /* Empty content starts at k = -1, so the loop never runs. */
    for (int k = s->length - 1; k >= 0; --k)
        if (s->data[k] == (char)byte)
            return k;
    return -1;
}
