/* MD5 message digest (RFC 1321). Words are read and written little-endian byte by byte,
 * so the result does not depend on the machine's byte order. */
#include "clientlib/utilDigest.h"

#include <stdio.h>
#include <string.h>

/* Digests a message in 64-byte blocks. md5Blocks runs four rounds of sixteen steps over each block
   and adds the result into the four chaining words. The update function feeds it whole blocks and
   buffers a partial one in the context. The final function pads the buffered tail with the bit
   length and writes the chaining words out as the digest. Init must come first and Final last; the
   one-shot functions run all three on a stack context. */
static uint32_t rotl32(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

/* Byte 0 is the least significant, so the bytes 01 02 03 04 load as 0x04030201 on any machine. */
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

/* One step: a += F(b,c,d) + word + constant, rotated left by s, plus b. The four round
 * functions are RFC 1321's F, G, H and I, written so that the parts which do not need b (the
 * word, the constant, G's c-and-not-d, H's c-xor-d, I's not-d) are added while b is still being
 * computed. The empty asm keeps the compiler from moving the constant's addition behind the one
 * that waits for b, which would lengthen the chain from step to step by a cycle. */
#define MD5_SETTLE(v) __asm__("" : "+r"(v))
#define MD5_STEP_F(a, b, c, d, word, constant, s) \
    do {                                          \
        (a) += (word) + (uint32_t)(constant);     \
        MD5_SETTLE(a);                            \
        (a) += (d) ^ ((b) & ((c) ^ (d)));         \
        (a) = rotl32((a), (s)) + (b);             \
    } while (0)
#define MD5_STEP_G(a, b, c, d, word, constant, s)            \
    do {                                                     \
        (a) += (word) + (uint32_t)(constant) + ((c) & ~(d)); \
        MD5_SETTLE(a);                                       \
        (a) += (b) & (d);                                    \
        (a) = rotl32((a), (s)) + (b);                        \
    } while (0)
#define MD5_STEP_H(a, b, c, d, word, constant, s) \
    do {                                          \
        uint32_t cd = (c) ^ (d);                  \
        (a) += (word) + (uint32_t)(constant);     \
        MD5_SETTLE(a);                            \
        MD5_SETTLE(cd);                           \
        (a) += cd ^ (b);                          \
        (a) = rotl32((a), (s)) + (b);             \
    } while (0)
#define MD5_STEP_I(a, b, c, d, word, constant, s) \
    do {                                          \
        uint32_t notD = ~(d);                     \
        (a) += (word) + (uint32_t)(constant);     \
        MD5_SETTLE(a);                            \
        MD5_SETTLE(notD);                         \
        (a) += (c) ^ ((b) | notD);                \
        (a) = rotl32((a), (s)) + (b);             \
    } while (0)

/* Processes count consecutive 64-byte blocks. The constants are floor(abs(sin(i + 1)) * 2^32). */
static void md5Blocks(uint32_t state[4], const unsigned char *blocks, size_t count)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; count > 0; --count, blocks += 64) {
        uint32_t x[16];
        for (int k = 0; k < 16; ++k)
            x[k] = loadLe32(blocks + 4 * k);
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        /* Round 1 takes the words in order with shifts 7, 12, 17 and 22; each step shifts the
           roles of a, b, c and d, so the word just updated becomes b of the next step. */
        MD5_STEP_F(a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP_F(d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP_F(c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP_F(b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP_F(a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP_F(d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP_F(c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP_F(b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP_F(a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP_F(d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP_F(c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP_F(b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP_F(a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP_F(d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP_F(c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP_F(b, c, d, a, x[15], 0x49b40821, 22);

        /* Round 2 takes the word at index 1 + 5k modulo 16 (1, 6, 11, 0, ...) with shifts 5, 9, 14
           and 20. */
        MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP_G(d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP_G(a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP_G(d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP_G(b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8a, 20);

        /* Round 3 takes the word at index 5 + 3k modulo 16 (5, 8, 11, 14, 1, ...) with shifts 4,
           11, 16 and 23. */
        MD5_STEP_H(a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP_H(d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP_H(c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP_H(b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP_H(a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP_H(d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP_H(c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP_H(b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP_H(a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP_H(d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP_H(c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP_H(b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP_H(a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP_H(d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP_H(c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP_H(b, c, d, a, x[2], 0xc4ac5665, 23);

        /* Round 4 takes the word at index 7k modulo 16 (0, 7, 14, 5, ...) with shifts 6, 10, 15
           and 21. */
        MD5_STEP_I(a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP_I(d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP_I(c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP_I(b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP_I(a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP_I(d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP_I(c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP_I(b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP_I(a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP_I(d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP_I(c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP_I(b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP_I(a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP_I(d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP_I(c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP_I(b, c, d, a, x[9], 0xeb86d391, 21);

        /* Adding the block's starting words back in, modulo 2^32, gives the chaining words the
           next block starts from. */
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

void utilMd5Init(UtilMd5Ctx *ctx)
{
    /* The block buffer is left as it is because waiting = 0 marks it empty. */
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
    if (length == 0)
        return;
    /* The length is kept in bits modulo 2^64, as the padding needs; e.g. 3 bytes add 24. */
    ctx->bitCount += (uint64_t)length << 3;
    /* Top up a partly filled block first; whole blocks are then digested straight from the
     * caller's bytes, and only the tail is kept. */
    if (ctx->waiting > 0) {
        /* Example: with 60 bytes waiting and 10 new ones, 4 complete the block, which is digested,
           and the other 6 go on to the tail step. */
        size_t take = 64 - ctx->waiting;
        if (take > length)
            take = length;
        memcpy(ctx->block + ctx->waiting, in, take);
        ctx->waiting += (uint32_t)take;
        in += take;
        length -= take;
        /* A block that is still short means every new byte went into it, so nothing is left for
           the steps below. */
        if (ctx->waiting < 64)
            return;
        md5Blocks(ctx->state, ctx->block, 1);
        ctx->waiting = 0;
    }
    /* Whole blocks are digested straight from the caller's memory and masking with 63 keeps the
       remainder; e.g. 150 bytes digest 2 blocks and keep 22. */
    if (length >= 64) {
        md5Blocks(ctx->state, in, length / 64);
        in += length & ~(size_t)63;
        length &= 63;
    }
    /* The tail goes to the start of block, which is empty here because any waiting bytes were
       completed and digested above. */
    if (length > 0) {
        memcpy(ctx->block, in, length);
        ctx->waiting = (uint32_t)length;
    }
}

void utilMd5Final(UtilMd5Ctx *ctx, unsigned char digest[UTIL_MD5_DIGEST_LEN])
{
    uint64_t bits = ctx->bitCount;
    unsigned char lengthLe[8];
    for (int k = 0; k < 8; ++k)
        lengthLe[k] = (unsigned char)(bits >> (8 * k));

    /* 0x80, then zeros up to 56 bytes modulo 64, then the 64-bit length, written in place. */
    uint32_t used = ctx->waiting;
    /* waiting is below 64 here because Update digests a block as soon as it fills, so the 0x80
       marker always fits. */
    ctx->block[used++] = 0x80;
    /* Past 56 used bytes there is no room for the 8-byte length, so this block is zero-filled and
       digested and the length gets a block of its own; e.g. 56 waiting bytes (57 with the marker)
       need two blocks, while 55 need one. */
    if (used > 56) {
        memset(ctx->block + used, 0, 64 - used);
        md5Blocks(ctx->state, ctx->block, 1);
        used = 0;
    }
    memset(ctx->block + used, 0, 56 - used);
    memcpy(ctx->block + 56, lengthLe, sizeof lengthLe);
    md5Blocks(ctx->state, ctx->block, 1);

    for (int k = 0; k < 4; ++k)
        storeLe32(digest + 4 * k, ctx->state[k]);
    /* After the wipe the chaining words are zero, so a later Update or Final gives a real digest
       only after a fresh Init. */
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
    /* Each byte becomes two upper-case hex digits; the limit of 3 leaves room for snprintf's NUL,
       which the next pair overwrites, and the last pair's NUL ends the string at index 32. */
    for (int k = 0; k < UTIL_MD5_DIGEST_LEN; ++k)
        snprintf(hex + 2 * k, 3, "%02X", digest[k]);
    return 0;
}
