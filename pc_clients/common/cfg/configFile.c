/*
 * Keeps the save area in one file of at most CONFIG_FILE_SIZE bytes, through static state shared
 * by all calls: a ready flag and a path. ConfigFile_init must run first; it records the path, or
 * none, which switches the file off. A read copies a zero-filled area of the file's bytes, and a
 * write replaces the whole file. ConfigFile_fini clears both pieces of state.
 */
#include "pc_clients/common/cfg/configFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int ready = 0;
static char *filePath = NULL; /* null: switched off */

int ConfigFile_init(const char *path)
{
    /* Clearing first means a second init forgets the previous path. */
    ConfigFile_fini();
    if (path != NULL && path[0] != '\0') {
        /* "r+b" opens an existing file without truncating it; "wb" then creates a missing one. */
        FILE *file = fopen(path, "r+b");
        if (file == NULL)
            file = fopen(path, "wb");
        if (file == NULL)
            return -1;
        int tooLarge = fseek(file, 0, SEEK_END) != 0 || ftell(file) > CONFIG_FILE_SIZE;
        fclose(file);
        if (tooLarge || (filePath = strdup(path)) == NULL)
            return -1;
    }
    ready = 1;
    return 0;
}

int ConfigFile_read(unsigned char *buffer, int length)
{
    if (!ready || buffer == NULL || length < 0 || length > CONFIG_FILE_SIZE)
        return -1;
    /* The zero-filled full-size area makes bytes past the file's end, or every byte when the file
       is switched off, read as 0. */
    unsigned char *area = calloc(CONFIG_FILE_SIZE, 1);
    if (area == NULL)
        return -1;
    int result = 0;
    if (filePath != NULL) {
        FILE *file = fopen(filePath, "rb");
        long size = -1;
        /* A file that has grown past the cap since init gives -1. */
        if (file != NULL && fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && size <= CONFIG_FILE_SIZE &&
            fseek(file, 0, SEEK_SET) == 0)
            result = fread(area, 1, (size_t)size, file) == (size_t)size ? 0 : -1;
        else
            result = -1;
        if (file != NULL)
            fclose(file);
    }
    if (result == 0)
        memcpy(buffer, area, (size_t)length);
    free(area);
    return result;
}

int ConfigFile_write(const unsigned char *bytes, int length)
{
    if (!ready || bytes == NULL || length < 0 || length > CONFIG_FILE_SIZE)
        return -1;
    if (filePath == NULL)
        return 0;
    /* "wb" truncates the file, so it holds exactly length bytes afterwards. */
    FILE *file = fopen(filePath, "wb");
    if (file == NULL)
        return -1;
    size_t written = fwrite(bytes, 1, (size_t)length, file);
    /* Buffered bytes may fail only when the file is closed, so fclose's result counts too. */
    int closed = fclose(file);
    return written == (size_t)length && closed == 0 ? 0 : -1;
}

int ConfigFile_size(void) { return ready ? CONFIG_FILE_SIZE : -1; }

void ConfigFile_fini(void)
{
    free(filePath);
    filePath = NULL;
    ready = 0;
}
