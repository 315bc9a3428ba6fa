/* The configuration manager's module state, shared by its source files only. */
#pragma once

#include <pthread.h>
#include <stdint.h>

#include "pc_clients/common/cfg/cfg.h"

/* CFG's own entry of one parameter; name and value are heap copies. */
typedef struct CFG_Param {
    char *name;
    char *value;
    int32_t isVolatile;
    int32_t allowFile;
    int32_t facOnly;
    uint8_t source; /* CFG_Source */
} CFG_Param;

typedef struct CfgModule {
    int initialised;
    CFG_SaveAreaRead readSaveArea;
    CFG_SaveAreaWrite writeSaveArea;
    int saveAreaSize;
    CFG_FactoryParam *factory; /* private copy, strings included */
    int factoryCount;
    CFG_Param *params; /* sorted by name, byte-wise */
    int paramCount;
} CfgModule;

extern CfgModule cfgModule;

/* The module lock guards the parameter array; it is re-entrant, because the download's
 * parse holds it while every value it finds goes through CFG_setValue. */
void cfgLock(void);
void cfgUnlock(void);
