/*
 * SRFS object content: seek, read, write and RC4 over the chunks.
 *
 * The current chunk is always the chunk that holds the position (the last chunk when the
 * position is the append position just after a full chunk). Every copy is further bounded
 * by the chunk it touches, so no offset can reach outside a chunk.
 */
#include "clientlib/srfs.h"
#include "clientlib/utilDigest.h"

#include <stdlib.h>
#include <string.h>

/* The index-th chunk (0-based), or the last one when the object has fewer. */
static SrfsChunk *chunkAt(const SrfsObject *object, int32_t index)
{
    SrfsChunk *chunk = object->first;
    for (int32_t k = 0; chunk != NULL && chunk->next != NULL && k < index; ++k)
        chunk = chunk->next;
    return chunk;
}

static int32_t saturate32(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

int SRFS_seek(SrfsObject *object, int offset, int origin)
{
    if (object == NULL)
        return -1;
    int64_t target;
    if (origin == SRFS_SEEK_SET)
        target = offset;
    else if (origin == SRFS_SEEK_CUR)
        target = (int64_t)object->position + offset;
    else
        target = (int64_t)object->position - offset;

    if (target > object->size)
        object->position = object->size > 0 ? object->size - 1 : 0;
    else if (target < 0)
        object->position = 0;
    else
        object->position = (int32_t)target;
    object->current = chunkAt(object, object->position / object->chunkSize);
    return saturate32(target);
}

int SRFS_read(SrfsObject *object, void *destination, int length)
{
    if (object == NULL || length < 0 || (destination == NULL && length > 0))
        return -1;
    if (object->position >= object->size)
        return 0;
    int32_t wanted = length < object->size - object->position ? length : object->size - object->position;
    unsigned char *out = destination;
    int32_t copied = 0;
    while (copied < wanted) {
        SrfsChunk *chunk = object->current;
        int32_t inChunk = object->position % object->chunkSize;
        if (chunk == NULL || inChunk >= chunk->used)
            break;
        int32_t take = chunk->used - inChunk;
        if (take > wanted - copied)
            take = wanted - copied;
        memcpy(out + copied, chunk->data + inChunk, (size_t)take);
        copied += take;
        object->position += take;
        if (inChunk + take == object->chunkSize && chunk->next != NULL)
            object->current = chunk->next;
        else if (inChunk + take == chunk->used)
            break; /* the object's data ends in this chunk */
    }
    return copied;
}

/* Appends a zero-filled chunk after the last one and makes it current; -1 without memory. */
static int appendChunk(SrfsObject *object)
{
    SrfsChunk *chunk = calloc(1, sizeof *chunk);
    if (chunk == NULL)
        return -1;
    chunk->data = calloc((size_t)object->chunkSize, 1);
    if (chunk->data == NULL) {
        free(chunk);
        return -1;
    }
    SrfsChunk *last = object->current != NULL ? object->current : object->first;
    while (last != NULL && last->next != NULL)
        last = last->next;
    if (last != NULL)
        last->next = chunk;
    else
        object->first = chunk;
    object->current = chunk;
    return 0;
}

int SRFS_write(SrfsObject *object, const void *bytes, int length)
{
    if (object == NULL || length < 0 || (bytes == NULL && length > 0))
        return -1;
    /* Positions and sizes are 32-bit: write only what fits below that limit. */
    if (length > INT32_MAX - object->position)
        length = INT32_MAX - object->position;
    const unsigned char *in = bytes;
    int32_t written = 0;
    while (written < length) {
        int32_t inChunk = object->position % object->chunkSize;
        if (inChunk == 0 && object->position >= object->size && appendChunk(object) != 0)
            break;
        SrfsChunk *chunk = object->current;
        if (chunk == NULL || object->first == NULL)
            return -1;
        int32_t put = object->chunkSize - inChunk;
        if (put > length - written)
            put = length - written;
        memcpy(chunk->data + inChunk, in + written, (size_t)put);
        written += put;
        object->position += put;
        if (inChunk + put > chunk->used) {
            object->size += inChunk + put - chunk->used;
            chunk->used = inChunk + put;
        }
        if (inChunk + put == object->chunkSize && chunk->next != NULL)
            object->current = chunk->next;
    }
    return written;
}

int SRFS_crypt(SrfsObject *object, const void *key, int keyLength)
{
    UtilRc4State state;
    if (object == NULL || keyLength < 1 || utilRc4Init(key, (size_t)keyLength, &state) != 0)
        return -1;
    for (SrfsChunk *chunk = object->first; chunk != NULL; chunk = chunk->next)
        utilRc4Crypt(chunk->data, (size_t)chunk->used, &state);
    return 0;
}
