/* Pieces the RPC layer's units share (private to the layer). */
#pragma once

#include <stdint.h>

#include "clientlib/SafeStr.h"
#include "clientlib/web/webLog.h"
#include "clientlib/web/webRpc.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RPC_LOG_SOURCE "Rpc"
#define rpcLogError(...) webLog(WEB_LOG_ERROR, RPC_LOG_SOURCE, __VA_ARGS__)
#define rpcLogDebug(...) webLog(WEB_LOG_DEBUG, RPC_LOG_SOURCE, __VA_ARGS__)

/* What rpcFindMethod copies out of the registry. */
typedef struct RpcMethodInfo {
    const RpcItem *params;
    int paramCount;
    const RpcItem *results;
    int resultCount;
} RpcMethodInfo;

/* The method of exactly this name; 0, or -1 when none is registered. */
int rpcFindMethod(const char *name, RpcMethodInfo *info);
/* The DOV of this name ignoring case, or null. */
const DovDescriptor *findDovDescriptor(const char *name);
/* Copies of the default credentials (free both); -1 while none are set. */
int rpcDefaultCredentials(char **userName, char **password);

/* A span of a text, not NUL-terminated. */
typedef struct RpcSpan {
    const char *data;
    int length;
} RpcSpan;

/* One name:value pair; a null value has isNull set and an empty span. */
typedef struct RpcPair {
    RpcSpan key;
    RpcSpan value;
    int isNull;
} RpcPair;

/* Appends text with LF written as \n and '"' as \". */
int escapeValue(SafeStr *out, const char *text, int length);
/* A NUL-terminated heap copy with \n and \" turned back, its length (without the NUL) in
 * *outLength; null without memory. */
char *unescapeValue(const char *text, int length, int *outLength);
/* A NUL-terminated heap copy of the span; null without memory. */
char *rpcSpanDup(RpcSpan span);

/* Reads the pair at *pos of text and moves *pos past its line feed; 0, or -1 logged. */
int rpcReadPair(const char *text, int length, int *pos, RpcPair *pair);
/* The offset of the first `first` directly followed by `second` at or after start, or -1. */
int rpcFindPair(const char *text, int length, int start, char first, char second);

/* Numbers as this system's 32-bit C library reads them. rpcReadLong32 is atol (no digits:
 * 0, beyond 32 bits: the nearest limit); rpcReadULong32 is strtoul with the given base (beyond
 * 32 bits: 0xFFFFFFFF, a negative value wraps). rpcScanInt32 and rpcScanUInt32 are sscanf's
 * "%d" and "%u": -1 when the text holds no number. */
int32_t rpcReadLong32(const char *text);
uint32_t rpcReadULong32(const char *text, int base);
int rpcScanInt32(const char *text, int32_t *value);
int rpcScanUInt32(const char *text, uint32_t *value);

/* "{\n", one quoted entry per element, "}\n". */
int serializeDovObject(SafeStr *out, const void *object, const char *dovName);

/* A new zero-filled structure filled from an object's pairs; null (logged) on failure. */
void *rpcReadDovObject(const DovDescriptor *dov, const char *text, int length);
/* Frees the structure and everything allocated in it; accepts null. */
void rpcFreeDovObject(const DovDescriptor *dov, void *object);
/* Frees the structure through the descriptor of that name (logged when there is none). */
void destroyDovBinaryObject(const char *dovName, void *object);

#ifdef __cplusplus
}
#endif
