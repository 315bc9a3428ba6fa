/* Digest records, the response computation, the Authorization value and the client-nonce
 * line. The challenge parser is in webAuthChallenge.c. */
#include "clientlib/web/webAuth.h"

#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <time.h>

#include "clientlib/utilDigest.h"
#include "clientlib/utilStr.h"
#include "clientlib/web/webAuthTestSeam.h"

/* The fixed user name and realm of the client-nonce form. */
static const char kClientNonceUser[] = "krvPhone";
/* The realm and the user name above are hashed into HA1 and also written as the realm and username
   fields of the client-nonce line; the user name reaches it through webAuthGetLine. */
static const char kClientNonceRealm[] = "jzkv";

/* Shared by all threads and read atomically by every webAuthMakeCnonce, so a value set at start-up
   is seen by request threads. */
static _Atomic uint32_t cnonceConstant = 0;
/* Holds the caller's pointer, not a copy, so the text must stay valid while requests are prepared;
   null means nc "1". */
static _Atomic(const char *) nonceCountOverride = NULL;

void WEB_setCnonceConstant(uint32_t constant) { atomic_store(&cnonceConstant, constant); }

void webAuthOverrideNonceCount(const char *nc) { atomic_store(&nonceCountOverride, nc); }

DigestAuth *webAuthNew(void) { return calloc(1, sizeof(DigestAuth)); }

void webAuthFree(DigestAuth *auth)
{
    if (auth == NULL)
        return;
    /* Every text member of DigestAuth is listed here; a text member added to the record must be
       added here too, or it leaks. */
    char **fields[] = {&auth->username, &auth->password, &auth->realm, &auth->opaque,   &auth->uri,
                       &auth->cnonce,   &auth->nonce,    &auth->nc,    &auth->response, &auth->method};
    for (size_t k = 0; k < sizeof fields / sizeof fields[0]; ++k)
        free(*fields[k]);
    free(auth);
}

/* A digest as 32 lower-case hex digits ("%02x" per byte) and a NUL. */
static void digestToHexLower(const unsigned char digest[UTIL_MD5_DIGEST_LEN], char hex[33])
{
    static const char digits[] = "0123456789abcdef";
    /* High nibble first: byte 0xa5 becomes "a5", so 16 bytes give 32 digits. */
    for (int k = 0; k < UTIL_MD5_DIGEST_LEN; ++k) {
        hex[2 * k] = digits[digest[k] >> 4];
        hex[2 * k + 1] = digits[digest[k] & 15];
    }
    hex[32] = '\0';
}

/* The hex MD5 of the parts joined by ':'. */
static void md5HexOfParts(const char *const *parts, int count, char hex[33])
{
    UtilMd5Ctx ctx;
    utilMd5Init(&ctx);
    /* ':' goes between parts only, so {"u","r","p"} hashes "u:r:p". Each part must be non-null for
       strlen; an empty part still gets its separators. */
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            utilMd5Update(&ctx, ":", 1);
        utilMd5Update(&ctx, parts[k], strlen(parts[k]));
    }
    unsigned char digest[UTIL_MD5_DIGEST_LEN];
    utilMd5Final(&ctx, digest);
    digestToHexLower(digest, hex);
}

int md5HexLower(SafeStr *s)
{
    unsigned char digest[UTIL_MD5_DIGEST_LEN];
    /* On a null s or a hash failure s is left as it was, because the digest is taken before the
       content is cut. */
    if (s == NULL || utilMd5(s->data, (size_t)s->length, digest) != 0)
        return -1;
    char hex[33];
    digestToHexLower(digest, hex);
    SafeStr_truncate(s, 0);
    return SafeStr_appendBytes(s, hex, 32);
}

int base64Encode(const unsigned char *bytes, int length, SafeStr *out)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (out == NULL || length < 0 || (bytes == NULL && length > 0))
        return -1;
    /* Each pass turns up to 3 bytes into 4 characters. The bytes "Ma" give group 0x4D6100, sextets
       19, 22 and 4, so "TWE" and one '='. A length of 0 appends nothing and returns 0. */
    for (int k = 0; k < length; k += 3) {
        int left = length - k;
        uint32_t group = (uint32_t)bytes[k] << 16;
        if (left > 1)
            group |= (uint32_t)bytes[k + 1] << 8;
        if (left > 2)
            group |= bytes[k + 2];
        char quad[4] = {alphabet[(group >> 18) & 63], alphabet[(group >> 12) & 63],
                        left > 1 ? alphabet[(group >> 6) & 63] : '=', left > 2 ? alphabet[group & 63] : '='};
        /* On a failed append, the quads already written stay in out. */
        if (SafeStr_appendBytes(out, quad, 4) != 0)
            return -1;
    }
    return 0;
}

/* Each thread draws from its own generator, seeded from the kernel on first use, so two
 * threads never share or race on random state. */
static uint32_t threadRandom(void)
{
    static _Thread_local uint64_t state = 0;
    /* Zero is a fixed point of xorshift, so the loop repeats until the seed is non-zero; when
       getrandom fails, the clock mixed with the address of this thread's own variable is used
       instead. */
    while (state == 0) {
        if (getrandom(&state, sizeof state, 0) != (ssize_t)sizeof state)
            state = (uint64_t)time(NULL) ^ (uint64_t)(uintptr_t)&state;
    }
    /* xorshift64* */
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    /* Keeps the high 32 bits of the 64-bit product. */
    return (uint32_t)((state * 0x2545F4914F6CDD1DULL) >> 32);
}

char *webAuthMakeCnonce(void)
{
    char text[24];
    /* The widest text, "4294967295:4294967295", is 21 characters plus NUL, within the 24 bytes. */
    snprintf(text, sizeof text, "%u:%u", (unsigned)atomic_load(&cnonceConstant), (unsigned)threadRandom());
    const char *parts[] = {text};
    char hex[33];
    md5HexOfParts(parts, 1, hex);
    SafeStr *encoded = SafeStr_new(NULL, 0);
    char *cnonce = NULL;
    if (encoded == NULL)
        return NULL;
    /* 32 hex characters make 10 full groups and 2 leftover bytes, so 11 quads: 44 characters
       ending in one '='. */
    if (base64Encode((const unsigned char *)hex, 32, encoded) != 0 || SafeStr_detach(encoded, &cnonce, NULL) != 0) {
        SafeStr_free(encoded);
        return NULL;
    }
    return cnonce;
}

/* HA1 is the MD5 of username:realm:password and HA2 that of method:uri. With qop the response is
   the MD5 of HA1:nonce:nc:cnonce:auth:HA2, without it the MD5 of HA1:nonce:HA2, each as lower-case
   hex. */
char *webAuthResponse(const DigestAuth *auth)
{
    if (auth == NULL || auth->username == NULL || auth->realm == NULL || auth->uri == NULL || auth->method == NULL ||
        auth->nonce == NULL)
        return NULL;
    if (auth->qopAuth && (auth->nc == NULL || auth->cnonce == NULL))
        return NULL;
    /* A missing password hashes as empty, so HA1 covers "user:realm:". */
    const char *password = auth->password != NULL ? auth->password : "";
    char ha1[33], ha2[33], response[33];
    const char *ha1Parts[] = {auth->username, auth->realm, password};
    md5HexOfParts(ha1Parts, 3, ha1);
    const char *ha2Parts[] = {auth->method, auth->uri};
    md5HexOfParts(ha2Parts, 2, ha2);
    if (auth->qopAuth) {
        const char *parts[] = {ha1, auth->nonce, auth->nc, auth->cnonce, "auth", ha2};
        md5HexOfParts(parts, 6, response);
    } else {
        const char *parts[] = {ha1, auth->nonce, ha2};
        md5HexOfParts(parts, 3, response);
    }
    return utilStrDup(response);
}

/* A quotation mark, CR or LF inside a quoted field would end the field or the header. */
static int breaksQuotedField(const char *value) { return strpbrk(value, "\"\r\n") != NULL; }

/* Appends key="value", with ", " first unless it is the first field. */
static int appendQuotedField(SafeStr *out, int first, const char *key, const char *value)
{
    /* Checked before anything is appended, so a rejected value leaves out unchanged; a later
       failed append may leave part of the field. */
    if (breaksQuotedField(value))
        return -1;
    if ((!first && SafeStr_append(out, ", ") != 0) || SafeStr_append(out, key) != 0 ||
        SafeStr_append(out, "=\"") != 0 || SafeStr_append(out, value) != 0 || SafeStr_appendChar(out, '"') != 0)
        return -1;
    return 0;
}

/* Fields are written in the table's fixed order and null ones are skipped; the first one written
   gets no leading ", ". qop appears as qop="auth" only when qopAuth is set. */
SafeStr *webAuthHeaderValue(const DigestAuth *auth)
{
    if (auth == NULL || auth->nonce == NULL)
        return NULL;
    SafeStr *out = SafeStr_new("Digest  ", 256);
    if (out == NULL)
        return NULL;
    struct {
        const char *key;
        const char *value;
    } fields[] = {
        {"nonce", auth->nonce},   {"username", auth->username},           {"realm", auth->realm},
        {"uri", auth->uri},       {"qop", auth->qopAuth ? "auth" : NULL}, {"nc", auth->nc},
        {"cnonce", auth->cnonce}, {"response", auth->response},           {"opaque", auth->opaque},
    };
    int first = 1;
    for (size_t k = 0; k < sizeof fields / sizeof fields[0]; ++k) {
        if (fields[k].value == NULL)
            continue;
        if (appendQuotedField(out, first, fields[k].key, fields[k].value) != 0) {
            SafeStr_free(out);
            return NULL;
        }
        first = 0;
    }
    /* The NUL makes data a C string and is counted in the length. */
    if (SafeStr_appendChar(out, '\0') != 0) {
        SafeStr_free(out);
        return NULL;
    }
    return out;
}

/* Replaces a record text with a new heap text (which may be null). */
static void replaceField(char **field, char *value)
{
    free(*field);
    *field = value;
}

/* The order matters: cnonce and nc are replaced before webAuthResponse, which hashes them, and the
   response is replaced before webAuthHeaderValue, which writes it. */
SafeStr *webAuthPrepare(DigestAuth *auth)
{
    if (auth == NULL)
        return NULL;
    const char *nc = atomic_load(&nonceCountOverride);
    replaceField(&auth->cnonce, webAuthMakeCnonce());
    replaceField(&auth->nc, utilStrDup(nc != NULL ? nc : "1"));
    /* On failure the record keeps the null text; the next call replaces it again. */
    if (auth->cnonce == NULL || auth->nc == NULL)
        return NULL;
    replaceField(&auth->response, webAuthResponse(auth));
    return webAuthHeaderValue(auth);
}

/* Hashes without qop, as the MD5 of HA1:nonce:HA2, with method GET and the fixed realm. Appends to
   out without clearing it, and on failure out may hold part of the line. */
int webAuthClientNonceLine(const char *path, const char *userName, const char *password, const char *nonce,
                           SafeStr *out)
{
    if (path == NULL || userName == NULL || password == NULL || nonce == NULL || out == NULL)
        return -1;
    char ha1[33], ha2[33], response[33];
    const char *ha1Parts[] = {userName, kClientNonceRealm, password};
    md5HexOfParts(ha1Parts, 3, ha1);
    const char *ha2Parts[] = {"GET", path};
    md5HexOfParts(ha2Parts, 2, ha2);
    const char *responseParts[] = {ha1, nonce, ha2};
    md5HexOfParts(responseParts, 3, response);

    if (SafeStr_append(out, "Authorization: Digest ") != 0 || appendQuotedField(out, 1, "username", userName) != 0 ||
        appendQuotedField(out, 0, "realm", kClientNonceRealm) != 0 ||
        appendQuotedField(out, 0, "algorithm", "MD5") != 0 || appendQuotedField(out, 0, "uri", path) != 0 ||
        appendQuotedField(out, 0, "nonce", nonce) != 0 || appendQuotedField(out, 0, "response", response) != 0 ||
        SafeStr_append(out, "\r\n") != 0 || SafeStr_appendChar(out, '\0') != 0)
        return -1;
    return 0;
}

char *webAuthGetLine(const char *path, const char *key)
{
    char nonce[24];
    /* The nonce is the clock in lower-case hex: a time of 4096 gives "1000". Sixteen hex digits
       and the NUL fit in 24 bytes. */
    snprintf(nonce, sizeof nonce, "%llx", (unsigned long long)time(NULL));
    SafeStr *line = SafeStr_new(NULL, 256);
    if (line == NULL)
        return NULL;
    char *text = NULL;
    /* key serves as the password under the fixed user name. */
    if (webAuthClientNonceLine(path, kClientNonceUser, key, nonce, line) != 0) {
        SafeStr_free(line);
        return NULL;
    }
    /* The line already ends in a NUL; detaching adds a second one, which does no harm. */
    if (SafeStr_detach(line, &text, NULL) != 0) {
        SafeStr_free(line);
        return NULL;
    }
    return text;
}
