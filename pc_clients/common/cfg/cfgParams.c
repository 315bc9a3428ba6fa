/* The parameter array: set-up, precedence, typed lookups. */
/* For the statically initialised re-entrant mutex. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/webLog.h"
#include "pc_clients/common/cfg/cfgState.h"

CfgModule cfgModule;

/* A recursive mutex lets the same thread lock again: CFG_setValue runs under CFG_update's lock,
   and CFG_getULong calls CFG_getString. */
static pthread_mutex_t moduleLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

void cfgLock(void) { pthread_mutex_lock(&moduleLock); }

void cfgUnlock(void) { pthread_mutex_unlock(&moduleLock); }

/* Accepts a null array, and frees each entry's name and value before the array itself. */
static void freeParams(CFG_Param *params, int count)
{
    for (int k = 0; params != NULL && k < count; ++k) {
        free(params[k].name);
        free(params[k].value);
    }
    free(params);
}

static void freeFactory(CFG_FactoryParam *factory, int count)
{
    for (int k = 0; factory != NULL && k < count; ++k) {
        free((char *)factory[k].name);
        free((char *)factory[k].defaultValue);
    }
    free(factory);
}

/* Deep-copies the caller's table, turning a null default into the empty text. If a copy fails at
   entry k, entries 0 to k are freed, including the half-copied one, and the result is null. */
static CFG_FactoryParam *copyFactory(const CFG_FactoryParam *table, int count)
{
    CFG_FactoryParam *copy = calloc((size_t)count, sizeof *copy);
    for (int k = 0; copy != NULL && k < count; ++k) {
        copy[k] = table[k];
        copy[k].name = utilStrDup(table[k].name);
        copy[k].defaultValue = utilStrDup(table[k].defaultValue != NULL ? table[k].defaultValue : "");
        if (copy[k].name == NULL || copy[k].defaultValue == NULL) {
            freeFactory(copy, k + 1);
            return NULL;
        }
    }
    return copy;
}

static int compareParams(const void *a, const void *b)
{
    return strcmp(((const CFG_Param *)a)->name, ((const CFG_Param *)b)->name);
}

/* The new array is built without the lock and swapped in under it, so a reader sees either the old
   table or the complete new one. On failure the old table stays. Sorting by name is what
   findParam's bisection needs. */
int CFG_setFactoryDefaults(const CFG_FactoryParam *table, int count)
{
    CFG_Param *params = NULL;
    int built = 0;
    int ok = table != NULL && count > 0 && (params = calloc((size_t)count, sizeof *params)) != NULL;
    for (; ok && built < count; ++built) {
        const CFG_FactoryParam *entry = &table[built];
        params[built] = (CFG_Param){
            .name = utilStrDup(entry->name),
            .value = utilStrDup(entry->defaultValue != NULL ? entry->defaultValue : ""),
            .isVolatile = entry->isVolatile,
            .allowFile = entry->allowFile,
            .facOnly = entry->facOnly,
            .source = CFG_SOURCE_FACTORY,
        };
        /* The loop increments built after this test, so on a failure built counts the half-built
           entry as well, and freeParams frees it. */
        ok = params[built].name != NULL && params[built].value != NULL;
    }
    if (!ok) {
        freeParams(params, built);
        webLogError("CFG: Error setting factory defaults\n");
        return -1;
    }
    qsort(params, (size_t)count, sizeof *params, compareParams);
    cfgLock();
    freeParams(cfgModule.params, cfgModule.paramCount);
    cfgModule.params = params;
    cfgModule.paramCount = count;
    cfgUnlock();
    return 0;
}

/* The entry of a name by bisection; null when unknown. Call under the lock. */
static CFG_Param *findParam(const char *name)
{
    if (name == NULL)
        return NULL;
    /* With no parameters high is -1, the loop is skipped, and the result is null. */
    int low = 0, high = cfgModule.paramCount - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int order = strcmp(name, cfgModule.params[middle].name);
        if (order == 0)
            return &cfgModule.params[middle];
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return NULL;
}

int CFG_init(const CFG_FactoryParam *table, int count, CFG_SaveAreaRead readSaveArea, CFG_SaveAreaWrite writeSaveArea,
             int saveAreaSize)
{
    /* A second CFG_init is refused with -1 while the module is initialised. */
    if (cfgModule.initialised || table == NULL || count < 1 || readSaveArea == NULL || writeSaveArea == NULL ||
        saveAreaSize < 10)
        return -1;
    cfgModule.factory = copyFactory(table, count);
    if (cfgModule.factory == NULL) {
        webLogError("CFG: Error copying factory dict\n");
        return -1;
    }
    cfgModule.factoryCount = count;
    cfgModule.readSaveArea = readSaveArea;
    cfgModule.writeSaveArea = writeSaveArea;
    cfgModule.saveAreaSize = saveAreaSize;
    /* On failure the whole module state is zeroed, so a later CFG_init can start again. */
    if (CFG_setFactoryDefaults(cfgModule.factory, count) != 0 || CFG_loadSaveArea() != 0) {
        freeParams(cfgModule.params, cfgModule.paramCount);
        freeFactory(cfgModule.factory, count);
        memset(&cfgModule, 0, sizeof cfgModule);
        return -1;
    }
    cfgModule.initialised = 1;
    webLogDebug("CFG_init() complete, %d parameters\n", cfgModule.paramCount);
    return 0;
}

int CFG_fini(void)
{
    if (!cfgModule.initialised)
        return -1;
    /* Freeing under the lock makes a getter on another thread wait, and afterwards it sees
       initialised as 0 and returns null. */
    cfgLock();
    freeParams(cfgModule.params, cfgModule.paramCount);
    freeFactory(cfgModule.factory, cfgModule.factoryCount);
    memset(&cfgModule, 0, sizeof cfgModule);
    cfgUnlock();
    return 0;
}

int CFG_isInitialised(void) { return cfgModule.initialised; }

const char *CFG_sourceName(int source)
{
    static const char *const names[] = {"Factory", "File", "SaveArea", "External"};
    return (source >= 0 && source < 4) ? names[source] : "???";
}

/* The rules are tried in order. An unknown name or a null value gives -1. A factory-only parameter
   silently keeps its value against SaveArea and logs against File or External. A parameter whose
   allowFile is not 1 logs and refuses File. A SaveArea value beats File. Otherwise the value is
   copied in. A value refused by these rules still returns 0. Example: a parameter with allowFile 1
   set from the save area keeps its value, without a log line, when a File value arrives. */
int CFG_setValue(const char *name, const char *value, CFG_Source source)
{
    cfgLock();
    CFG_Param *param = findParam(name);
    int result = 0;
    if (param == NULL || value == NULL) {
        result = -1;
    } else if (param->facOnly && source == CFG_SOURCE_SAVE_AREA) { /* NOLINT(bugprone-branch-clone) */
        /* kept silently */
    } else if (param->facOnly && (source == CFG_SOURCE_FILE || source == CFG_SOURCE_EXTERNAL)) {
        webLogError("CFG: Factory value of parameter '%s' was not overridden\n", param->name);
    } else if (param->allowFile != 1 && source == CFG_SOURCE_FILE) {
        webLogError("CFG: File value of parameter '%s' did not override %s value\n", param->name,
                    CFG_sourceName(param->source));
    } else if (param->source == CFG_SOURCE_SAVE_AREA && source == CFG_SOURCE_FILE) {
        /* a saved value beats the file */
    } else {
        char *copy = utilStrDup(value);
        if (copy == NULL) {
            result = -1;
        } else {
            free(param->value);
            param->value = copy;
            param->source = (uint8_t)source;
        }
    }
    cfgUnlock();
    return result;
}

char *CFG_getString(const char *name)
{
    cfgLock();
    char *copy = NULL;
    /* The copy is made under the lock, so the caller's text is unaffected by later updates. */
    CFG_Param *param = cfgModule.initialised ? findParam(name) : NULL;
    if (param != NULL)
        copy = utilStrDup(param->value);
    cfgUnlock();
    return copy;
}

int CFG_freeString(char *copy)
{
    /* After CFG_fini the result is -1 and the copy is not freed. */
    if (!cfgModule.initialised || copy == NULL)
        return -1;
    free(copy);
    return 0;
}

unsigned long CFG_getULong(const char *name)
{
    char *value = CFG_getString(name);
    /* With base 0, "0x1F" gives 31 and "010" gives 8. An unknown name or non-numeric text gives 0. */
    unsigned long number = value != NULL ? strtoul(value, NULL, 0) : 0;
    free(value);
    return number;
}

long CFG_getLong(const char *name)
{
    char *value = CFG_getString(name);
    /* With base 10, "010" gives 10. */
    long number = value != NULL ? strtol(value, NULL, 10) : 0;
    free(value);
    return number;
}

int CFG_getBool(const char *name)
{
    char *value = CFG_getString(name);
    if (value == NULL)
        return 0;
    /* Only spaces are skipped, not tabs. "  yes" gives 1, while "no" and the empty text give 0. */
    const char *first = value + strspn(value, " ");
    int truth = *first != '\0' && strchr("1TtYy", *first) != NULL;
    free(value);
    return truth;
}

/* A port: the decimal digits at the start of the text, up to 65535; what follows them is not
 * read, and a text without digits reads as 0. A larger number is refused rather than wrapped. */
static int parsePort(const char *text, uint16_t *port)
{
    unsigned long number = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p) {
        /* The test runs after each digit, so "70000" is refused at its fifth digit, while "8080x"
           gives 8080. */
        if ((number = number * 10 + (unsigned long)(*p - '0')) > 65535)
            return -1;
    }
    *port = (uint16_t)number;
    return 0;
}

int CFG_getIpAddr(const char *name, CFG_IpAddr *out)
{
    if (out == NULL)
        return -1;
    /* Zeroing comes first, so every failure leaves address and port at 0. */
    out->address = 0;
    out->port = 0;
    char *value = CFG_getString(name);
    if (value == NULL)
        return -1;
    char *colon = strchr(value, ':');
    if (colon != NULL)
        *colon = '\0';
    struct in_addr address;
    uint16_t port = 0;
    int result = -1;
    if (inet_pton(AF_INET, value, &address) == 1 && (colon == NULL || parsePort(colon + 1, &port) == 0)) {
        out->address = address.s_addr;
        out->port = port;
        result = 0;
    }
    free(value);
    return result;
}

void CFG_updateParam(void *updateContext, const char *name, const char *value)
{
    CFG_UpdateContext *update = updateContext;
    ++update->settings;
    /* Every call counts as a setting, but only a -1 from CFG_setValue counts as an update error. A
       value the precedence rules refuse is not counted as one. */
    if (CFG_setValue(name, value, update->source) != 0)
        ++update->updateErrors;
}

int CFG_reportParse(const unsigned char *classes, void *readContext, CFG_ReadFn read, CFG_UpdateContext *updateContext,
                    CFG_ErrorFn error, int raw)
{
    /* The counters are zeroed first, so the logged counts cover this parse only. */
    updateContext->settings = 0;
    updateContext->updateErrors = 0;
    updateContext->syntaxErrors = 0;
    int result = CFG_parse(classes, readContext, read, updateContext, CFG_updateParam, error, raw);
    webLogDebug("CFG: Parse found %d settings, %d syntax errors, %d update errors\n", updateContext->settings,
                updateContext->syntaxErrors, updateContext->updateErrors);
    return result;
}
