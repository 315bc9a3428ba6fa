/* The method and DOV registries and the default credentials, under one lock. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilList.h"
#include "clientlib/utilStr.h"
#include "clientlib/web/webRpcInternal.h"

/* The entry owns name as a heap copy, while info keeps the caller's params and results pointers as
   given. Those arrays must stay valid while the method is registered. */
typedef struct RpcMethodEntry {
    UtilListNode node;
    char *name;
    RpcMethodInfo info;
} RpcMethodEntry;

/* The entry holds only the caller's descriptor pointer, which findDovDescriptor later hands out.
   The descriptor must therefore outlive its registration. */
typedef struct RpcDovEntry {
    UtilListNode node;
    const DovDescriptor *dov;
} RpcDovEntry;

/* This one mutex guards both lists and both credential strings. */
static pthread_mutex_t registryLock = PTHREAD_MUTEX_INITIALIZER;
static UtilList methods;
static UtilList dovs;
static char *defaultUser;
static char *defaultPassword;

static void freeMethodEntry(RpcMethodEntry *entry)
{
    free(entry->name);
    free(entry);
}

/* The caller holds the lock. Method entries free their name copies, while DOV entries free only
   the entry and never the descriptor. */
static void emptyRegistries(void)
{
    RpcMethodEntry *method;
    while ((method = utilLstPopFront(&methods)) != NULL)
        freeMethodEntry(method);
    RpcDovEntry *dov;
    while ((dov = utilLstPopFront(&dovs)) != NULL)
        free(dov);
}

int WEB_rpcInit(void)
{
    pthread_mutex_lock(&registryLock);
    /* Emptying before re-initialising lets a repeated call drop earlier registrations. The default
       credentials are not touched here. */
    emptyRegistries();
    utilLstInit(&methods);
    utilLstInit(&dovs);
    pthread_mutex_unlock(&registryLock);
    rpcLogDebug("WEB_rpcInit: Initialization complete\n");
    return 0;
}

int WEB_rpcSetDefaultCredentials(const char *userName, const char *password)
{
    /* Both copies are made before locking, so the lock is held only for the swap, and a failed
       copy leaves the old pair in place. */
    char *user = utilStrDup(userName);
    char *pass = utilStrDup(password);
    if (user == NULL || pass == NULL) {
        free(user);
        free(pass);
        return -1;
    }
    pthread_mutex_lock(&registryLock);
    free(defaultUser);
    free(defaultPassword);
    defaultUser = user;
    defaultPassword = pass;
    pthread_mutex_unlock(&registryLock);
    return 0;
}

int rpcDefaultCredentials(char **userName, char **password)
{
    /* The strings are copied under the lock, so a concurrent WEB_rpcSetDefaultCredentials cannot
       free them mid-copy. */
    pthread_mutex_lock(&registryLock);
    *userName = utilStrDup(defaultUser);
    *password = utilStrDup(defaultPassword);
    pthread_mutex_unlock(&registryLock);
    /* If either copy is missing, including while no credentials are set, the result is -1 with
       both outputs null. A caller never gets one credential without the other. */
    if (*userName == NULL || *password == NULL) {
        free(*userName);
        free(*password);
        *userName = *password = NULL;
        return -1;
    }
    return 0;
}

/* Callers hold the lock. */
static RpcMethodEntry *findMethodEntry(const char *name, int ignoreCase)
{
    for (RpcMethodEntry *entry = utilLstFirst(&methods); entry != NULL; entry = utilLstNext(entry)) {
        if (ignoreCase ? utilStrICmp(entry->name, name) == 0 : strcmp(entry->name, name) == 0)
            return entry;
    }
    return NULL;
}

static RpcDovEntry *findDovEntry(const char *name)
{
    for (RpcDovEntry *entry = utilLstFirst(&dovs); entry != NULL; entry = utilLstNext(entry)) {
        if (utilStrICmp(entry->dov->name, name) == 0)
            return entry;
    }
    return NULL;
}

int WEB_rpcRegisterMethod(const char *name, const RpcItem *params, int paramCount, const RpcItem *results,
                          int resultCount)
{
    /* Negative counts, and missing arrays for positive counts, are refused before the lock is
       taken. */
    if (name == NULL || paramCount < 0 || resultCount < 0 || (paramCount > 0 && params == NULL) ||
        (resultCount > 0 && results == NULL))
        return -1;
    int result = -1;
    pthread_mutex_lock(&registryLock);
    /* The duplicate test ignores case, so "Login" blocks a later "login", while rpcFindMethod
       matches names exactly. */
    if (findMethodEntry(name, 1) != NULL) {
        rpcLogDebug("Method=%s already registered.\n", name);
    } else {
        RpcMethodEntry *entry = calloc(1, sizeof *entry);
        if (entry != NULL && (entry->name = utilStrDup(name)) != NULL) {
            entry->info = (RpcMethodInfo){params, paramCount, results, resultCount};
            utilLstAppend(&methods, entry);
            result = 0;
        } else {
            free(entry);
        }
    }
    pthread_mutex_unlock(&registryLock);
    return result;
}

int WEB_rpcUnregisterMethod(const char *name)
{
    if (name == NULL)
        return -1;
    pthread_mutex_lock(&registryLock);
    /* Removal also ignores case, so any capitalisation of a registered name removes it. */
    RpcMethodEntry *entry = findMethodEntry(name, 1);
    if (entry != NULL) {
        utilLstRemove(&methods, entry);
        freeMethodEntry(entry);
    }
    pthread_mutex_unlock(&registryLock);
    return entry != NULL ? 0 : -1;
}

int WEB_rpcRegisterDov(const DovDescriptor *dov)
{
    if (dov == NULL || dov->name == NULL || dov->elemCount < 0 || (dov->elemCount > 0 && dov->elems == NULL))
        return -1;
    int result = -1;
    pthread_mutex_lock(&registryLock);
    /* DOV names are compared ignoring case, both here and in findDovDescriptor. */
    if (findDovEntry(dov->name) != NULL) {
        rpcLogDebug("DOV=%s already registered.\n", dov->name);
    } else {
        RpcDovEntry *entry = calloc(1, sizeof *entry);
        if (entry != NULL) {
            entry->dov = dov;
            utilLstAppend(&dovs, entry);
            result = 0;
        }
    }
    pthread_mutex_unlock(&registryLock);
    return result;
}

int WEB_rpcUnregisterDov(const DovDescriptor *dov)
{
    if (dov == NULL || dov->name == NULL)
        return -1;
    pthread_mutex_lock(&registryLock);
    /* Removal goes by the descriptor's name, not its address, so another descriptor with the same
       name removes the registered one. */
    RpcDovEntry *entry = findDovEntry(dov->name);
    if (entry != NULL) {
        utilLstRemove(&dovs, entry);
        free(entry);
    }
    pthread_mutex_unlock(&registryLock);
    return entry != NULL ? 0 : -1;
}

int rpcFindMethod(const char *name, RpcMethodInfo *info)
{
    pthread_mutex_lock(&registryLock);
    const RpcMethodEntry *entry = findMethodEntry(name, 0);
    if (entry != NULL)
        *info = entry->info;
    pthread_mutex_unlock(&registryLock);
    return entry != NULL ? 0 : -1;
}

const DovDescriptor *findDovDescriptor(const char *name)
{
    if (name == NULL)
        return NULL;
    pthread_mutex_lock(&registryLock);
    const RpcDovEntry *entry = findDovEntry(name);
    /* Only the pointer is read under the lock; the descriptor it points to is not guarded by it. */
    const DovDescriptor *dov = entry != NULL ? entry->dov : NULL;
    pthread_mutex_unlock(&registryLock);
    return dov;
}
