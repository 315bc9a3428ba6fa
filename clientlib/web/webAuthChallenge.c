/* Parsing of a WWW-Authenticate digest challenge into a DigestAuth. */
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/webAuth.h"

static const char kSchemeDelimiters[] = " \r\t\n";
/* Keys also end at '=' and at a quotation mark, so in realm="x" the key token is realm and the
   value token after it is x. */
static const char kKeyDelimiters[] = " \r\t\n,=\"";
/* A value may hold '=' (base64 nonces do), but no blank, comma or quotation mark. */
static const char kValueDelimiters[] = " \r\t\n,\"";

/* The record field a challenge key fills, or null for a key that is skipped. */
static char **fieldOfKey(DigestAuth *auth, const char *key)
{
    /* qop is handled by the parser, and method and password never come from a challenge. Any key
       not in this table is skipped along with its value. */
    struct {
        const char *name;
        char **field;
    } keys[] = {
        {"username", &auth->username}, {"realm", &auth->realm},   {"uri", &auth->uri},
        {"cnonce", &auth->cnonce},     {"nonce", &auth->nonce},   {"nc", &auth->nc},
        {"response", &auth->response}, {"opaque", &auth->opaque},
    };
    for (size_t k = 0; k < sizeof keys / sizeof keys[0]; ++k)
        if (utilStrICmp(key, keys[k].name) == 0)
            return keys[k].field;
    return NULL;
}

static int storeCopy(char **field, const char *value)
{
    /* The old text is freed only after the copy succeeds, so a failure leaves the field as it was;
       a repeated key keeps its last value. */
    char *copy = utilStrDup(value);
    if (copy == NULL)
        return -1;
    free(*field);
    *field = copy;
    return 0;
}

int webAuthParseChallenge(char *challenge, const char *method, DigestAuth *auth)
{
    if (challenge == NULL || auth == NULL)
        return -1;
    char *cursor = NULL;
    const char *scheme = utilStrTok(challenge, kSchemeDelimiters, &cursor);
    if (scheme == NULL || utilStrICmp(scheme, "Digest") != 0)
        return -1;
    for (;;) {
        const char *key = utilStrTok(NULL, kKeyDelimiters, &cursor);
        if (key == NULL)
            break;
        const char *value = utilStrTok(NULL, kValueDelimiters, &cursor);
        /* A key without a value fails the whole parse, and the fields stored so far stay in auth. */
        if (value == NULL)
            return -1;
        if (utilStrICmp(key, "qop") == 0) {
            /* The only qop value accepted is auth; any other value fails the parse. */
            if (utilStrICmp(value, "auth") != 0)
                return -1;
            auth->qopAuth = 1;
            continue;
        }
        char **field = fieldOfKey(auth, key);
        if (field != NULL && storeCopy(field, value) != 0)
            return -1;
    }
    /* method is copied only after every pair has parsed. */
    return method != NULL ? storeCopy(&auth->method, method) : 0;
}

DigestAuth *webAuthFromChallenge(const char *challenge, const char *method)
{
    /* Parsing a copy leaves the caller's const text unchanged; on failure the half-filled record
       is freed. */
    char *copy = utilStrDup(challenge);
    DigestAuth *auth = webAuthNew();
    if (copy == NULL || auth == NULL || webAuthParseChallenge(copy, method, auth) != 0) {
        free(copy);
        webAuthFree(auth);
        return NULL;
    }
    free(copy);
    return auth;
}
