/* MD5 message digest (RFC 1321). Words are read and written little-endian byte by byte,
 * so the result does not depend on the machine's byte order. */
#include "clientlib/utilDigest.h"

#include <stdio.h>
#include <string.h>

static uint32_t rotl32(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

static uint32_t loadLe32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static void storeLe32(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

/* Per-step additive constants: floor(abs(sin(i + 1)) * 2^32). */
static const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

/* Left-rotation amounts, four per round. */
static const unsigned kShift[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

static void md5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int k = 0; k < 16; ++k)
        x[k] = loadLe32(block + 4 * k);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned step = 0; step < 64; ++step) {
        unsigned round = step / 16;
        uint32_t f;
        unsigned word;
        switch (round) {
        case 0: f = (b & c) | (~b & d); word = step; break;
        case 1: f = (b & d) | (c & ~d); word = (5 * step + 1) % 16; break;
        case 2: f = b ^ c ^ d; word = (3 * step + 5) % 16; break;
        default: f = c ^ (b | ~d); word = (7 * step) % 16; break;
        }
        uint32_t rotated = rotl32(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void utilMd5Init(UtilMd5Ctx *ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->bitCount = 0;
    ctx->waiting = 0;
}

void utilMd5Update(UtilMd5Ctx *ctx, const void *bytes, size_t length)
{
    const unsigned char *in = (const unsigned char *)bytes;
    ctx->bitCount += (uint64_t)length << 3;
    while (length > 0) {
        size_t take = 64 - ctx->waiting;
        if (take > length)
            take = length;
        memcpy(ctx->block + ctx->waiting, in, take);
        ctx->waiting += (uint32_t)take;
        in += take;
        length -= take;
        if (ctx->waiting == 64) {
            md5Transform(ctx->state, ctx->block);
            ctx->waiting = 0;
        }
    }
}

void utilMd5Final(UtilMd5Ctx *ctx, unsigned char digest[UTIL_MD5_DIGEST_LEN])
{
    uint64_t bits = ctx->bitCount;
    unsigned char lengthLe[8];
    for (int k = 0; k < 8; ++k)
        lengthLe[k] = (unsigned char)(bits >> (8 * k));

    /* 0x80, then zeros up to 56 bytes modulo 64, then the 64-bit length. */
    static const unsigned char kPadding[64] = { 0x80 };
    size_t padLength = ctx->waiting < 56 ? 56 - ctx->waiting : 120 - ctx->waiting;
    utilMd5Update(ctx, kPadding, padLength);
    utilMd5Update(ctx, lengthLe, sizeof lengthLe);

    for (int k = 0; k < 4; ++k)
        storeLe32(digest + 4 * k, ctx->state[k]);
    memset(ctx, 0, sizeof *ctx);
}

int utilMd5(const void *bytes, size_t length, unsigned char digest[UTIL_MD5_DIGEST_LEN])
{
    if (digest == NULL || (bytes == NULL && length > 0))
        return -1;
    UtilMd5Ctx ctx;
    utilMd5Init(&ctx);
    utilMd5Update(&ctx, bytes, length);
    utilMd5Final(&ctx, digest);
    return 0;
}

int utilMd5Hex(const void *bytes, size_t length, char hex[UTIL_MD5_HEX_LEN])
{
    unsigned char digest[UTIL_MD5_DIGEST_LEN];
    if (hex == NULL || utilMd5(bytes, length, digest) != 0)
        return -1;
    for (int k = 0; k < UTIL_MD5_DIGEST_LEN; ++k)
        snprintf(hex + 2 * k, 3, "%02X", digest[k]);
    return 0;
}
