/* The configuration download: GET the user's configuration and parse it into CFG. */
#include <stdio.h>
#include <string.h>

#include "clientlib/web/web.h"
#include "clientlib/web/webLog.h"
#include "pc_clients/common/cfg/cfgState.h"

/* kPathSize bounds both the sent path and its logged form; kTries is the number of GETs
   CFG_httpFetch makes. */
enum { kPathSize = 512, kTries = 2 };

static const char kRequestBase[] = "/request.qry?dorvane";
/* Stands for the password digest wherever the path is logged. */
static const char kDigestMask[] = "********";

int CFG_readSrfs(void *readContext, char *buffer, int size)
{
    return SRFS_read((SrfsObject *)readContext, buffer, size);
}

/* Remote mode needs both the flag and a non-empty key. If either is missing, the request goes
   plain even when remote is set. */
static int isRemoteMode(int remote, const char *key) { return remote && key != NULL && key[0] != '\0'; }

/* A request field must not end the path's field ('&'), start a fragment or another query, or
 * break the request line (blanks and control characters). */
int CFG_isRequestField(const char *text)
{
    /* Bytes are read as unsigned, so bytes above 127 pass, while every byte up to space, and DEL,
       is refused. For example "ann smith" is refused for its blank. */
    for (const unsigned char *p = (const unsigned char *)text; *p != '\0'; ++p)
        if (*p <= ' ' || *p == 0x7f || *p == '&' || *p == '#' || *p == '?')
            return 0;
    return 1;
}

int CFG_httpGet(const char *host, int remote, const char *key, int port, const char *path, const char *pathForLog,
                SrfsObject *body, int *received)
{
    int remoteMode = isRemoteMode(remote, key);
    *received = 0;
    int result = WEB_httpGet(host, port != 0 ? port : CFG_LOCAL_PORT, path, pathForLog, body, remoteMode, key);
    /* The body is run through SRFS_crypt with the key in remote mode, whether or not the GET
       succeeded. */
    if (remoteMode)
        SRFS_crypt(body, key, (int)strlen(key));
    if (result == 0) {
        *received = SRFS_seek(body, 0, SRFS_SEEK_CUR);
        SRFS_seek(body, 0, SRFS_SEEK_SET);
    }
    return result;
}

int CFG_httpFetch(const char *host, int remote, const char *key, const char *userName, const char *digest,
                  SrfsObject **reply)
{
    *reply = NULL;
    if (!CFG_isRequestField(userName) || !CFG_isRequestField(digest)) {
        webLogError("CFG_httpFetch(): The user name holds a blank, a control character, '&', '#' "
                    "or '?', which cannot be sent\n");
        return -1;
    }
    char path[kPathSize], pathForLog[kPathSize];
    /* snprintf cuts a path longer than 511 characters short without reporting it. */
    snprintf(path, sizeof path, "%s&%s&%s", kRequestBase, userName, digest);
    snprintf(pathForLog, sizeof pathForLog, "%s&%s&%s", kRequestBase, userName, kDigestMask);
    int port = isRemoteMode(remote, key) ? CFG_REMOTE_PORT : CFG_LOCAL_PORT;
    /* Each try has an object of its own, and a failed try's object is destroyed, so only a
       successful body reaches *reply. */
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SrfsObject *body = SRFS_create();
        int received = 0;
        /* When SRFS_create fails, the fetch returns -1 at once, with no further try. */
        if (body == NULL)
            return -1;
        if (CFG_httpGet(host, remote, key, port, path, pathForLog, body, &received) == 0) {
            *reply = body;
            return received;
        }
        SRFS_destroy(body);
    }
    return -1;
}

int CFG_update(const char *host, int remote, const char *key, const char *userName, const char *digest)
{
    if (!cfgModule.initialised || host == NULL || userName == NULL || digest == NULL)
        return -1;
    /* Each update first resets every parameter to its factory value, then reloads the save area,
       so the server's File values are weighed by CFG_setValue against the saved ones. */
    if (CFG_setFactoryDefaults(cfgModule.factory, cfgModule.factoryCount) != 0 || CFG_loadSaveArea() != 0)
        return -1;
    SrfsObject *reply = NULL;
    int received = CFG_httpFetch(host, remote, key, userName, digest, &reply);
    if (received < 0)
        return -1;
    int result = 0;
    /* A successful fetch of 0 bytes parses nothing and returns 0, leaving the factory and
       save-area values in place. */
    if (received > 0) {
        CFG_UpdateContext update = {.source = CFG_SOURCE_FILE};
        /* The lock is held over the whole parse. Because it is recursive, CFG_setValue can take it
           again from the update callback. */
        cfgLock();
        result = CFG_reportParse(CFG_classTable(), reply, CFG_readSrfs, &update, CFG_syntaxError, 0);
        cfgUnlock();
    }
    SRFS_destroy(reply);
    return result;
}
