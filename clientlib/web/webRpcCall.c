/* Secure contexts and calls: the seed, the digest POST and the enciphered bodies. */
#include <stdlib.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/web.h"
#include "clientlib/web/webRpcInternal.h"

/* Appends "?method=" and the method name to the path, then a NUL, so the data is a C string:
   "/rpc" and "none" give "/rpc?method=none". Any failure frees the text and returns null. */
static SafeStr *pathWithQuery(const char *path, const char *method)
{
    SafeStr *text = SafeStr_new(path, 0);
    if (text == NULL || SafeStr_append(text, "?method=") != 0 || SafeStr_append(text, method) != 0 ||
        SafeStr_appendChar(text, '\0') != 0) {
        SafeStr_free(text);
        return NULL;
    }
    return text;
}

RpcContext *WEB_rpcGetSecureContext(const char *host, const char *path, const char *userName, const char *password)
{
    if (host == NULL || path == NULL)
        return NULL;
    char *defaultUser = NULL;
    char *defaultPassword = NULL;
    /* The defaults are used only when both credentials are null; when fetching them fails, the
       nulls reach getSecureAuth, which refuses them. */
    if (userName == NULL && password == NULL && rpcDefaultCredentials(&defaultUser, &defaultPassword) == 0) {
        userName = defaultUser;
        password = defaultPassword;
    }
    SafeStr *seedPath = pathWithQuery(path, "none");
    RpcContext *context = calloc(1, sizeof *context);
    /* The seed runs only when every copy succeeded; otherwise auth stays null and the branch below
       frees the partial context. */
    if (seedPath != NULL && context != NULL && (context->host = utilStrDup(host)) != NULL &&
        (context->path = utilStrDup(path)) != NULL)
        context->auth = getSecureAuth(host, WEB_RPC_PORT, seedPath->data, userName, password);
    if (context != NULL && context->auth == NULL) {
        rpcLogError("WEB RPC: Unable to obtain secure context for %s at %s.\n", host,
                    seedPath != NULL ? seedPath->data : path);
        WEB_rpcFreeSecureContext(context);
        context = NULL;
    }
    SafeStr_free(seedPath);
    /* The default copies are freed on every path; they are still null when no defaults were used. */
    free(defaultUser);
    free(defaultPassword);
    return context;
}

void WEB_rpcFreeSecureContext(RpcContext *context)
{
    if (context == NULL)
        return;
    free(context->host);
    free(context->path);
    webAuthFree(context->auth);
    free(context);
}

/* The reply's clear text read into the results; 0 or -1. */
static int readReply(RpcContext *context, SafeStr *reply, const RpcMethodInfo *method, void ***results)
{
    /* A reply that lacks even the reader's NUL counts as having no body. */
    if (reply == NULL || reply->length < 1) {
        rpcLogError("WEB RPC: No reply body to read results from.\n");
        return -1;
    }
    /* The HTTP reader's NUL is no part of the enciphered body. */
    SafeStr_truncate(reply, reply->length - 1);
    /* The nonce is the context's current one, which a 401 during the exchange may have replaced
       before the request that got the 200. */
    if (rpcCryptBody(context->auth->nonce, 1, reply) != 0)
        return -1;
    return rpcDeserializeResults(reply->data, reply->length, method->results, method->resultCount, results);
}

int WEB_rpcCall(RpcContext *context, const char *method, void ***results, ...)
{
    /* *results is cleared before any check, so early failures leave it null. */
    if (results != NULL)
        *results = NULL;
    if (context == NULL || method == NULL || results == NULL || context->auth == NULL) {
        rpcLogError("WEB RPC: Invalid parameters.\n");
        return -1;
    }
    RpcMethodInfo info;
    if (rpcFindMethod(method, &info) != 0)
        return -1;
    SafeStr *requestPath = pathWithQuery(context->path, method);
    SafeStr *body = NULL;
    SafeStr *reply = NULL;
    int result = -1;
    va_list args;
    va_start(args, results);
    if (requestPath != NULL &&
        (info.paramCount == 0 || rpcSerializeParams(info.params, info.paramCount, &args, &body) == 0) &&
        sendPostWithRetry(context->host, WEB_RPC_PORT, &context->auth, requestPath->data, body, &reply) == 0)
        result = info.resultCount == 0 ? 0 : readReply(context, reply, &info, results);
    va_end(args);
    /* The reply, the body and the path are freed on every path, whatever the result. */
    SafeStr_free(reply);
    SafeStr_free(body);
    SafeStr_free(requestPath);
    return result;
}
