/* The request text: "{\n", one name:value entry per parameter, "}\n". */
#include <stdio.h>
#include <string.h>

#include "clientlib/web/webRpcInternal.h"

/* This is the initial room of the request buffer, passed to SafeStr_new. */
enum { kRequestRoom = 65536 };

int escapeValue(SafeStr *out, const char *text, int length)
{
    /* start marks the first character not yet copied, so each run between escaped characters is
       copied in one call. Trace a"b: "a" is copied, \" is appended, start becomes 2, and "b" is
       copied after the loop. */
    int start = 0;
    for (int i = 0; i < length; ++i) {
        /* Only LF and the double quote are escaped. Every other character, backslash and CR
           included, passes unchanged. */
        const char *pair = text[i] == '\n' ? "\\n" : text[i] == '"' ? "\\\"" : NULL;
        if (pair == NULL)
            continue;
        if (SafeStr_appendBytes(out, text + start, i - start) != 0 || SafeStr_append(out, pair) != 0)
            return -1;
        start = i + 1;
    }
    return SafeStr_appendBytes(out, text + start, length - start);
}

static int appendHexByte(SafeStr *out, uint8_t byte)
{
    /* Two uppercase hex digits and a NUL fit in 4 chars: byte 10 gives "0A" and byte 255 gives
       "FF". */
    char text[4];
    snprintf(text, sizeof text, "%02X", (unsigned)byte);
    return SafeStr_append(out, text);
}

static int appendHexBytes(SafeStr *out, const uint8_t *bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        if (appendHexByte(out, bytes[i]) != 0)
            return -1;
    }
    return 0;
}

/* Each number as text followed by a comma, the last comma left out. */
static int appendNumberList(SafeStr *out, const RpcArray *array, int type)
{
    for (int i = 0; i < array->count; ++i) {
        int32_t value;
        /* Each item is copied out of the untyped items block as an int32_t at its index. */
        memcpy(&value, (const char *)array->items + (size_t)i * sizeof value, sizeof value);
        int result;
        if (type == DOV_INT32_ARRAY)
            result = SafeStr_appendInt(out, value);
        else if (type == DOV_BOOL_ARRAY)
            result = SafeStr_append(out, value == 1 ? "1" : "0");
        else
            result = SafeStr_appendULong(out, (uint32_t)value);
        /* A comma follows every number but the last, so {1,2,3} gives "1,2,3". */
        if (result != 0 || (i + 1 < array->count && SafeStr_appendChar(out, ',') != 0))
            return -1;
    }
    return 0;
}

/* Each string quoted, separated by commas; a null item reads as empty. */
static int appendStringList(SafeStr *out, const RpcArray *array)
{
    /* Quotes inside items are not escaped here. serializeDovObject escapes the whole list text
       afterwards. */
    char *const *strings = array->items;
    for (int i = 0; i < array->count; ++i) {
        if (SafeStr_appendChar(out, '"') != 0 || SafeStr_append(out, strings[i] != NULL ? strings[i] : "") != 0 ||
            SafeStr_appendChar(out, '"') != 0 || (i + 1 < array->count && SafeStr_appendChar(out, ',') != 0))
            return -1;
    }
    return 0;
}

/* The value text of one element; an element type this layer does not know is left out (1). */
static int appendElemValue(SafeStr *out, const char *object, const DovElem *elem)
{
    const char *place = object + elem->offset;
    RpcArray array = {NULL, 0};
    int32_t number = 0;
    switch (elem->type) {
    case DOV_INT32:
        memcpy(&number, place, sizeof number);
        return SafeStr_appendInt(out, number);
    case DOV_BOOL:
        memcpy(&number, place, sizeof number);
        return SafeStr_append(out, number != 0 ? "1" : "0");
    case DOV_UINT32:
        memcpy(&number, place, sizeof number);
        return SafeStr_appendULong(out, (uint32_t)number);
    case DOV_BYTE:
        /* A single byte element is written as two hex digits. */
        return appendHexByte(out, (uint8_t)*place);
    case DOV_STRING:
    case DOV_STRING_ALT: {
        const char *text;
        memcpy(&text, place, sizeof text);
        /* A null string pointer is written as an empty value, which convertElem reads back as
           null. */
        return SafeStr_append(out, text != NULL ? text : "");
    }
    default:
        break;
    }
    /* Types that reach here and lie within 0..DOV_BYTE_ARRAY are taken as arrays. Any type outside
       that range returns 1. */
    if (elem->type < 0 || elem->type > DOV_BYTE_ARRAY)
        return 1;
    memcpy(&array, place, sizeof array);
    /* A null or empty array writes nothing. The empty value reads back as an empty array. */
    if (array.items == NULL || array.count <= 0)
        return 0;
    switch (elem->type) {
    case DOV_STRING_ARRAY:
    case DOV_STRING_ARRAY_ALT:
        return appendStringList(out, &array);
    case DOV_BYTE_ARRAY:
        return appendHexBytes(out, array.items, array.count);
    default:
        /* The remaining in-range types are number arrays, formatted by their type. */
        return appendNumberList(out, &array, elem->type);
    }
}

int serializeDovObject(SafeStr *out, const void *object, const char *dovName)
{
    if (dovName == NULL) {
        rpcLogError("serializeDovObject: Must supply a DOV name.\n");
        return -1;
    }
    const DovDescriptor *dov = findDovDescriptor(dovName);
    if (dov == NULL) {
        rpcLogError("serializeDovObject: Can't find DOV descriptor for DOV <%s>\n", dovName);
        return -1;
    }
    if (object == NULL) {
        rpcLogError("serializeDovObject: Cannot write a null %s object.\n", dovName);
        return -1;
    }
    /* value is a scratch buffer reused for each element, so each element's text is built whole and
       then escaped into out in one pass. */
    SafeStr *value = SafeStr_new(NULL, 0);
    int result = value != NULL && SafeStr_append(out, "{\n") == 0 ? 0 : -1;
    /* The loop stops at the first failure, and out may then hold a partial object. */
    for (int i = 0; result == 0 && i < dov->elemCount; ++i) {
        const DovElem *elem = &dov->elems[i];
        SafeStr_truncate(value, 0);
        const int written = appendElemValue(value, object, elem);
        /* An element of unknown type gets no entry at all, not even its name. */
        if (written == 1) {
            rpcLogDebug("serializeDovObject: Unknown DOV elem type %d\n", (int)elem->type);
            continue;
        }
        /* Each entry is name:"text" followed by LF, with the text escaped. A string array holding
           a and b becomes name:"\"a\",\"b\"". */
        if (written != 0 || SafeStr_append(out, elem->name) != 0 || SafeStr_append(out, ":\"") != 0 ||
            escapeValue(out, value->data, value->length) != 0 || SafeStr_append(out, "\"\n") != 0)
            result = -1;
    }
    if (result == 0 && SafeStr_append(out, "}\n") != 0)
        result = -1;
    SafeStr_free(value);
    return result;
}

static int appendQuotedEntry(SafeStr *out, const char *name, const char *text, int length, int escape)
{
    if (SafeStr_append(out, name) != 0 || SafeStr_append(out, ":\"") != 0)
        return -1;
    /* escape is 0 only for number texts, which hold nothing but digits and a minus sign. */
    if ((escape ? escapeValue(out, text, length) : SafeStr_appendBytes(out, text, length)) != 0)
        return -1;
    return SafeStr_append(out, "\"\n");
}

static int appendNullEntry(SafeStr *out, const char *name)
{
    /* The unquoted :null marks a null value, as opposed to an empty one. */
    return SafeStr_append(out, name) == 0 && SafeStr_append(out, ":null\n") == 0 ? 0 : -1;
}

static int appendDovArrayEntry(SafeStr *out, const RpcItem *item, const RpcArray *array)
{
    /* A null RpcArray pointer is an error, while an array whose items are null is written as null. */
    if (array == NULL) {
        rpcLogError("Cannot have a null DOV array object.\n");
        return -1;
    }
    if (array->items == NULL)
        return appendNullEntry(out, item->name);
    if (item->dovName == NULL) {
        rpcLogError("Must supply a DOV name for %s parameters.\n", item->name);
        return -1;
    }
    /* Objects follow "[\n" directly, each as "{\n...}\n", so a count of 0 writes name:[ and ] on
       their own lines. */
    if (SafeStr_append(out, item->name) != 0 || SafeStr_append(out, ":[\n") != 0)
        return -1;
    void *const *objects = array->items;
    for (int i = 0; i < array->count; ++i) {
        if (serializeDovObject(out, objects[i], item->dovName) != 0)
            return -1;
    }
    return SafeStr_append(out, "]\n");
}

/* One parameter entry, its argument taken from args; -1 (logged) when it cannot be written. */
static int appendParam(SafeStr *out, const RpcItem *item, va_list *args)
{
    /* 16 chars hold the longest int32 text, "-2147483648" (11 chars), plus its NUL. */
    char number[16];
    switch (item->type) {
    case RPC_INT32:
        /* Each case takes exactly one argument by va_arg, in item order. The arguments must match
           the items in number and type. */
        snprintf(number, sizeof number, "%d", (int)va_arg(*args, int32_t));
        return appendQuotedEntry(out, item->name, number, (int)strlen(number), 0);
    case RPC_UINT32:
        snprintf(number, sizeof number, "%u", (unsigned)va_arg(*args, uint32_t));
        return appendQuotedEntry(out, item->name, number, (int)strlen(number), 0);
    case RPC_STRING:
    case RPC_STRING_ALT: {
        const char *text = va_arg(*args, const char *);
        return text == NULL ? appendNullEntry(out, item->name)
                            : appendQuotedEntry(out, item->name, text, (int)strlen(text), 1);
    }
    case RPC_BYTE_ARRAY: {
        const RpcArray *bytes = va_arg(*args, const RpcArray *);
        if (bytes == NULL) {
            rpcLogError("Cannot have a null byte array object.\n");
            return -1;
        }
        if (bytes->items == NULL)
            return appendNullEntry(out, item->name);
        /* The hex digits are written unescaped, since they contain no LF or quote. */
        if (SafeStr_append(out, item->name) != 0 || SafeStr_append(out, ":\"") != 0 ||
            appendHexBytes(out, bytes->items, bytes->count) != 0)
            return -1;
        return SafeStr_append(out, "\"\n");
    }
    case RPC_DOV_OBJECT: {
        const void *object = va_arg(*args, const void *);
        if (object == NULL)
            return appendNullEntry(out, item->name);
        if (item->dovName == NULL) {
            rpcLogError("Must supply a DOV name for %s parameters.\n", item->name);
            return -1;
        }
        if (SafeStr_append(out, item->name) != 0 || SafeStr_appendChar(out, ':') != 0)
            return -1;
        /* The object follows the colon directly, unquoted, as "{\n...}\n". */
        return serializeDovObject(out, object, item->dovName);
    }
    case RPC_DOV_ARRAY:
        return appendDovArrayEntry(out, item, va_arg(*args, const RpcArray *));
    default:
        /* The argument list cannot be walked past an item of unknown type. */
        rpcLogError("WEB RPC: Unknown type %d.\n", (int)item->type);
        return -1;
    }
}

int rpcSerializeParams(const RpcItem *items, int count, va_list *args, SafeStr **body)
{
    *body = SafeStr_new(NULL, kRequestRoom);
    if (*body == NULL)
        return -1;
    int result = SafeStr_append(*body, "{\n");
    for (int i = 0; result == 0 && i < count; ++i)
        result = appendParam(*body, &items[i], args);
    /* A trailing NUL is appended into the buffer, so the body's data can be used as a C string. */
    if (result == 0 && (SafeStr_append(*body, "}\n") != 0 || SafeStr_appendChar(*body, '\0') != 0))
        result = -1;
    if (result != 0) {
        /* On failure the partial body is freed and the caller gets null. */
        SafeStr_free(*body);
        *body = NULL;
    }
    return result;
}
