/* CRC-32/BZIP2: polynomial 0x04C11DB7 fed most significant bit first. */
#include "clientlib/utilDigest.h"

#include <pthread.h>

/* Table-driven CRC-32 with the register kept unreflected. A 256-entry table, built once on first
   use, holds the register change for each top byte. Every entry point goes through one shared loop
   that differs only by the mask applied to input bytes. Callers of the update function keep the
   running register themselves and complement it only at the finish. */
static uint32_t crcTable[256];
static pthread_once_t crcTableOnce = PTHREAD_ONCE_INIT;

static void buildCrcTable(void)
{
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t reg = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
        crcTable[byte] = reg;
    }
}

static uint32_t crcUpdateMasked(uint32_t reg, const unsigned char *in, size_t count, unsigned char mask)
{
    /* pthread_once makes concurrent first calls build the table exactly once before any lookup. */
    pthread_once(&crcTableOnce, buildCrcTable);
    for (size_t k = 0; k < count; ++k)
        reg = (reg << 8) ^ crcTable[((reg >> 24) ^ (in[k] & mask)) & 0xFFu];
    return reg;
}

uint32_t utilCrc32Update(uint32_t reg, const void *bytes, size_t count)
{
    if (bytes == NULL)
        return reg;
    return crcUpdateMasked(reg, (const unsigned char *)bytes, count, 0xFF);
}

uint32_t utilCrc32Finish(uint32_t reg) { return ~reg; }

uint32_t utilCrc32(const void *bytes, size_t count)
{
    /* The zero for no bytes agrees with finishing the untouched start register, since the
       complement of 0xFFFFFFFF is 0. */
    if (bytes == NULL || count == 0)
        return 0;
    return utilCrc32Finish(crcUpdateMasked(0xFFFFFFFFu, (const unsigned char *)bytes, count, 0xFF));
}

uint32_t utilCrc32NoCase(const void *bytes, size_t count)
{
    if (bytes == NULL || count == 0)
        return 0;
    return utilCrc32Finish(crcUpdateMasked(0xFFFFFFFFu, (const unsigned char *)bytes, count, 0xDF));
}
