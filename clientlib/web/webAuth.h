/*
 * HTTP digest authentication with MD5, in two forms:
 * - the client-nonce form: a complete Authorization line for a GET that needs no challenge,
 *   with a nonce made from the clock and the fixed user name "krvPhone";
 * - the challenge form (qop "auth"): a WWW-Authenticate challenge parsed into a DigestAuth,
 *   and a fresh cnonce and response for every request.
 *
 * No shared state but the cnonce constant (set at start-up) and a per-thread random
 * generator, so the GUI thread and the presence thread may use it at the same time; one
 * DigestAuth belongs to one thread at a time.
 */
#pragma once

#include <stdint.h>

#include "clientlib/SafeStr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every text is a heap C string owned by the record, null when absent. */
typedef struct DigestAuth {
    char *username;
    char *password;
    char *realm;
    char *opaque;
    char *uri;
    char *cnonce;
    char *nonce;
    char *nc;
    char *response;
    char *method;
    int32_t qopAuth; /* 1 when the challenge asked for qop "auth" */
} DigestAuth;

/* A zero-filled record; null without memory. */
DigestAuth *webAuthNew(void);
/* Frees every text and the record; accepts null. */
void webAuthFree(DigestAuth *auth);

/* Sets the 32-bit constant mixed into every cnonce (a site setting; the server never needs
 * it). Call at start-up, before requests run on other threads. */
void WEB_setCnonceConstant(uint32_t constant);

/*
 * The client-nonce Authorization line for a GET of path (with its query), with key as the
 * password and the current time as the nonce; a heap C string ending in "\r\n", or null.
 */
char *webAuthGetLine(const char *path, const char *key);
/* Builds that line for the given nonce into out and appends a NUL; -1 when an argument is
 * null or memory runs out. */
int webAuthClientNonceLine(const char *path, const char *userName, const char *password, const char *nonce,
                           SafeStr *out);

/* A new record from a challenge value, holding a copy of method; null when the challenge
 * does not parse. The challenge text itself is left unchanged. */
DigestAuth *webAuthFromChallenge(const char *challenge, const char *method);
/* Fills auth from a challenge value, which is tokenized in place; 0 or -1. */
int webAuthParseChallenge(char *challenge, const char *method, DigestAuth *auth);

/* New cnonce, nc and response for the next request; the Authorization value as a
 * NUL-terminated SafeStr (the NUL counted in its length), or null. */
SafeStr *webAuthPrepare(DigestAuth *auth);
/* The response digest (heap C string), or null when a field it needs is missing. */
char *webAuthResponse(const DigestAuth *auth);
/* The Authorization value of the record's fields as a NUL-terminated SafeStr; null without a
 * nonce, or when a field would break the header (a quotation mark, CR or LF). */
SafeStr *webAuthHeaderValue(const DigestAuth *auth);
/* A new cnonce: 44 characters of base64 (heap C string), or null. */
char *webAuthMakeCnonce(void);

/* Replaces the content of s with the 32 lower-case hex digits of its MD5; 0 or -1. */
int md5HexLower(SafeStr *s);
/* Appends the standard base64 text of the bytes (with '=' fill, no line breaks); 0 or -1. */
int base64Encode(const unsigned char *bytes, int length, SafeStr *out);

#ifdef __cplusplus
}
#endif
