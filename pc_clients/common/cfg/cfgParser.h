/*
 * The configuration text parser: lines of a name, a ':' and a value; a following line that
 * begins with a blank continues the value; after the first parameter, a '#' in the first
 * column starts a comment line; '\' escapes a blank or itself. Errors go to a callback with
 * their line and column, and the parse goes on at the next parameter.
 *
 * Pure: it reads through a callback and touches nothing else, so any thread may run it.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Character classes of the parser, one per byte value. */
enum {
    CFG_CLASS_INVALID,
    CFG_CLASS_BLANK,
    CFG_CLASS_LINE_END,
    CFG_CLASS_NAME_DELIMITER,
    CFG_CLASS_COMMENT,
    CFG_CLASS_ESCAPE,
    CFG_CLASS_DATA,
};

/* Size of the blocks the parser reads. */
enum { CFG_READ_BLOCK = 1024 };

/* Where the parse stands, for error reports. Offsets count bytes from the text's start;
 * lines and columns count from 1. */
typedef struct CFG_ParseContext {
    void *readContext;
    void *updateContext;
    int32_t bytesRead;  /* bytes read from the source so far */
    int32_t paramStart; /* where the most recently handed-over parameter began (0 at first) */
    int32_t offset;     /* the current character */
    int32_t line;
    int32_t column;
} CFG_ParseContext;

/* Delivers up to size bytes; 0 or less ends the text, as does a block shorter than size. */
typedef int (*CFG_ReadFn)(void *readContext, char *buffer, int size);
/* Receives one parameter; both texts are freed after the call. */
typedef void (*CFG_UpdateFn)(void *updateContext, const char *name, const char *value);
/* 0 to go on after a syntax error, anything else to stop the parse. */
typedef int (*CFG_ErrorFn)(const char *message, CFG_ParseContext *context);

/* The class of every byte value. */
const unsigned char *CFG_classTable(void);

/*
 * Parses the text from read, handing each parameter to update. In raw mode (the save area)
 * every blank is a literal blank and every '\' is data. 0, or -1 when the error callback
 * asked to stop, the last hand-over failed or memory ran out.
 */
int CFG_parse(const unsigned char *classes, void *readContext, CFG_ReadFn read, void *updateContext,
              CFG_UpdateFn update, CFG_ErrorFn error, int raw);

#ifdef __cplusplus
}
#endif
