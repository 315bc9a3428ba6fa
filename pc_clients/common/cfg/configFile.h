/*
 * The save area's file backend. Started without a file name it is switched off: a read gives
 * an area of zero bytes (which the configuration manager finds without its header) and a
 * write stores nothing. Login thread only.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { CONFIG_FILE_SIZE = 65536 };

/* A null or empty path switches the file off; otherwise the file is created when it cannot be
 * opened, and one above CONFIG_FILE_SIZE bytes is refused (-1). */
int ConfigFile_init(const char *path);
/* Copies length bytes of a zero-filled area holding the file's bytes; -1 when not ready or
 * length is above CONFIG_FILE_SIZE. */
int ConfigFile_read(unsigned char *buffer, int length);
/* Writes the bytes as the whole file (nothing when switched off); 0 only when all were
 * written. */
int ConfigFile_write(const unsigned char *bytes, int length);
/* CONFIG_FILE_SIZE when ready, else -1. */
int ConfigFile_size(void);
/* Forgets the path; the backend is no longer ready. */
void ConfigFile_fini(void);

#ifdef __cplusplus
}
#endif
