/*
 * CFG, the configuration manager: a process-wide table of named text parameters with a
 * fixed set of names, filled from its sources in order of precedence (factory defaults, the
 * checksummed save area, the configuration text the server sends) and read by name.
 *
 * Module state with one lock. CFG_init, CFG_fini and the download run on the login thread
 * (the GUI thread); the getters may run on any thread while CFG is initialised.
 */
#pragma once

#include <stdint.h>

#include "clientlib/srfs.h"
#include "pc_clients/common/cfg/cfgParser.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of the caller's factory table. */
typedef struct CFG_FactoryParam {
    const char *name;
    const char *defaultValue;
    int32_t isVolatile; /* 1 = yes */
    int32_t allowFile;  /* 1 = a File value may set it */
    int32_t facOnly;    /* non-zero = only the factory value counts */
} CFG_FactoryParam;

/* Where a parameter's current value came from. Nothing in this system passes External. */
typedef enum CFG_Source {
    CFG_SOURCE_FACTORY = 0,
    CFG_SOURCE_FILE = 1,
    CFG_SOURCE_SAVE_AREA = 2,
    CFG_SOURCE_EXTERNAL = 3,
} CFG_Source;

/* The save-area backend: fill (read) or store (write) length bytes; 0 or -1. */
typedef int (*CFG_SaveAreaRead)(unsigned char *buffer, int length);
typedef int (*CFG_SaveAreaWrite)(const unsigned char *bytes, int length);

/* An IPv4 address in network byte order and a port. */
typedef struct CFG_IpAddr {
    uint32_t address;
    uint16_t port;
} CFG_IpAddr;

/* CFG's own update context: the source of the values and what the parse counted. */
typedef struct CFG_UpdateContext {
    CFG_Source source;
    int32_t settings;
    int32_t updateErrors;
    int32_t syntaxErrors;
} CFG_UpdateContext;

/* Copies the table, sets every parameter to its factory value and loads the save area.
 * -1 when already initialised, for a null table, count < 1, a null callback or a save area
 * below 10 bytes. */
int CFG_init(const CFG_FactoryParam *table, int count, CFG_SaveAreaRead readSaveArea, CFG_SaveAreaWrite writeSaveArea,
             int saveAreaSize);
/* Frees everything; -1 when not initialised. */
int CFG_fini(void);
/* 1 while initialised. */
int CFG_isInitialised(void);
/* Rebuilds the parameters from the table: factory values, source Factory, sorted by name. */
int CFG_setFactoryDefaults(const CFG_FactoryParam *table, int count);

/* Applies one value by the precedence rules; -1 for an unknown name or no memory. */
int CFG_setValue(const char *name, const char *value, CFG_Source source);

/* Heap copy of the value (free it with CFG_freeString); null when not initialised or the
 * name is unknown. A parameter no source set gives its factory value. */
char *CFG_getString(const char *name);
int CFG_freeString(char *copy);
/* strtoul with base 0; 0 for an unknown name. */
unsigned long CFG_getULong(const char *name);
/* The decimal value; 0 for an unknown name. */
long CFG_getLong(const char *name);
/* 1 when the value begins (after blanks) with 1, T or Y in either case. */
int CFG_getBool(const char *name);
/* A dotted IPv4 address, optionally followed by ':' and a port; -1 (address 0) otherwise. */
int CFG_getIpAddr(const char *name, CFG_IpAddr *out);
/* "Factory", "File", "SaveArea", "External", or "???". */
const char *CFG_sourceName(int source);

/* CFG's update callback: counts the setting and applies it with the context's source. */
void CFG_updateParam(void *updateContext, const char *name, const char *value);
/* CFG's error callback for a text held in an SRFS object (the read context): counts the
 * syntax error and logs it with the text around it, secret values masked. */
int CFG_syntaxError(const char *message, CFG_ParseContext *context);
/* Zeroes the update context's counters, parses, logs the counts; the parse result. */
int CFG_reportParse(const unsigned char *classes, void *readContext, CFG_ReadFn read, CFG_UpdateContext *updateContext,
                    CFG_ErrorFn error, int raw);
/* Reads a text from an SRFS object (the read context) for CFG_parse. */
int CFG_readSrfs(void *readContext, char *buffer, int size);

/* Loads the save area (a load that finds nothing succeeds); 0 or -1. */
int CFG_loadSaveArea(void);
/* Writes text as the save area; -1 when it does not fit or the write fails. */
int CFG_writeSaveArea(const char *text, int length);

/*
 * Reloads every parameter from the server: factory values, the save area, then the reply to
 * a GET of the configuration from host (remote mode: the remote flag with a non-empty key).
 * 0, or -1 when not initialised, an argument is missing, or the fetch failed twice.
 */
int CFG_update(const char *host, int remote, const char *key, const char *userName, const char *digest);

/* The download's two ports: plain (local mode) and keyed (remote mode). */
enum { CFG_LOCAL_PORT = 80, CFG_REMOTE_PORT = 8081 };

/* True (1) when the text can stand as a field of the request path: no blank, no control
 * character, no '&', '#' or '?'. */
int CFG_isRequestField(const char *text);

/*
 * Fetches the configuration of userName, tried twice. Each try receives into an object of
 * its own, so a failed try leaves nothing behind; the successful try's object goes to *reply
 * (the caller destroys it). The number of bytes received, or -1. A user name or digest that
 * cannot stand in the request path is refused.
 */
int CFG_httpFetch(const char *host, int remote, const char *key, const char *userName, const char *digest,
                  SrfsObject **reply);
/* One GET of path into body, deciphered in remote mode; 0 with *received set, or -1.
 * pathForLog stands for the path in log lines. Port 0 means CFG_LOCAL_PORT. */
int CFG_httpGet(const char *host, int remote, const char *key, int port, const char *path, const char *pathForLog,
                SrfsObject *body, int *received);

#ifdef __cplusplus
}
#endif
