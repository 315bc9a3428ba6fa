/* The seed POST that fetches a digest challenge, and authorized POSTs with their retry. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/web.h"
#include "clientlib/web/webConn.h"
#include "clientlib/web/webLog.h"
#include "clientlib/web/webResponse.h"

/* Counts the first POST: with 3, two 401 answers are retried on a fresh connection, and a third
   401 ends the call with -1. */
enum { kMaxPostAttempts = 3 };

/* Sent as the Server header of every authorized POST; the seed POST carries no such header. */
static const char kServerHeaderValue[] = "KRV DUV";

/* Writes a request; after the first failure every later write of it is skipped. */
typedef struct StickyWriter {
    UtilBuf *out;
    /* Set by the first write or flush error and never cleared; callers check it once, after the
       whole request. */
    int failed;
} StickyWriter;

static void stickyWrite(StickyWriter *writer, const void *bytes, int length)
{
    /* Empty pieces are skipped, so a zero-length body writes nothing. */
    if (writer->failed || length <= 0)
        return;
    if (utilBufWrite(writer->out, bytes, length) != 0) {
        writer->failed = 1;
        webLogError("WEB Thread: Socket output error\n");
    }
}

static void stickyWriteStr(StickyWriter *writer, const char *text) { stickyWrite(writer, text, (int)strlen(text)); }

static void stickyFlush(StickyWriter *writer)
{
    /* A flush after a failed write is skipped, so each request logs only its first error. */
    if (writer->failed)
        return;
    if (utilBufFlush(writer->out) != 0) {
        writer->failed = 1;
        webLogError("WEB Thread: Socket flush error\n");
    }
}

/* Adapts SafeStr_appendBytes to a WebBodySink: each body piece is appended to the SafeStr passed
   as context, and a non-zero result fails the body read. */
static int safeStrSink(void *context, const void *bytes, int length)
{
    return SafeStr_appendBytes((SafeStr *)context, bytes, length);
}

/* Reads the head of the answer on conn; 0 or -1. */
static int readSeedAnswer(WebConn *conn, const char *host, const char *pathWithQuery, char **challenge)
{
    /* Zeroed as webReadResponseHead requires; the clear below runs on every path, including a
       failed head read. */
    WebResponse response = {0};
    int result = -1;
    if (webReadResponseHead(conn->in, &response) == 0) {
        /* Only a 401 carries the digest challenge, so any other status, 200 included, is a failed
           seed. */
        if (response.status != 401) {
            webLogError("WEB client: Received response of %d from a nonce seed request to %s on "
                        "server %s.\n",
                        response.status, pathWithQuery, host);
        } else if ((*challenge = webHeaderSetGet(response.headers, "WWW-Authenticate")) == NULL) {
            webLogError("WEB client: No authenticatino header from seed request to %s on server "
                        "%s.\n",
                        pathWithQuery, host);
        } else {
            result = 0;
        }
    }
    webResponseClear(&response);
    return result;
}

/* Makes the record from the challenge and fills in the caller's side. */
static DigestAuth *authFromSeedChallenge(const char *challenge, const char *userName, const char *password,
                                         const char *pathWithQuery)
{
    /* The record is built for POST, the method of every later authorized request. */
    DigestAuth *auth = webAuthFromChallenge(challenge, "POST");
    if (auth == NULL) {
        webLogError("Web Client: Problem parsing auth header '%s'\n", challenge);
        return NULL;
    }
    /* The digest uri is the path without its query: "/rpc?method=none" gives a length of 4, so the
       uri is "/rpc". */
    size_t uriLength = strcspn(pathWithQuery, "?");
    auth->username = utilStrDup(userName);
    auth->password = utilStrDup(password);
    auth->uri = utilStrNDup(pathWithQuery, (int)uriLength);
    /* Any failed copy frees the whole record, copies included, so the caller gets either a
       complete record or null. */
    if (auth->username == NULL || auth->password == NULL || auth->uri == NULL) {
        webAuthFree(auth);
        return NULL;
    }
    return auth;
}

DigestAuth *getSecureAuth(const char *host, int port, const char *pathWithQuery, const char *userName,
                          const char *password)
{
    /* Nulls and texts that webIsRequestText rejects are refused before any connection is opened. */
    if (!webIsRequestText(host) || !webIsRequestText(pathWithQuery) || userName == NULL || password == NULL) {
        webLogError("getSecureAuth(): Refused a seed without a usable host, path or credentials\n");
        return NULL;
    }
    WebConn conn;
    if (webConnectHost(&conn, host, port, WEB_CONNECT_FOR_SEED) != 0)
        return NULL;
    /* The request has no body; a write error skips the remaining writes and is checked once, after
       the flush. */
    StickyWriter writer = {conn.out, 0};
    stickyWriteStr(&writer, "POST ");
    stickyWriteStr(&writer, pathWithQuery);
    stickyWriteStr(&writer, " HTTP/1.1\r\nHost: ");
    stickyWriteStr(&writer, host);
    stickyWriteStr(&writer, "\r\nConnection: close\r\n\r\n");
    stickyFlush(&writer);

    char *challenge = NULL;
    DigestAuth *auth = NULL;
    /* When writing failed, no answer is read, so the log line covers both a failed write and a
       failed answer. */
    if (writer.failed || readSeedAnswer(&conn, host, pathWithQuery, &challenge) != 0)
        webLogError("Web Client: Problem seeding to (%s:%d) (%s)\n", host, port, pathWithQuery);
    else
        auth = authFromSeedChallenge(challenge, userName, password, pathWithQuery);
    /* The challenge is freed on every path; it is still null when none was obtained. */
    free(challenge);
    webCloseConn(&conn);
    return auth;
}

/* Writes the head and the enciphered body of one authorized POST. */
static int writePost(StickyWriter *writer, const char *host, DigestAuth *auth, const char *pathWithQuery,
                     const SafeStr *body)
{
    /* Nothing is written unless the Authorization value, the payload and every header were
       prepared, so a failure here leaves the connection untouched. */
    SafeStr *authorization = webAuthPrepare(auth);
    if (authorization == NULL)
        return -1;
    /* The caller's body without its NUL, enciphered for the current nonce. */
    SafeStr *payload = SafeStr_new(NULL, 0);
    int length = body != NULL ? body->length : 0;
    /* The trailing NUL is not sent: a 5-byte body ending in NUL sends 4 bytes, and Content-Length
       is "4". */
    if (length > 0 && body->data[length - 1] == '\0')
        --length;
    /* Sixteen bytes hold any int in decimal, sign and NUL included. */
    char lengthText[16];
    snprintf(lengthText, sizeof lengthText, "%d", length);
    WebHeaderSet *headers = webHeaderSetNew();
    SafeStr *head = NULL;
    int result = -1;
    /* The set starts empty, so each Put stores its value; the rendered head lists the headers in
       table order, not in the order of these calls. */
    if (payload != NULL && headers != NULL && (length == 0 || SafeStr_appendBytes(payload, body->data, length) == 0) &&
        rpcCryptBody(auth->nonce, 0, payload) == 0 && webHeaderSetPut(headers, "Server", kServerHeaderValue) &&
        webHeaderSetPut(headers, "Content-Length", lengthText) &&
        webHeaderSetPut(headers, "Authorization", authorization->data) &&
        (head = webHeaderSetRender(headers)) != NULL) {
        stickyWriteStr(writer, "POST ");
        stickyWriteStr(writer, pathWithQuery);
        stickyWriteStr(writer, " HTTP/1.1\r\nHOST: ");
        stickyWriteStr(writer, host);
        stickyWriteStr(writer, "\r\n");
        stickyWriteStr(writer, head->data);
        stickyWriteStr(writer, "\r\n");
        /* The payload goes out in pieces of at most WEB_BODY_PIECE: 20000 bytes become 8192, 8192
           and 3616. */
        for (int done = 0; done < payload->length; done += WEB_BODY_PIECE) {
            int piece = payload->length - done;
            stickyWrite(writer, payload->data + done, piece < WEB_BODY_PIECE ? piece : WEB_BODY_PIECE);
        }
        stickyFlush(writer);
        /* 0 means the request was prepared; write errors stay only in writer->failed, and the
           caller reads an answer either way. */
        result = 0;
    }
    SafeStr_free(head);
    webHeaderSetFree(headers);
    SafeStr_free(payload);
    SafeStr_free(authorization);
    return result;
}

/* A 401's challenge replaces *auth; the caller's side of the old record carries over. */
static int renewAuth(DigestAuth **auth, const WebResponse *response)
{
    char *challenge = webHeaderSetGet(response->headers, "WWW-Authenticate");
    /* The new record keeps the old one's method; a 401 without a challenge, or one that cannot be
       parsed, fails the exchange. */
    DigestAuth *renewed = challenge != NULL ? webAuthFromChallenge(challenge, (*auth)->method) : NULL;
    free(challenge);
    if (renewed == NULL)
        return -1;
    renewed->username = utilStrDup((*auth)->username);
    renewed->password = utilStrDup((*auth)->password);
    renewed->uri = utilStrDup((*auth)->uri);
    /* A field that is null in the old record may stay null; a copy that fails where the source
       existed counts as no memory. */
    if ((renewed->username == NULL) != ((*auth)->username == NULL) ||
        (renewed->password == NULL) != ((*auth)->password == NULL) ||
        (renewed->uri == NULL) != ((*auth)->uri == NULL)) {
        webAuthFree(renewed);
        return -1;
    }
    /* The old record is freed only once the new one is complete, so on -1 *auth is unchanged. */
    webAuthFree(*auth);
    *auth = renewed;
    return 0;
}

/* One POST and its answer. The answer's body, when it has a Content-Length, goes to *reply. */
static int postExchange(WebConn *conn, const char *host, DigestAuth **auth, const char *pathWithQuery,
                        const SafeStr *body, SafeStr **reply, int *status)
{
    StickyWriter writer = {conn->out, 0};
    if (writePost(&writer, host, *auth, pathWithQuery, body) != 0)
        return -1;
    /* Even after a failed write the server may have answered, for example with a 401. */
    WebResponse response = {0};
    int result = webReadResponseHead(conn->in, &response);
    /* A body is read only when Content-Length was announced; otherwise *reply stays as the caller
       set it. */
    if (result == 0 && response.hasContentLength) {
        /* The announced length is bounded, but the room grows with what really arrives. */
        int room = response.contentLength < 65536 ? response.contentLength + 1 : 65536;
        *reply = SafeStr_new(NULL, room);
        /* The appended NUL ends the reply text; readers of the enciphered body strip it first. */
        if (*reply == NULL || webReadResponseBody(conn->in, &response, safeStrSink, *reply, 0) != 0 ||
            SafeStr_appendChar(*reply, '\0') != 0)
            result = -1;
    }
    /* The status is reported only after a complete answer; a 401 whose challenge cannot renew the
       record fails the exchange and ends the retry loop. */
    if (result == 0) {
        *status = response.status;
        if (response.status == 401)
            result = renewAuth(auth, &response);
    }
    webResponseClear(&response);
    return result;
}

int sendPostWithRetry(const char *host, int port, DigestAuth **auth, const char *pathWithQuery, const SafeStr *body,
                      SafeStr **reply)
{
    /* Without a place for the reply, nothing is sent; otherwise *reply is null on every early
       refusal. */
    if (reply == NULL)
        return -1;
    *reply = NULL;
    if (auth == NULL || *auth == NULL || !webIsRequestText(host) || !webIsRequestText(pathWithQuery)) {
        webLogError("sendPostWithRetry(): Refused a POST without a usable host, path or digest\n");
        return -1;
    }
    WebConn conn;
    if (webConnectHost(&conn, host, port, WEB_CONNECT_QUIET) != 0)
        return -1;
    int result = -1;
    /* Each pass sends one POST on the open connection, with the record that the last 401 renewed. */
    for (int attempt = 1;; ++attempt) {
        int status = 0;
        if (postExchange(&conn, host, auth, pathWithQuery, body, reply, &status) != 0)
            break;
        /* With attempts left, the 401's connection and body are dropped and the request is sent
           again on a new connection; a failed reconnect returns at once, since no connection is
           open to close. */
        if (status == 401 && attempt < kMaxPostAttempts) {
            webCloseConn(&conn);
            SafeStr_free(*reply);
            *reply = NULL;
            if (webConnectHost(&conn, host, port, WEB_CONNECT_QUIET) != 0)
                return -1;
            continue;
        }
        /* Only 200 succeeds; *reply keeps the last answer's body even when the result is -1, and
           the caller frees it. */
        result = status == 200 ? 0 : -1;
        break;
    }
    webCloseConn(&conn);
    return result;
}
