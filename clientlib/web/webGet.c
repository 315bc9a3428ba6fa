/* The GET of the configuration download. */
#include <stdlib.h>

#include "clientlib/web/web.h"
#include "clientlib/web/webConn.h"
#include "clientlib/web/webLog.h"
#include "clientlib/web/webResponse.h"

static int srfsSink(void *context, const void *bytes, int length)
{
    /* A short write counts as a failure. */
    return SRFS_write((SrfsObject *)context, bytes, length) == length ? 0 : -1;
}

/* Writes the request head; stops at the first failed write. */
static int writeGetRequest(UtilBuf *out, const char *host, const char *path, int withAuth, const char *key)
{
    int result = -1;
    char *authLine = NULL;
    /* The auth line is built before anything is written, so a failure there sends nothing. The
       line ends in "\r\n", so it stands as its own header. */
    if (withAuth && (authLine = webAuthGetLine(path, key)) == NULL)
        return -1;
    /* The last write flushes, so the whole head reaches the socket before the response is read. */
    if (utilBufWriteStr(out, "GET ") == 0 && utilBufWriteStr(out, path) == 0 &&
        utilBufWriteStr(out, " HTTP/1.1\r\nHost: ") == 0 && utilBufWriteStr(out, host) == 0 &&
        utilBufWriteStr(out, "\r\n") == 0 && (authLine == NULL || utilBufWriteStr(out, authLine) == 0) &&
        utilBufWriteStrFlush(out, "Connection: close\r\n\r\n") == 0)
        result = 0;
    free(authLine);
    return result;
}

static int sendGetRequest(WebConn *conn, const char *host, const char *path, SrfsObject *body, int withAuth,
                          const char *key)
{
    if (writeGetRequest(conn->out, host, path, withAuth, key) != 0)
        return -1;
    WebResponse response = {0};
    int result = -1;
    /* The body object is rewound to 0 first, so the download is written from its start. A non-200
       body is still read into it before the status is checked. */
    if (webReadResponseHead(conn->in, &response) == 0 && SRFS_seek(body, 0, SRFS_SEEK_SET) >= 0 &&
        webReadResponseBody(conn->in, &response, srfsSink, body, 1) == 0) {
        if (response.status == 200)
            result = 0;
        else
            webLogError("Web sendGetRequest(): Response has status code=%d\n", response.status);
    }
    webResponseClear(&response);
    return result;
}

int WEB_httpGet(const char *host, int port, const char *path, const char *pathForLog, SrfsObject *body, int withAuth,
                const char *key)
{
    /* Host and path must hold no blank or control character, since they go straight into the
       request line; a key is needed only with withAuth. */
    if (body == NULL || !webIsRequestText(host) || !webIsRequestText(path) || (withAuth && key == NULL)) {
        webLogError("WEB_httpGet(): Refused a request without a usable host, path or key\n");
        return -1;
    }
    WebConn conn;
    if (webConnectHost(&conn, host, port, WEB_CONNECT_FOR_GET) != 0)
        return -1;
    int result = sendGetRequest(&conn, host, path, body, withAuth, key);
    if (result != 0)
        webLogError("WEB_httpGet(): Problem fetching URL=(%s) from (%s:%d)\n", pathForLog != NULL ? pathForLog : path,
                    host, port);
    /* The close result does not change the returned result. */
    webCloseConn(&conn);
    return result;
}
