/* RC4 of RPC bodies, keyed by the server's nonce and the site's 32-byte body key. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilDigest.h"
#include "clientlib/web/web.h"
#include "clientlib/web/webLog.h"

/* Guards bodyKey and bodyKeySet together, so a reader never sees a half-copied key. */
static pthread_mutex_t bodyKeyLock = PTHREAD_MUTEX_INITIALIZER;
static unsigned char bodyKey[WEB_RPC_BODY_KEY_LEN];
static int bodyKeySet = 0;

int WEB_setRpcBodyKey(const unsigned char *key, int length)
{
    /* Only a key of exactly WEB_RPC_BODY_KEY_LEN bytes is taken; a later call replaces it. */
    if (key == NULL || length != WEB_RPC_BODY_KEY_LEN)
        return -1;
    pthread_mutex_lock(&bodyKeyLock);
    memcpy(bodyKey, key, WEB_RPC_BODY_KEY_LEN);
    bodyKeySet = 1;
    pthread_mutex_unlock(&bodyKeyLock);
    return 0;
}

/* Copies the body key out; 0, or -1 while none is set. */
static int copyBodyKey(unsigned char *destination)
{
    pthread_mutex_lock(&bodyKeyLock);
    int set = bodyKeySet;
    if (set)
        memcpy(destination, bodyKey, WEB_RPC_BODY_KEY_LEN);
    pthread_mutex_unlock(&bodyKeyLock);
    return set ? 0 : -1;
}

/* RC4 rewrites s->data in place, so the same call encrypts and decrypts given the same nonce and
   direction. The key is the nonce then the body key for direction 0, and the body key then the
   nonce otherwise. A 10-character nonce with the 32-byte body key gives a 42-byte key; the nonce's
   NUL is not included. */
int rpcCryptBody(const char *nonce, int direction, SafeStr *s)
{
    if (nonce == NULL || s == NULL)
        return -1;
    size_t nonceLength = strlen(nonce);
    size_t keyLength = nonceLength + WEB_RPC_BODY_KEY_LEN;
    unsigned char *key = malloc(keyLength);
    if (key == NULL)
        return -1;
    /* Requests put the nonce first, replies the body key. */
    unsigned char *bodyKeyPlace = direction == 0 ? key + nonceLength : key;
    unsigned char *noncePlace = direction == 0 ? key : key + WEB_RPC_BODY_KEY_LEN;
    int result = -1;
    if (copyBodyKey(bodyKeyPlace) != 0) {
        webLogError("rpcCryptBody(): No RPC body key has been set\n");
    } else {
        memcpy(noncePlace, nonce, nonceLength);
        UtilRc4State state;
        if (utilRc4Init(key, keyLength, &state) == 0 && utilRc4Crypt(s->data, (size_t)s->length, &state) == 0)
            result = 0;
        /* Key material and cipher state are wiped before the memory is released. */
        explicit_bzero(&state, sizeof state);
    }
    explicit_bzero(key, keyLength);
    free(key);
    return result;
}
