/*
 * String, memory and host-name helpers of the C utility library.
 *
 * None of these keeps state between calls, so any thread may call them. Counts are signed;
 * a negative count or a missing required argument is refused without any other effect.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Heap copy of text (free with free()); null for null text or no memory. */
char *utilStrDup(const char *text);
/* Zero-filled heap copy of at most n characters (n = 0: the whole text); null for null text,
 * a negative n or an empty copy. */
char *utilStrNDup(const char *text, int n);

/* 0 equal, 1 when a sorts after b, -1 before; bytes compare signed; null sorts before any
 * text and two nulls are equal. */
int utilStrCmp(const char *a, const char *b);
/* The same with the letters a to z folded to upper case; both texts must be non-null. */
int utilStrICmp(const char *a, const char *b);
/* utilStrICmp over at most n characters. */
int utilStrNICmp(const char *a, const char *b, int n);

/*
 * Re-entrant tokenizer. A non-null text starts a new walk, a null text continues at *cursor.
 * Leading delimiters are skipped; the token is NUL-terminated in place and *cursor points
 * after its delimiter. When no token is left, *cursor points at the end and the result is
 * null.
 */
char *utilStrTok(char *text, const char *delimiters, char **cursor);

/*
 * Copies at most size - 1 characters of source (size < 1: the whole source) into
 * destination with leading white space dropped, each run of white space made one blank and
 * a final blank removed. Returns where the copy stopped in source; null for null arguments.
 */
const char *utilCollapseSpaces(char *destination, const char *source, int size);

/* 0xA5A5A5A5 plus the sum of (byte + 1); 0 for null bytes or a negative count. */
uint32_t utilChecksum(const void *bytes, int count);

/* Index of the first (or last) byte equal to value, or count when there is none. */
int utilMemFindByte(const void *bytes, int count, int value);
int utilMemFindByteRev(const void *bytes, int count, int value);
/* 1 when the count bytes of a and b differ (utilMemEquals: are equal), else 0. */
int utilMemDiffers(const void *a, int count, const void *b);
int utilMemEquals(const void *a, int count, const void *b);
/* Zero-fills count bytes. */
void utilMemZero(void *bytes, int count);

/*
 * The first IPv4 address of hostName, in network byte order, read as a dotted-decimal
 * address or looked up as a host name. Thread-safe. -1 when the name gives no address.
 */
int utilResolveHost(const char *hostName, uint32_t *address);

#ifdef __cplusplus
}
#endif
