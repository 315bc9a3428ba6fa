/*
 * Growable array of heap C strings; the array owns its strings and an item may be null.
 * Before an item is added, an array with at most one free slot grows by 32 entries, so it
 * always keeps a free slot. No locking: one thread at a time.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct StrArray {
    char **items;
    int32_t count;
    int32_t capacity;
} StrArray;

/* n copies of strings (all null when strings is null), capacity n + 32. Null for n < 0 or
 * when a copy fails (nothing is left allocated then). */
StrArray *StrArray_new(const char *const *strings, int n);
/* The tokens of text (split with utilStrTok on a copy), capacity spare + 32. */
StrArray *StrArray_split(const char *text, const char *delimiters, int spare);
StrArray *StrArray_clone(const StrArray *array);
/* Frees every item, the items array and the record; accepts null. */
void StrArray_free(StrArray *array);

/* Item i, or null for a bad index. */
const char *StrArray_get(const StrArray *array, int i);
/* Replaces item i (0 <= i < count) by a copy of text, or by null for null text. */
int StrArray_set(StrArray *array, const char *text, int i);
/* Item i becomes item i followed by text. */
int StrArray_appendTo(StrArray *array, const char *text, int i);
/* Adds a copy of text (null for null text) at the end. */
int StrArray_push(StrArray *array, const char *text);
/* Inserts a copy of text before item i (0 <= i <= count). */
int StrArray_insertAt(StrArray *array, const char *text, int i);
/* Frees item i and closes the gap. */
int StrArray_removeAt(StrArray *array, int i);
/* Reverses the item order in place. */
int StrArray_reverse(StrArray *array);

#ifdef __cplusplus
}
#endif
