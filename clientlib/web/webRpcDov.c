/* DOV structures read from an object's pairs, and freed with everything they hold. */
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/webRpcInternal.h"

/* The bytes an element takes in its structure; 0 for a type this layer does not know. */
static size_t elemSize(int type)
{
    switch (type) {
    case DOV_INT32:
    case DOV_BOOL:
    case DOV_UINT32:
        return sizeof(int32_t);
    case DOV_BYTE:
        return sizeof(uint8_t);
    case DOV_STRING:
    case DOV_STRING_ALT:
        return sizeof(char *);
    case DOV_INT32_ARRAY:
    case DOV_STRING_ARRAY:
    case DOV_STRING_ARRAY_ALT:
    case DOV_BOOL_ARRAY:
    case DOV_UINT32_ARRAY:
    case DOV_BYTE_ARRAY:
        return sizeof(RpcArray);
    default:
        return 0;
    }
}

/* Numbers separated by commas: how many, or 0 (logged) for a text that begins or ends with a
 * comma. An empty text is an empty array. */
static int getNumElements(const char *value, int length)
{
    /* An empty value is an empty array and is not an error, so nothing is logged here. */
    if (length == 0)
        return 0;
    if (value[0] == ',' || value[length - 1] == ',') {
        rpcLogError("getNumElements: bad format in <%s>\n", value);
        return 0;
    }
    /* The count is commas plus one: "1,-2,3" has two commas and gives 3. A doubled comma, as in
       "1,,2", also counts 3 here, and readNumberArray then fails on the empty piece. */
    int count = 1;
    for (int i = 0; i < length; ++i)
        count += value[i] == ',';
    return count;
}

static int readNumberArray(const char *value, int length, int type, RpcArray *array)
{
    /* A count of 0 leaves *array untouched, so the caller's {NULL, 0} stays as an empty array with
       result 0, both for an empty text and for a badly formed one. */
    const int count = getNumElements(value, length);
    if (count == 0)
        return 0;
    int32_t *numbers = calloc((size_t)count, sizeof *numbers);
    if (numbers == NULL)
        return -1;
    const char *piece = value;
    for (int i = 0; i < count; ++i) {
        /* Each scan starts at piece and stops at the first character that is not part of a number,
           so the comma ends it. DOV_BOOL_ARRAY items are read as signed numbers, like
           DOV_INT32_ARRAY. */
        const int read =
            type == DOV_UINT32_ARRAY ? rpcScanUInt32(piece, (uint32_t *)&numbers[i]) : rpcScanInt32(piece, &numbers[i]);
        const char *comma = strchr(piece, ',');
        /* Any failed scan drops the whole block, and *array is set only after every item is read,
           so nothing partial is left. Trace "1,-2,3": piece moves to "-2,3" and then to "3". */
        if (read != 0 || (comma == NULL && i + 1 < count)) {
            free(numbers);
            return -1;
        }
        piece = comma != NULL ? comma + 1 : piece;
    }
    *array = (RpcArray){numbers, count};
    return 0;
}

/* Quoted strings separated by exactly '","': how many, or 0 (logged) when the text breaks that
 * form. An empty text is an empty array. */
static int getNumStrings(const char *value, int length)
{
    if (length == 0)
        return 0;
    if (value[0] != '"') {
        rpcLogError("getNumStrings: No \" at beginning of <%s>\n", value);
        return 0;
    }
    int count = 0;
    int at = 0;
    for (;;) {
        /* The search for the closing quote starts just after the opening quote at `at`. Trace
           "\"a\",\"b\"" (7 chars): close is at 2, at becomes 3 (the comma), then 4 (the quote),
           close is at 6, at reaches 7 == length, and the count is 2. */
        const char *close = memchr(value + at + 1, '"', (size_t)(length - at - 1));
        if (close == NULL) {
            rpcLogError("getNumStrings[%d]: Missing \" in <%s>\n", count, value);
            return 0;
        }
        ++count;
        at = (int)(close - value) + 1;
        /* Ending right after a closing quote is the only successful exit. Every other exit logs
           and returns 0, which the caller stores as an empty array. */
        if (at == length)
            return count;
        if (value[at] != ',') {
            rpcLogError("getNumStrings[%d]: Missing , in <%s>\n", count, value);
            return 0;
        }
        if (++at == length || value[at] != '"') {
            rpcLogError("getNumStrings[%d]: Missing \" in <%s>\n", count, value);
            return 0;
        }
    }
}

static int readStringArray(const char *value, int length, RpcArray *array)
{
    const int count = getNumStrings(value, length);
    if (count == 0)
        return 0;
    /* calloc leaves unread slots null, and *array is set before filling. So when a copy fails, the
       caller's clean-up frees the strings already read and passes null for the rest. */
    char **strings = calloc((size_t)count, sizeof *strings);
    if (strings == NULL)
        return -1;
    *array = (RpcArray){strings, count};
    const char *open = value;
    for (int i = 0; i < count; ++i) {
        /* getNumStrings has checked the form: every item is closed, then followed by ',"'. */
        const char *close = memchr(open + 1, '"', (size_t)(value + length - open - 1));
        /* The copy leaves out both quotes, so an item "" becomes an empty string of length 0. */
        if ((strings[i] = rpcSpanDup((RpcSpan){open + 1, (int)(close - open - 1)})) == NULL)
            return -1;
        /* close + 2 skips the closing quote and the comma to land on the next opening quote. After
           the last item this value is never used. */
        open = close + 2;
    }
    return 0;
}

static int readByteArray(const char *value, int length, RpcArray *array)
{
    /* An empty or odd-length text is stored as an empty array with result 0. */
    if (length == 0 || length % 2 != 0)
        return 0;
    uint8_t *bytes = malloc((size_t)length / 2);
    if (bytes == NULL)
        return -1;
    /* Each byte comes from one pair of characters through rpcHexPair, so "0AFF" (length 4) gives 2
       bytes. */
    for (int i = 0; i < length / 2; ++i)
        bytes[i] = rpcHexPair(value[2 * i], value[2 * i + 1]);
    *array = (RpcArray){bytes, length / 2};
    return 0;
}

/* Converts the value into the element's place; 0, -1 for a value that does not convert. An
 * array that fails part-way is still stored, so the caller's clean-up frees it. */
static int convertElem(const DovElem *elem, const char *value, int length, char *place)
{
    /* number starts at 0, so a failed scan still stores 0 in the field while it returns the scan's
       -1. */
    int32_t number = 0;
    RpcArray array = {NULL, 0};
    int result = 0;
    switch (elem->type) {
    case DOV_INT32:
        result = rpcScanInt32(value, &number);
        memcpy(place, &number, sizeof number);
        return result;
    case DOV_UINT32:
        result = rpcScanUInt32(value, (uint32_t *)&number);
        memcpy(place, &number, sizeof number);
        return result;
    case DOV_BOOL:
        /* A bool is read as by atol, so any text converts and this case never fails. */
        number = rpcReadLong32(value);
        memcpy(place, &number, sizeof number);
        return 0;
    case DOV_BYTE:
        *(uint8_t *)place = length > 0 ? rpcHexPair(value[0], value[1]) : 0;
        return 0;
    case DOV_STRING:
    case DOV_STRING_ALT: {
        /* An empty value stores a null pointer rather than an empty string. The result is -1 only
           when a non-empty copy could not be made. */
        char *copy = length > 0 ? utilStrDup(value) : NULL;
        memcpy(place, &copy, sizeof copy);
        return length > 0 && copy == NULL ? -1 : 0;
    }
    case DOV_INT32_ARRAY:
    case DOV_BOOL_ARRAY:
    case DOV_UINT32_ARRAY:
        result = readNumberArray(value, length, elem->type, &array);
        break;
    case DOV_STRING_ARRAY:
    case DOV_STRING_ARRAY_ALT:
        result = readStringArray(value, length, &array);
        break;
    case DOV_BYTE_ARRAY:
        result = readByteArray(value, length, &array);
        break;
    default:
        /* The field keeps the zero bytes it was given, and the element does not fail the object. */
        rpcLogDebug("DOV Element type %d not supported yet\n", (int)elem->type);
        return 0;
    }
    memcpy(place, &array, sizeof array);
    return result;
}

/* The first pair whose key equals the name ignoring case, or null. */
static const RpcPair *findPair(const RpcPair *pairs, int count, const char *name)
{
    /* Lengths must be equal before characters are compared, so the name "id" does not match a key
       "idx" even though the first two characters agree. */
    const int nameLength = (int)strlen(name);
    for (int i = 0; i < count; ++i) {
        if (pairs[i].key.length == nameLength && utilStrNICmp(pairs[i].key.data, name, nameLength) == 0)
            return &pairs[i];
    }
    return NULL;
}

/* Splits the object's text into pairs (a new array in *pairs); -1 (logged) on a bad pair. */
static int readPairs(const char *text, int length, RpcPair **pairs, int *count)
{
    *count = 0;
    /* Every pair takes at least three characters, so this is room enough. */
    *pairs = malloc(((size_t)length / 3 + 1) * sizeof **pairs);
    if (*pairs == NULL)
        return -1;
    /* rpcReadPair moves pos past each line feed. On failure the array stays in *pairs, so
       rpcReadDovObject still frees it. */
    for (int pos = 0; pos < length;) {
        if (rpcReadPair(text, length, &pos, &(*pairs)[*count]) != 0)
            return -1;
        ++*count;
    }
    return 0;
}

static int fillElem(const DovDescriptor *dov, const DovElem *elem, const RpcPair *pairs, int pairCount, char *object)
{
    /* This is the same bound that rpcFreeDovObject checks, so a field that would lie past
       dov->size fails the whole object. An unknown type has size 0, skips the check, and is never
       written. */
    if (elemSize(elem->type) != 0 && elem->offset + elemSize(elem->type) > dov->size) {
        rpcLogError("DOV <%s> elem <%s> lies outside its structure\n", dov->name, elem->name);
        return -1;
    }
    const RpcPair *pair = findPair(pairs, pairCount, elem->name);
    /* Every element in the descriptor must appear as a key. Keys in the text that match no element
       are ignored. */
    if (pair == NULL) {
        rpcLogError("DOV <%s> key <%s> not found in DOV marshal data\n", dov->name, elem->name);
        return -1;
    }
    /* A null value keeps the zero bytes that calloc put in the field. */
    if (pair->isNull)
        return 0;
    /* Pair spans point into the caller's text and have no terminator, so the copy gives conversion
       a NUL-terminated text. No unescaping is done at this level. */
    char *value = rpcSpanDup(pair->value);
    if (value == NULL)
        return -1;
    const int result = convertElem(elem, value, pair->value.length, object + elem->offset);
    if (result != 0)
        rpcLogError("DOV <%s> can't deserialize value <%s> elem <%s>\n", dov->name, value, elem->name);
    free(value);
    return result;
}

void *rpcReadDovObject(const DovDescriptor *dov, const char *text, int length)
{
    RpcPair *pairs = NULL;
    int pairCount = 0;
    char *object = NULL;
    int result = readPairs(text, length, &pairs, &pairCount);
    /* At least one byte is allocated, so a descriptor of size 0 still yields a non-null pointer,
       which callers take as success. */
    if (result == 0 && (object = calloc(1, dov->size > 0 ? dov->size : 1)) == NULL)
        result = -1;
    /* Elements are filled in descriptor order, and the first failure stops the loop. */
    for (int i = 0; result == 0 && i < dov->elemCount; ++i)
        result = fillElem(dov, &dov->elems[i], pairs, pairCount, object);
    /* Pairs hold only spans into text, so freeing the array frees nothing that belongs to the
       object. */
    free(pairs);
    if (result != 0) {
        /* Fields not yet filled are still zero, so only what was allocated gets freed. object is
           null here when readPairs or calloc failed, and null is accepted. */
        rpcFreeDovObject(dov, object);
        return NULL;
    }
    return object;
}

void rpcFreeDovObject(const DovDescriptor *dov, void *object)
{
    if (object == NULL)
        return;
    for (int i = 0; i < dov->elemCount; ++i) {
        const DovElem *elem = &dov->elems[i];
        char *place = (char *)object + elem->offset;
        /* Elements of unknown type or lying outside the structure are skipped, which matches
           fillElem, since it never wrote them. */
        if (elemSize(elem->type) == 0 || elem->offset + elemSize(elem->type) > dov->size)
            continue;
        if (elem->type == DOV_STRING || elem->type == DOV_STRING_ALT) {
            char *text;
            memcpy(&text, place, sizeof text);
            free(text);
        } else if (elemSize(elem->type) == sizeof(RpcArray)) {
            RpcArray array;
            memcpy(&array, place, sizeof array);
            /* String arrays also own each string. Null slots left by a failed read are passed to
               free, which accepts null. */
            if (elem->type == DOV_STRING_ARRAY || elem->type == DOV_STRING_ARRAY_ALT) {
                for (int k = 0; k < array.count; ++k)
                    free(((char **)array.items)[k]);
            }
            free(array.items);
        }
    }
    free(object);
}

void destroyDovBinaryObject(const char *dovName, void *object)
{
    /* Without a descriptor the elements cannot be found, so only the structure itself is freed and
       anything it points to stays allocated. */
    if (dovName == NULL) {
        rpcLogError("destroyDovBinaryObject: Must supply a DOV name.\n");
        free(object);
        return;
    }
    const DovDescriptor *dov = findDovDescriptor(dovName);
    if (dov == NULL) {
        rpcLogError("Can't find DOV descriptor for DOV %s\n", dovName);
        free(object);
        return;
    }
    rpcFreeDovObject(dov, object);
}
