/* Byte helpers shared by the library's comparisons (private to the library). */
#pragma once

/* Letters a to z only, so results do not depend on the locale. */
static inline int utilAsciiUpper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

/* Texts compare as signed bytes. */
static inline int utilSignedByte(char c) { return (signed char)c; }
