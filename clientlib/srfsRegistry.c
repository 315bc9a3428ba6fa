/* SRFS registry: module state, object creation and release. */
#include "clientlib/srfs.h"

#include <pthread.h>
#include <stdlib.h>

/* The lock lives for the whole process, so create and destroy stay safe before SRFS_init
 * and after SRFS_shutdown (neither looks at the enabled flag). */
static pthread_mutex_t registryLock = PTHREAD_MUTEX_INITIALIZER;
static int enabled;
/* Read under the lock by SRFS_create. Each object keeps its own copy, so a later init does not
   change existing objects. */
static int chunkSizeForNew = SRFS_DEFAULT_CHUNK_SIZE;
/* Singly linked through next, newest first. */
static SrfsObject *registry;

static void freeObject(SrfsObject *object)
{
    SrfsChunk *chunk = object->first;
    while (chunk != NULL) {
        SrfsChunk *next = chunk->next;
        free(chunk->data);
        free(chunk);
        chunk = next;
    }
    free(object);
}

static void freeChain(SrfsObject *object)
{
    while (object != NULL) {
        SrfsObject *next = object->next;
        freeObject(object);
        object = next;
    }
}

int SRFS_init(int chunkSize)
{
    pthread_mutex_lock(&registryLock);
    /* A second init while enabled changes nothing, not even the chunk size. */
    int refused = enabled;
    if (!refused) {
        chunkSizeForNew = chunkSize < 1 ? SRFS_DEFAULT_CHUNK_SIZE : chunkSize;
        enabled = 1;
    }
    pthread_mutex_unlock(&registryLock);
    return refused ? -1 : 0;
}

void SRFS_shutdown(void)
{
    pthread_mutex_lock(&registryLock);
    int wasEnabled = enabled;
    enabled = 0;
    pthread_mutex_unlock(&registryLock);
    /* Called only after the unlock because SRFS_freeAll takes the same non-recursive lock. */
    if (wasEnabled)
        SRFS_freeAll();
}

SrfsObject *SRFS_create(void)
{
    /* calloc leaves position, size and chunk pointers at zero. */
    SrfsObject *object = calloc(1, sizeof *object);
    if (object == NULL)
        return NULL;
    pthread_mutex_lock(&registryLock);
    object->chunkSize = chunkSizeForNew;
    object->next = registry;
    registry = object;
    pthread_mutex_unlock(&registryLock);
    return object;
}

void SRFS_destroy(SrfsObject *object)
{
    if (object == NULL)
        return;
    pthread_mutex_lock(&registryLock);
    /* Walking the link pointers unlinks the head and a middle object in the same way. An object
       that is not found is still freed. */
    for (SrfsObject **link = &registry; *link != NULL; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            break;
        }
    }
    pthread_mutex_unlock(&registryLock);
    freeObject(object);
}

int SRFS_freeAll(void)
{
    pthread_mutex_lock(&registryLock);
    /* The registry is detached under the lock and freed after it, so freeing does not hold up
       callers on other threads. */
    SrfsObject *all = registry;
    registry = NULL;
    pthread_mutex_unlock(&registryLock);
    freeChain(all);
    return 0;
}
