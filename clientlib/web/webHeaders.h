/*
 * The HTTP header names the client knows, and header sets with one slot per known name.
 *
 * The name table is constant and sorted without regard to letter case; that order is also
 * the order in which a set renders its headers. A set belongs to one thread at a time.
 */
#pragma once

#include "clientlib/SafeStr.h"
#include "clientlib/StrArray.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A set: item i holds the value of the i-th known name, or null. */
typedef StrArray WebHeaderSet;

/* Number of known names. */
int webHeaderCount(void);
/* The i-th known name in table order, or null. */
const char *webHeaderName(int i);
/* The slot of a name, letter case ignored; -1 when it is not a known name. */
int webHeaderIndex(const char *name);

/* An empty set (every slot null); null without memory. */
WebHeaderSet *webHeaderSetNew(void);
/* Frees a set; accepts null. */
void webHeaderSetFree(WebHeaderSet *set);
/* join 0: the value replaces the slot's; join 1: appended after ", " when the slot holds a
 * value. 1 when stored, 0 for an unknown name or no memory. */
int webHeaderSetAdd(WebHeaderSet *set, const char *name, const char *value, int join);
/* Stores the value only when the slot is empty; 1 when stored. */
int webHeaderSetPut(WebHeaderSet *set, const char *name, const char *value);
/* Heap copy of the slot's value (free with free()), or null. */
char *webHeaderSetGet(const WebHeaderSet *set, const char *name);
/* "Name: value\r\n" for every filled slot in table order, then a NUL; null when no slot is
 * filled or memory runs out. */
SafeStr *webHeaderSetRender(const WebHeaderSet *set);

#ifdef __cplusplus
}
#endif
