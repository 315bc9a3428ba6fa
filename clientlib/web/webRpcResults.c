/* The reply text read into new result values, and their release. */
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/webRpcInternal.h"

static const DovDescriptor *resultDov(const RpcItem *item)
{
    if (item->dovName == NULL) {
        rpcLogError("Must supply a DOV name for %s parameter.\n", item->name);
        return NULL;
    }
    const DovDescriptor *dov = findDovDescriptor(item->dovName);
    if (dov == NULL)
        rpcLogError("Can't find DOV descriptor for DOV %s\n", item->dovName);
    return dov;
}

/* The objects of an array value, each "{\n" ... "}\n": how many, or -1 (logged). */
static int countObjects(const char *text, int length)
{
    /* Each pass counts one object and moves pos past its "}\n". Trace "{\n}\n{\nx:1\n}\n": this
       gives 2. An empty text gives 0. */
    int count = 0;
    for (int pos = 0; pos < length; ++count) {
        /* The next object must start directly after the previous "}\n", so any text between
           objects fails here. */
        if (pos + 1 >= length || text[pos] != '{' || text[pos + 1] != '\n') {
            rpcLogError("Object beginning specifier missing.\n");
            return -1;
        }
        /* The object ends at the first "}\n" after its opening "{\n". */
        const int end = rpcFindPair(text, length, pos + 2, '}', '\n');
        if (end < 0) {
            rpcLogError("Object ending specifier missing.\n");
            return -1;
        }
        pos = end + 2;
    }
    return count;
}

static RpcArray *readDovArray(const DovDescriptor *dov, const char *text, int length)
{
    const int count = countObjects(text, length);
    if (count < 0)
        return NULL;
    RpcArray *array = calloc(1, sizeof *array);
    /* One extra slot keeps the allocation non-zero, so a count of 0 still returns a non-null empty
       array. */
    void **objects = calloc((size_t)count + 1, sizeof *objects);
    if (array == NULL || objects == NULL) {
        free(array);
        free(objects);
        return NULL;
    }
    *array = (RpcArray){objects, 0};
    for (int pos = 0; array->count < count; ++array->count) {
        /* countObjects has already checked the form, so end is always found. The text passed
           excludes both the "{\n" and the "}\n". */
        const int end = rpcFindPair(text, length, pos + 2, '}', '\n');
        if ((objects[array->count] = rpcReadDovObject(dov, text + pos + 2, end - pos - 2)) == NULL)
            break;
        pos = end + 2;
    }
    /* count stops at the first object that fails, and only the objects before it are freed. */
    if (array->count != count) {
        for (int i = 0; i < array->count; ++i)
            rpcFreeDovObject(dov, objects[i]);
        free(objects);
        free(array);
        return NULL;
    }
    return array;
}

static RpcArray *readByteResult(const char *value, int length)
{
    RpcArray *array = calloc(1, sizeof *array);
    /* The +1 keeps the allocation non-zero for an empty value. An odd trailing character is
       dropped, so "ABC" gives 1 byte. */
    uint8_t *bytes = malloc((size_t)length / 2 + 1);
    if (array == NULL || bytes == NULL) {
        free(array);
        free(bytes);
        return NULL;
    }
    for (int i = 0; i < length / 2; ++i)
        bytes[i] = rpcHexPair(value[2 * i], value[2 * i + 1]);
    *array = (RpcArray){bytes, length / 2};
    return array;
}

static void *newInt32(int32_t value)
{
    int32_t *place = malloc(sizeof *place);
    if (place != NULL)
        *place = value;
    return place;
}

static void *newUInt32(uint32_t value)
{
    uint32_t *place = malloc(sizeof *place);
    if (place != NULL)
        *place = value;
    return place;
}

/* The result of one unescaped value; -1 (logged) when it cannot be made, 1 for an item type
 * this layer does not know (the pair is skipped). */
static int convertResult(const RpcItem *item, const char *value, int length, void **result)
{
    const DovDescriptor *dov;
    switch (item->type) {
    case RPC_INT32:
        *result = newInt32(rpcReadLong32(value));
        break;
    case RPC_UINT32:
        *result = newUInt32(rpcReadULong32(value, 0));
        break;
    case RPC_STRING:
    case RPC_STRING_ALT:
        *result = utilStrDup(value);
        break;
    case RPC_BYTE_ARRAY:
        *result = readByteResult(value, length);
        break;
    case RPC_DOV_OBJECT:
        if ((dov = resultDov(item)) == NULL)
            return -1;
        *result = rpcReadDovObject(dov, value, length);
        break;
    case RPC_DOV_ARRAY:
        if ((dov = resultDov(item)) == NULL)
            return -1;
        *result = readDovArray(dov, value, length);
        break;
    default:
        rpcLogDebug("WEB RPC: Unknown type %d.\n", (int)item->type);
        /* Returning 1 leaves *result null, and readResultPair counts it as success, so a pair of
           unknown type is skipped. */
        return 1;
    }
    /* A null from any of the makers, meaning no memory or a failed read, becomes -1. */
    return *result != NULL ? 0 : -1;
}

static void freeResult(const RpcItem *item, void *value)
{
    if (value == NULL)
        return;
    RpcArray *array = value;
    switch (item->type) {
    case RPC_DOV_OBJECT:
        /* The object is freed through the descriptor found by name, so dovName must still be
           registered for its strings and arrays to be freed. */
        destroyDovBinaryObject(item->dovName, value);
        return;
    case RPC_DOV_ARRAY:
        /* Each object is freed the same way, then the pointer block, then the RpcArray itself. */
        for (int i = 0; i < array->count; ++i)
            destroyDovBinaryObject(item->dovName, ((void **)array->items)[i]);
        free(array->items);
        free(array);
        return;
    case RPC_BYTE_ARRAY:
        free(array->items);
        free(array);
        return;
    case RPC_INT32:
    case RPC_UINT32:
    case RPC_STRING:
    case RPC_STRING_ALT:
        free(value);
        return;
    default:
        rpcLogDebug("WEB RPC: Unknown type %d.\n", (int)item->type);
        return;
    }
}

void WEB_rpcFreeResults(const RpcItem *items, int count, void **results)
{
    if (results == NULL)
        return;
    /* Only the first count slots are visited, so items and count must be the ones used to fill
       results. */
    for (int i = 0; i < count; ++i)
        freeResult(&items[i], results[i]);
    free(results);
}

static int findResultItem(const RpcItem *items, int count, RpcSpan key)
{
    for (int i = 0; i < count; ++i) {
        /* The match is exact and case-sensitive. Lengths are compared first, so memcmp never reads
           past the item's name. */
        if ((int)strlen(items[i].name) == key.length && memcmp(items[i].name, key.data, (size_t)key.length) == 0)
            return i;
    }
    return -1;
}

/* Reads one top-level pair into its result; 0, or -1 (logged). */
static int readResultPair(const char *text, int length, int *pos, const RpcItem *items, int count, void **results)
{
    RpcPair pair;
    if (rpcReadPair(text, length, pos, &pair) != 0)
        return -1;
    const int index = findResultItem(items, count, pair.key);
    /* A key that matches no item fails the whole reply. */
    if (index < 0) {
        rpcLogError("Could not find %.*s parameter.\n", pair.key.length, pair.key.data);
        return -1;
    }
    /* A key given twice counts with its last value. */
    freeResult(&items[index], results[index]);
    /* The slot is cleared at once, so a failure below leaves no freed pointer for the final
       clean-up to free a second time. */
    results[index] = NULL;
    if (pair.isNull)
        return 0;
    int valueLength;
    /* The value is unescaped before conversion, turning \n and \" back into LF and '"'.
       valueLength is the unescaped length. */
    char *value = unescapeValue(pair.value.data, pair.value.length, &valueLength);
    if (value == NULL)
        return -1;
    const int converted = convertResult(&items[index], value, valueLength, &results[index]);
    free(value);
    /* A result of 1 (unknown type) counts as success. */
    return converted < 0 ? -1 : 0;
}

int rpcDeserializeResults(const char *text, int length, const RpcItem *items, int count, void ***results)
{
    *results = NULL;
    /* The shortest accepted reply is "{\n}\n" (4 chars), so a length of 3 or less fails. */
    if (text == NULL || length <= 3 || text[0] != '{' || text[1] != '\n') {
        rpcLogError("Object beginning specifier missing.\n");
        return -1;
    }
    /* calloc makes the slots of items that never appear in the reply stay null. */
    void **values = calloc((size_t)count + 1, sizeof *values);
    if (values == NULL)
        return -1;
    int pos = 2;
    int result = 0;
    /* Pairs are read until a line starts with '}'. Each rpcReadPair call leaves pos at the start
       of the next line. */
    while (result == 0 && pos < length && text[pos] != '}')
        result = readResultPair(text, length, &pos, items, count, values);
    /* After the loop pos must sit at "}\n". Any text after it is not read. */
    if (result == 0 && (pos + 1 >= length || text[pos] != '}' || text[pos + 1] != '\n')) {
        rpcLogError("Object ending specifier missing.\n");
        result = -1;
    }
    if (result != 0) {
        /* This frees the values read so far and the block itself; *results stays null. */
        WEB_rpcFreeResults(items, count, values);
        return -1;
    }
    *results = values;
    return 0;
}
