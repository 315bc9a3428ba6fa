/*
 * MD5, CRC-32/BZIP2 and RC4 over caller-owned state.
 *
 * Every function here works only on the state and buffers the caller hands in, so any
 * thread may call them; one state must not be used by two threads at once.
 * Functions that can fail return 0 for success and -1 for failure; nothing is logged.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { UTIL_MD5_DIGEST_LEN = 16, UTIL_MD5_HEX_LEN = 33 /* 32 hex digits and a NUL */ };

/* MD5 running state: chaining words, message length in bits, bytes waiting in the block. */
typedef struct UtilMd5Ctx {
    uint32_t state[4];
    uint64_t bitCount;
    uint32_t waiting;
    unsigned char block[64];
} UtilMd5Ctx;

/* Starts a fresh digest. */
void utilMd5Init(UtilMd5Ctx *ctx);
/* Adds length bytes to the message; may be called any number of times. */
void utilMd5Update(UtilMd5Ctx *ctx, const void *bytes, size_t length);
/* Pads, processes the last block(s) and writes the 16-byte digest. The context is spent. */
void utilMd5Final(UtilMd5Ctx *ctx, unsigned char digest[UTIL_MD5_DIGEST_LEN]);

/* Digest of one message; -1 for a null output or null bytes with a non-zero length. */
int utilMd5(const void *bytes, size_t length, unsigned char digest[UTIL_MD5_DIGEST_LEN]);
/* The same digest as 32 upper-case hex digits followed by a NUL. */
int utilMd5Hex(const void *bytes, size_t length, char hex[UTIL_MD5_HEX_LEN]);

/* CRC-32/BZIP2 (polynomial 0x04C11DB7, most significant bit first, start 0xFFFFFFFF,
 * result complemented). 0 for no bytes or null bytes. */
uint32_t utilCrc32(const void *bytes, size_t count);
/* The register after the bytes, not complemented; start with 0xFFFFFFFF. */
uint32_t utilCrc32Update(uint32_t reg, const void *bytes, size_t count);
/* The finished CRC of a register. */
uint32_t utilCrc32Finish(uint32_t reg);
/* utilCrc32 with each byte ANDed with 0xDF first, so ASCII letters match in either case. */
uint32_t utilCrc32NoCase(const void *bytes, size_t count);

/* RC4 state: the permutation, then the two output indexes. 258 bytes, owned by the caller. */
typedef struct UtilRc4State {
    unsigned char perm[256];
    unsigned char i;
    unsigned char j;
} UtilRc4State;

/* Key schedule over keyLength (at least 1) key bytes; -1 for a null argument or empty key. */
int utilRc4Init(const void *key, size_t keyLength, UtilRc4State *state);
/* XORs the next length keystream bytes over bytes in place; the stream continues across
 * calls. -1 for a null state, or null bytes with a non-zero length. */
int utilRc4Crypt(void *bytes, size_t length, UtilRc4State *state);

#ifdef __cplusplus
}
#endif
