/* The save area: "#CFG\n", the parameter text, a NUL and a CRC-32/BZIP2 of all that, most
 * significant byte first, kept through the backend's two callbacks. */
#include <stdlib.h>
#include <string.h>

#include "clientlib/srfs.h"
#include "clientlib/utilDigest.h"
#include "clientlib/web/webLog.h"
#include "pc_clients/common/cfg/cfgState.h"

static const char kHeader[] = "#CFG\n";
/* The overhead is the five header bytes, one NUL and four checksum bytes, so a 100-byte text needs
   a 110-byte area. */
enum { kHeaderLength = 5, kCrcLength = 4, kOverhead = kHeaderLength + 1 + kCrcLength };

/* Parses the area's text (header included; it reads as a comment) in raw mode. */
static int parseSavedText(const unsigned char *text, int length)
{
    SrfsObject *object = SRFS_create();
    if (object == NULL)
        return -1;
    int result = -1;
    /* The parser reads through the object from its current position, so it must be rewound to 0
       after the write. */
    if (SRFS_write(object, text, length) == length && SRFS_seek(object, 0, SRFS_SEEK_SET) == 0) {
        CFG_UpdateContext update = {.source = CFG_SOURCE_SAVE_AREA};
        /* Raw mode (last argument 1) makes every blank a literal blank and every '\' data, so the
           text comes back exactly as it was saved. */
        result = CFG_reportParse(CFG_classTable(), object, CFG_readSrfs, &update, CFG_syntaxError, 1);
    }
    SRFS_destroy(object);
    return result;
}

int CFG_loadSaveArea(void)
{
    int size = cfgModule.saveAreaSize;
    unsigned char *area = malloc((size_t)size);
    if (area == NULL)
        return -1;
    int result = 0;
    /* A nonzero return means there is nothing to load; result stays 0, as it also does after a
       header or checksum failure. */
    if (cfgModule.readSaveArea(area, size) != 0) {
        /* no save area to load */
    } else if (memcmp(area, kHeader, kHeaderLength) != 0) {
        webLogError("CFG: Nonstandard header\n");
    } else {
        /* The NUL must leave room for the checksum after it. */
        const unsigned char *nul = memchr(area + kHeaderLength, 0, (size_t)(size - kHeaderLength - kCrcLength));
        if (nul == NULL) {
            webLogError("CFG: No NULL terminator\n");
        } else {
            /* The length counts the header and the text up to the NUL. With a 3-byte text the NUL
               sits at index 8, textLength is 8, the checksum covers 9 bytes and is read from bytes
               9 to 12. */
            int textLength = (int)(nul - area);
            const unsigned char *stored = nul + 1;
            uint32_t appended =
                (uint32_t)stored[0] << 24 | (uint32_t)stored[1] << 16 | (uint32_t)stored[2] << 8 | stored[3];
            /* The NUL is included in the checksum, as the writer does. */
            uint32_t calculated = utilCrc32(area, (size_t)textLength + 1);
            if (appended != calculated)
                webLogError("CFG: Checksum error, appended: 0x%08X, calculated: 0x%08X\n", (unsigned)appended,
                            (unsigned)calculated);
            else
                result = parseSavedText(area, textLength);
        }
    }
    free(area);
    return result;
}

int CFG_writeSaveArea(const char *text, int length)
{
    /* The cap keeps header, text, NUL and checksum within saveAreaSize bytes. */
    if (!cfgModule.initialised || text == NULL || length < 0 || length > cfgModule.saveAreaSize - kOverhead) {
        webLogError("CFG: Error writing to save area\n");
        return -1;
    }
    int total = length + kOverhead;
    unsigned char *area = malloc((size_t)total);
    if (area == NULL) {
        webLogError("CFG: Error writing to save area\n");
        return -1;
    }
    memcpy(area, kHeader, kHeaderLength);
    memcpy(area + kHeaderLength, text, (size_t)length);
    area[kHeaderLength + length] = 0;
    /* The checksum covers the header, the text and the NUL, the same span that the load checks. */
    uint32_t crc = utilCrc32(area, (size_t)kHeaderLength + (size_t)length + 1);
    unsigned char *tail = area + kHeaderLength + length + 1;
    /* Most significant byte first, the order the load reassembles. */
    tail[0] = (unsigned char)(crc >> 24);
    tail[1] = (unsigned char)(crc >> 16);
    tail[2] = (unsigned char)(crc >> 8);
    tail[3] = (unsigned char)crc;
    int result = cfgModule.writeSaveArea(area, total);
    if (result != 0)
        webLogError("CFG: Error writing to save area\n");
    free(area);
    return result;
}
