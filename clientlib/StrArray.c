/* Growable array of owned C strings. */
#include "clientlib/StrArray.h"
#include "clientlib/utilStr.h"

#include <stdlib.h>
#include <string.h>

/* Used both as the extra room a new array gets and as the step of each growth. */
enum { STRARRAY_GROWTH = 32 };

static StrArray *newEmpty(int capacity)
{
    /* The upper bound keeps capacity + 32 from overflowing 32 bits. */
    if (capacity < 0 || capacity > INT32_MAX - STRARRAY_GROWTH)
        return NULL;
    StrArray *array = calloc(1, sizeof *array);
    if (array == NULL)
        return NULL;
    array->capacity = capacity + STRARRAY_GROWTH;
    /* calloc leaves every slot null, so the slots past count hold no pointers. */
    array->items = calloc((size_t)array->capacity, sizeof *array->items);
    if (array->items == NULL) {
        free(array);
        return NULL;
    }
    return array;
}

/* A copy of text, or null for null text; -1 only when a non-null text cannot be copied. */
static int copyText(const char *text, char **copy)
{
    *copy = utilStrDup(text);
    /* A null copy of a null text counts as success, and only a failed copy of real text is an
       error. */
    return (text != NULL && *copy == NULL) ? -1 : 0;
}

/* Keeps at least one free slot after the item about to be added. */
static int growForOneMore(StrArray *array)
{
    /* The array grows while at most one slot is free. With capacity 33 and count 32 it grows to 65
       before the insert. */
    if (array->count + 1 < array->capacity)
        return 0;
    if (array->capacity > INT32_MAX - STRARRAY_GROWTH)
        return -1;
    int capacity = array->capacity + STRARRAY_GROWTH;
    char **items = calloc((size_t)capacity, sizeof *items);
    if (items == NULL)
        return -1;
    /* Only count pointers move over, and the rest of the new block stays null. */
    if (array->count > 0)
        memcpy(items, array->items, (size_t)array->count * sizeof *items);
    /* Only the old pointer block is freed here, because the strings now belong to the new block. */
    free(array->items);
    array->items = items;
    array->capacity = capacity;
    return 0;
}

StrArray *StrArray_new(const char *const *strings, int n)
{
    StrArray *array = newEmpty(n);
    /* With null strings the n slots stay null but still count as items. */
    if (array == NULL || strings == NULL) {
        if (array != NULL)
            array->count = n;
        return array;
    }
    for (int k = 0; k < n; ++k) {
        if (copyText(strings[k], &array->items[k]) != 0) {
            StrArray_free(array);
            return NULL;
        }
        /* Count follows each successful copy, so StrArray_free on failure frees exactly the copies
           made so far. */
        array->count = k + 1;
    }
    return array;
}

StrArray *StrArray_split(const char *text, const char *delimiters, int spare)
{
    if (text == NULL || delimiters == NULL)
        return NULL;
    StrArray *array = newEmpty(spare);
    char *copy = utilStrDup(text);
    if (array == NULL || copy == NULL) {
        StrArray_free(array);
        free(copy);
        return NULL;
    }
    char *cursor = NULL;
    for (char *token = utilStrTok(copy, delimiters, &cursor); token != NULL;
         token = utilStrTok(NULL, delimiters, &cursor)) {
        /* Push stores its own copy of each token, so the tokenized copy can be freed afterwards.
           On a failed push the partial array is dropped and null is returned. */
        if (StrArray_push(array, token) != 0) {
            StrArray_free(array);
            array = NULL;
            break;
        }
    }
    free(copy);
    return array;
}

StrArray *StrArray_clone(const StrArray *array)
{
    if (array == NULL)
        return NULL;
    /* The clone's capacity is count + 32 whatever the source's capacity was, and null items stay
       null. */
    return StrArray_new((const char *const *)array->items, array->count);
}

void StrArray_free(StrArray *array)
{
    if (array == NULL)
        return;
    /* Only slots below count are owned. */
    for (int k = 0; k < array->count; ++k)
        free(array->items[k]);
    free(array->items);
    free(array);
}

static int validIndex(const StrArray *array, int i) { return array != NULL && i >= 0 && i < array->count; }

const char *StrArray_get(const StrArray *array, int i) { return validIndex(array, i) ? array->items[i] : NULL; }

int StrArray_set(StrArray *array, const char *text, int i)
{
    char *copy;
    /* The copy is made before the old item is freed, so a failure leaves item i as it was. */
    if (!validIndex(array, i) || copyText(text, &copy) != 0)
        return -1;
    free(array->items[i]);
    array->items[i] = copy;
    return 0;
}

int StrArray_appendTo(StrArray *array, const char *text, int i)
{
    if (!validIndex(array, i) || text == NULL)
        return -1;
    char *item = array->items[i];
    /* Appending to a null item works like set. */
    if (item == NULL)
        return StrArray_set(array, text, i);
    size_t have = strlen(item), add = strlen(text);
    /* If realloc fails the old item is still valid and still owned by the array. */
    char *joined = realloc(item, have + add + 1);
    if (joined == NULL)
        return -1;
    /* add + 1 copies text's NUL as well. */
    memcpy(joined + have, text, add + 1);
    array->items[i] = joined;
    return 0;
}

int StrArray_insertAt(StrArray *array, const char *text, int i)
{
    char *copy;
    /* i may equal count, which adds at the end. The copy comes first and is freed if growth fails. */
    if (array == NULL || i < 0 || i > array->count || copyText(text, &copy) != 0)
        return -1;
    if (growForOneMore(array) != 0) {
        free(copy);
        return -1;
    }
    /* Shifts count - i pointers up one place into the slot kept free by growForOneMore. With count
       3 and i 1, items 1 and 2 move to 2 and 3. */
    memmove(array->items + i + 1, array->items + i, (size_t)(array->count - i) * sizeof *array->items);
    array->items[i] = copy;
    ++array->count;
    return 0;
}

int StrArray_push(StrArray *array, const char *text)
{
    if (array == NULL)
        return -1;
    return StrArray_insertAt(array, text, array->count);
}

int StrArray_removeAt(StrArray *array, int i)
{
    if (!validIndex(array, i))
        return -1;
    free(array->items[i]);
    /* Moves count - i - 1 pointers down over the freed slot. */
    memmove(array->items + i, array->items + i + 1, (size_t)(array->count - i - 1) * sizeof *array->items);
    --array->count;
    /* The last slot still held a duplicate pointer. Clearing it keeps the slots past count null. */
    array->items[array->count] = NULL;
    return 0;
}

int StrArray_reverse(StrArray *array)
{
    if (array == NULL)
        return -1;
    /* An odd middle item stays in place, and an empty or one-item array makes no swaps. */
    for (int low = 0, high = array->count - 1; low < high; ++low, --high) {
        char *swap = array->items[low];
        array->items[low] = array->items[high];
        array->items[high] = swap;
    }
    return 0;
}
