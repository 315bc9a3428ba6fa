/*
 * SRFS: growable in-memory byte objects made of fixed-size chunks, kept in one registry.
 *
 * Threads: only the registry is locked (create, destroy, free-all, shutdown may run on any
 * thread). An object's content, position and chunks belong to whoever created it and are
 * used by one thread at a time. An object must not be used after SRFS_shutdown or
 * SRFS_freeAll, which free it.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Chunk size used when SRFS_init is given one below 1 (and before any SRFS_init). */
enum { SRFS_DEFAULT_CHUNK_SIZE = 65536 };

/* Seek origins. Any other value seeks backwards from the position. */
enum { SRFS_SEEK_SET = 0, SRFS_SEEK_CUR = 1, SRFS_SEEK_BACK = 2 };

typedef struct SrfsChunk {
    unsigned char *data; /* chunkSize bytes, zero-filled when made */
    int32_t used;        /* bytes of this chunk that belong to the object */
    struct SrfsChunk *next;
} SrfsChunk;

typedef struct SrfsObject {
    int32_t position; /* offset of the next byte to read or write */
    int32_t size;     /* bytes held */
    SrfsChunk *first;
    SrfsChunk *current;      /* the chunk that holds the position */
    struct SrfsObject *next; /* registry link, newest first */
    int32_t chunkSize;       /* fixed when the object is made */
} SrfsObject;

/* Sets the chunk size for new objects, empties the registry and enables SRFS; 0.
 * -1 while already enabled (pair every init with SRFS_shutdown). */
int SRFS_init(int chunkSize);
/* When enabled: disables SRFS and frees every registered object. */
void SRFS_shutdown(void);

/* New empty object linked at the head of the registry; null when out of memory. */
SrfsObject *SRFS_create(void);
/* Frees the object's chunks, unlinks it and frees it; accepts null. */
void SRFS_destroy(SrfsObject *object);
/* Detaches the whole registry, then frees every object and its chunks; 0. */
int SRFS_freeAll(void);

/*
 * Moves the position to offset (SRFS_SEEK_SET), position + offset (SRFS_SEEK_CUR) or
 * position - offset (any other origin). A target beyond the size stops at the last byte
 * (0 in an empty object); a target equal to the size is the append position; a negative
 * target stops at 0. Returns the target before clamping (saturated to 32 bits), -1 for a
 * null object.
 */
int SRFS_seek(SrfsObject *object, int offset, int origin);
/* Copies up to length bytes from the position; the number copied, 0 at or after the end,
 * -1 for bad arguments. */
int SRFS_read(SrfsObject *object, void *destination, int length);
/* Writes length bytes at the position, adding chunks as needed; the number written (fewer
 * when memory or the 32-bit size runs out), -1 for bad arguments or a broken chain. */
int SRFS_write(SrfsObject *object, const void *bytes, int length);
/* RC4 of the key over all chunks' used bytes as one keystream; position, size and chunks
 * are unchanged. The same call enciphers and deciphers. 0, or -1 for bad arguments. */
int SRFS_crypt(SrfsObject *object, const void *key, int keyLength);

#ifdef __cplusplus
}
#endif
