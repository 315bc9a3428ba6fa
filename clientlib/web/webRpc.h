/*
 * RPC over HTTP: a caller registers its methods (descriptors of their parameters and results)
 * and the data object descriptors ("DOV") of the structures they carry, gets a secure context
 * (a digest challenge from the server's RPC endpoint) and calls a method by name. Parameters
 * travel as a text of name:value lines, enciphered with RC4; the reply text is read back into
 * newly allocated result values.
 *
 * Threads: the registries and the default credentials are shared and always used under the
 * module's lock, which is never held while a call is on the wire. A context belongs to one
 * thread at a time (a 401 replaces its digest record); results belong to the caller.
 */
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include "clientlib/SafeStr.h"
#include "clientlib/web/webAuth.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { WEB_RPC_PORT = 8081 };

/* Types of method parameters and results. */
typedef enum RpcItemType {
    RPC_DOV_OBJECT = 0, /* a structure: passed as its pointer (or null), returned as a new one */
    RPC_DOV_ARRAY = 1,  /* an RpcArray of structure pointers */
    RPC_INT32 = 2,      /* passed as the value, returned as a pointer to a new int32_t */
    RPC_UINT32 = 3,     /* passed as the value, returned as a pointer to a new uint32_t */
    RPC_STRING = 4,     /* a C string (or null) */
    RPC_BYTE_ARRAY = 5, /* an RpcArray of bytes */
    RPC_STRING_ALT = 6  /* handled exactly as RPC_STRING */
} RpcItemType;

/* One parameter or result of a method. dovName only for the two DOV types. */
typedef struct RpcItem {
    int32_t type;
    const char *name;
    const char *dovName;
} RpcItem;

/* Items and their count; also how a structure holds each of its array elements. */
typedef struct RpcArray {
    void *items;
    int32_t count;
} RpcArray;

/* Types of the elements of a DOV structure, with what the structure holds at the offset. */
typedef enum DovElemType {
    DOV_INT32 = 0,            /* int32_t */
    DOV_INT32_ARRAY = 1,      /* RpcArray of int32_t */
    DOV_STRING = 2,           /* char *, null for an empty text */
    DOV_STRING_ARRAY = 3,     /* RpcArray of char * */
    DOV_STRING_ALT = 4,       /* as DOV_STRING */
    DOV_STRING_ARRAY_ALT = 5, /* as DOV_STRING_ARRAY */
    DOV_BOOL = 6,             /* int32_t, non-zero true */
    DOV_BOOL_ARRAY = 7,       /* RpcArray of int32_t */
    DOV_UINT32 = 8,           /* uint32_t */
    DOV_UINT32_ARRAY = 9,     /* RpcArray of uint32_t */
    DOV_BYTE = 10,            /* uint8_t */
    DOV_BYTE_ARRAY = 11       /* RpcArray of uint8_t */
} DovElemType;

typedef struct DovElem {
    const char *name;
    uint32_t offset;
    int32_t type;
} DovElem;

/* A structure's description; the caller's static data, linked by the registry, never copied. */
typedef struct DovDescriptor {
    const char *name;
    uint32_t size;
    const DovElem *elems;
    int32_t elemCount;
} DovDescriptor;

/* One call sequence against one endpoint of one server. */
typedef struct RpcContext {
    char *host;
    char *path;
    DigestAuth *auth;
} RpcContext;

/* Empties both registries; 0. Called once at start-up. */
int WEB_rpcInit(void);
/* Sets the credentials used when a caller gives neither (a site setting); 0, or -1 for a null
 * text or no memory. Start-up sets them before any call. */
int WEB_rpcSetDefaultCredentials(const char *userName, const char *password);

/* Registers a method; the item arrays stay the caller's. -1 when a method of that name (in any
 * letter case) is registered, or without memory. */
int WEB_rpcRegisterMethod(const char *name, const RpcItem *params, int paramCount, const RpcItem *results,
                          int resultCount);
/* Removes the first method whose name matches ignoring case; 0, or -1 when none. */
int WEB_rpcUnregisterMethod(const char *name);
int WEB_rpcRegisterDov(const DovDescriptor *dov);
int WEB_rpcUnregisterDov(const DovDescriptor *dov);

/* Fetches a digest challenge from path on host:8081 (user name and password both null: the
 * default credentials); null on failure. */
RpcContext *WEB_rpcGetSecureContext(const char *host, const char *path, const char *userName, const char *password);
void WEB_rpcFreeSecureContext(RpcContext *context);

/*
 * Calls the method with one argument per parameter item, in order. 0 when the call succeeded:
 * *results then holds one pointer per result item (null for a result the reply did not give,
 * and *results itself is null for a method without results). -1 otherwise, *results null.
 */
int WEB_rpcCall(RpcContext *context, const char *method, void ***results, ...);
/* Frees every result by its type, then the array; accepts null. */
void WEB_rpcFreeResults(const RpcItem *items, int count, void **results);

/* The text forms, for the call and for tests. */

/* The request body of the parameters (read from args) as a NUL-terminated SafeStr; -1 with a
 * logged reason when an entry cannot be written, *body then null. */
int rpcSerializeParams(const RpcItem *items, int count, va_list *args, SafeStr **body);
/* Reads a reply text of length bytes into a new results array; -1 with a logged reason. */
int rpcDeserializeResults(const char *text, int length, const RpcItem *items, int count, void ***results);
/* Two characters as sscanf's "%2X" reads them: 0 when the first is no hex digit, the first
 * digit alone when the second is none. The server's configuration texts read hex the same way. */
uint8_t rpcHexPair(char first, char second);

#ifdef __cplusplus
}
#endif
