/*
 * A minimal blocking HTTP/1.1 client: one GET whose body lands in an SRFS object (the
 * configuration download), and digest-authorized POSTs with RC4-enciphered bodies (RPC).
 *
 * Every request opens its own connection and closes it after the response; everything runs
 * on the caller's thread and the module keeps no per-request state, so several threads may
 * make requests at once. WEB_init, WEB_setReadTimeout and WEB_setRpcBodyKey change
 * module-wide settings and are meant for start-up.
 */
#pragma once

#include <stdint.h>

#include "clientlib/SafeStr.h"
#include "clientlib/srfs.h"
#include "clientlib/web/webAuth.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { WEB_DEFAULT_READ_TIMEOUT = 600, WEB_RPC_BODY_KEY_LEN = 32 };

/* Whether a request of the calling thread failed on the way since the last clear: the host could
 * not be resolved or connected, or a send or read failed or timed out. An answer the server gave,
 * whatever its status, is no such failure. */
void WEB_clearTransportFailure(void);
int WEB_transportFailed(void);

/* Sets the read time-out to its default; 0. */
int WEB_init(void);
/* Nothing to release; 0. */
int WEB_shutdown(void);
/* Each socket read waits at most this long (0: only for what has arrived already); 0, or -1
 * for a negative value. */
int WEB_setReadTimeout(int seconds);
/* Bounds of the requests the calling thread makes from now on, for a worker whose caller must
 * not wait long: each connect waits at most connectSeconds (0: as long as the system does),
 * each read at most readSeconds (0: the module-wide time-out), and every wait ends at once,
 * failing its request, when cancelFd becomes readable (-1: none). 0, or -1 for a negative
 * number of seconds. */
int WEB_setThreadBounds(int connectSeconds, int readSeconds, int cancelFd);

/*
 * GET path from host:port; the body of the response is stored at the start of body.
 * With withAuth, the request carries the client-nonce Authorization line keyed by key.
 * pathForLog is what log lines show instead of the path (null: the path itself), so that
 * secrets inside the path stay out of the log. 0 when the answer was 200; -1 otherwise.
 */
int WEB_httpGet(const char *host, int port, const char *path, const char *pathForLog, SrfsObject *body, int withAuth,
                const char *key);

/*
 * Sends a seed POST to pathWithQuery, which must be answered 401 with a digest challenge,
 * and returns the record made from it with method "POST", the user name, the password and
 * the path without its query as uri; null on failure.
 */
DigestAuth *getSecureAuth(const char *host, int port, const char *pathWithQuery, const char *userName,
                          const char *password);

/*
 * POSTs body (a NUL-terminated SafeStr, or null for none) enciphered for the current nonce,
 * authorized from *auth. A 401 renews *auth from its challenge and the POST is repeated, up
 * to three POSTs in all. 0 only when the last answer was 200. *reply receives the body of
 * the last answer with a NUL appended whenever an answer arrived (null when it had no
 * Content-Length); the caller frees it.
 */
int sendPostWithRetry(const char *host, int port, DigestAuth **auth, const char *pathWithQuery, const SafeStr *body,
                      SafeStr **reply);

/* Sets the 32-byte key that RPC bodies are enciphered with; 0, or -1 for another length. */
int WEB_setRpcBodyKey(const unsigned char *key, int length);

/* RC4 over the content of s in place, keyed by nonce + body key for a request (direction 0)
 * and body key + nonce for a reply (direction 1); -1 for a null nonce or string, no memory,
 * or no body key set. */
int rpcCryptBody(const char *nonce, int direction, SafeStr *s);

#ifdef __cplusplus
}
#endif
