/* RC4 stream cipher: the standard key schedule and output generation. */
#include "clientlib/utilDigest.h"

/* Keys the 256-byte permutation by swapping each entry with one chosen from a running sum of
   entries and key bytes. It then produces keystream by further swaps driven by the two indexes
   kept in the state, so one stream continues across calls. */
int utilRc4Init(const void *key, size_t keyLength, UtilRc4State *state)
{
    if (key == NULL || keyLength == 0 || state == NULL)
        return -1;
    const unsigned char *k = (const unsigned char *)key;
    for (int n = 0; n < 256; ++n)
        state->perm[n] = (unsigned char)n;
    unsigned char j = 0;
    for (int n = 0; n < 256; ++n) {
        /* The key bytes repeat cyclically, and the unsigned char cast makes the sum wrap modulo
           256. */
        j = (unsigned char)(j + state->perm[n] + k[(size_t)n % keyLength]);
        unsigned char swap = state->perm[n];
        state->perm[n] = state->perm[j];
        state->perm[j] = swap;
    }
    state->i = 0;
    state->j = 0;
    return 0;
}

int utilRc4Crypt(void *bytes, size_t length, UtilRc4State *state)
{
    if (state == NULL || (bytes == NULL && length > 0))
        return -1;
    unsigned char *p = (unsigned char *)bytes;
    unsigned char i = state->i, j = state->j;
    for (size_t n = 0; n < length; ++n) {
        i = (unsigned char)(i + 1);
        j = (unsigned char)(j + state->perm[i]);
        unsigned char swap = state->perm[i];
        state->perm[i] = state->perm[j];
        state->perm[j] = swap;
        /* The output byte is the entry at the sum, modulo 256, of the two entries just swapped. */
        p[n] ^= state->perm[(unsigned char)(state->perm[i] + state->perm[j])];
    }
    state->i = i;
    state->j = j;
    return 0;
}
