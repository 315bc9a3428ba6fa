/*
 * Opens TCP connections for the web client and wraps each socket in buffered read and write
 * streams. webConnectHost resolves the host and calls webOpenConn, whose boundedConnect keeps to
 * the calling thread's connect time-out and cancel descriptor from WEB_setThreadBounds. The stream
 * callbacks then wait with poll under the thread's read bound, or the shared read time-out when
 * the thread has none. Every resolve, connect, read or write failure sets a per-thread flag that
 * stays set until WEB_clearTransportFailure, so a caller clears it before its request and checks
 * WEB_transportFailed after.
 */
#include "clientlib/web/webConn.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "clientlib/utilStr.h"
#include "clientlib/web/web.h"
#include "clientlib/web/webLog.h"

static _Atomic int readTimeoutSeconds = WEB_DEFAULT_READ_TIMEOUT;
/* Per thread, since each caller asks about its own calls. */
static _Thread_local int transportFailed = 0;

void WEB_clearTransportFailure(void) { transportFailed = 0; }

int WEB_transportFailed(void) { return transportFailed; }

/* The calling thread's own bounds (WEB_setThreadBounds); zeros and -1: none. */
static _Thread_local int threadConnectSeconds = 0;
static _Thread_local int threadReadSeconds = 0;
static _Thread_local int threadCancelFd = -1;

int WEB_init(void)
{
    atomic_store(&readTimeoutSeconds, WEB_DEFAULT_READ_TIMEOUT);
    return 0;
}

int WEB_shutdown(void) { return 0; }

int WEB_setReadTimeout(int seconds)
{
    if (seconds < 0)
        return -1;
    atomic_store(&readTimeoutSeconds, seconds);
    return 0;
}

int WEB_setThreadBounds(int connectSeconds, int readSeconds, int cancelFd)
{
    if (connectSeconds < 0 || readSeconds < 0)
        return -1;
    threadConnectSeconds = connectSeconds;
    threadReadSeconds = readSeconds;
    threadCancelFd = cancelFd;
    return 0;
}

/* Caps the product below INT_MAX: 30 s gives 30000 ms, and anything above 2000000 s gives
   2000000000 ms instead of overflowing. */
static int secondsToMs(int seconds) { return seconds > 2000000 ? 2000000000 : seconds * 1000; }

/* Waits up to waitMs for the events on the socket, or for the thread's cancel descriptor:
 * 1 when the socket is ready, 0 on time-out or cancel, -1 on error. */
static int waitForSocket(int sock, short events, int waitMs)
{
    struct pollfd watch[2] = {{.fd = sock, .events = events}, {.fd = threadCancelFd, .events = POLLIN}};
    /* The cancel entry is polled only when a descriptor is set; with -1 only the socket is
       watched. */
    nfds_t count = threadCancelFd >= 0 ? 2 : 1;
    int ready;
    do {
        ready = poll(watch, count, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return ready;
    /* Cancel wins when both are ready, so a cancelled request stops even when data is waiting. */
    if (count == 2 && watch[1].revents != 0) {
        webLogError("WEB Client: request abandoned\n");
        return 0;
    }
    return 1;
}

/* connect(), waiting no longer than the thread's bounds allow. */
static int boundedConnect(int sock, const struct sockaddr_in *peer)
{
    int connected;
    /* With no bound and no cancel descriptor, the connect blocks for as long as the system lets
       it. */
    if (threadConnectSeconds == 0 && threadCancelFd < 0) {
        do {
            connected = connect(sock, (const struct sockaddr *)peer, sizeof *peer);
        } while (connected != 0 && errno == EINTR);
        return connected;
    }
    int flags = fcntl(sock, F_GETFL);
    if (flags < 0 || fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0)
        return -1;
    connected = connect(sock, (const struct sockaddr *)peer, sizeof *peer);
    if (connected != 0 && (errno == EINPROGRESS || errno == EINTR)) {
        /* With only a cancel descriptor set, -1 waits without limit until the socket or the cancel
           descriptor is ready. */
        int waitMs = threadConnectSeconds > 0 ? secondsToMs(threadConnectSeconds) : -1;
        int error = 0;
        socklen_t length = sizeof error;
        /* Being writable does not mean the connect succeeded; SO_ERROR holds its outcome. */
        if (waitForSocket(sock, POLLOUT, waitMs) == 1 && getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0)
            connected = 0;
        else if (threadConnectSeconds > 0 && error == 0)
            webLogError("WEB Client: connect gave up after %d s\n", threadConnectSeconds);
    }
    /* Blocking mode is restored so the streams' recv and send block as usual after poll. */
    if (fcntl(sock, F_SETFL, flags) != 0)
        return -1;
    return connected;
}

/* The context carries the descriptor itself as a pointer-sized integer; no memory is allocated for
   it. */
static int socketOf(void *context) { return (int)(intptr_t)context; }

/* Waits for the socket to become readable, at most the read time-out, then reads. poll()
 * rather than select(), which cannot watch a descriptor above FD_SETSIZE. */
static int readCallback(void *context, void *bytes, int length)
{
    int sock = socketOf(context);
    /* A per-thread read bound wins over the shared time-out. A time-out of 0 makes poll return at
       once unless data is already waiting. */
    int seconds = threadReadSeconds > 0 ? threadReadSeconds : atomic_load(&readTimeoutSeconds);
    if (waitForSocket(sock, POLLIN, secondsToMs(seconds)) != 1) {
        transportFailed = 1;
        return -1;
    }
    ssize_t got;
    do {
        got = recv(sock, bytes, (size_t)length, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        transportFailed = 1;
    return (int)got;
}

static int writeCallback(void *context, void *bytes, int length)
{
    ssize_t sent;
    do {
        /* MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. */
        sent = send(socketOf(context), bytes, (size_t)length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        transportFailed = 1;
    return (int)sent;
}

int webOpenConn(WebConn *conn, uint32_t address, int port)
{
    if (conn == NULL || port < 1 || port > 65535)
        return -1;
    /* Zeroing first leaves in and out null, so the cleanup below covers both a failed connect and
       a failed stream. */
    memset(conn, 0, sizeof *conn);
    conn->sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (conn->sock < 0)
        return -1;
    struct sockaddr_in peer;
    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons((uint16_t)port);
    peer.sin_addr.s_addr = address;
    int connected = boundedConnect(conn->sock, &peer);
    void *context = (void *)(intptr_t)conn->sock;
    if (connected == 0) {
        conn->in = utilBufNew(readCallback, context, WEB_STREAM_SIZE);
        conn->out = utilBufNew(writeCallback, context, WEB_STREAM_SIZE);
    }
    if (conn->in == NULL || conn->out == NULL) {
        utilBufFree(conn->in);
        utilBufFree(conn->out);
        close(conn->sock);
        /* sock -1 marks the record closed, so a later webCloseConn returns -1 before it reaches
           close. */
        memset(conn, 0, sizeof *conn);
        conn->sock = -1;
        return -1;
    }
    return 0;
}

int webCloseConn(WebConn *conn)
{
    if (conn == NULL || conn->sock < 0)
        return -1;
    /* The flush result is returned, but everything is freed and closed whatever it is. */
    int result = utilBufFlush(conn->out);
    utilBufFree(conn->in);
    utilBufFree(conn->out);
    close(conn->sock);
    conn->in = conn->out = NULL;
    conn->sock = -1;
    return result;
}

int webConnectHost(WebConn *conn, const char *host, int port, WebConnectLog logAs)
{
    uint32_t address = 0;
    if (utilResolveHost(host, &address) != 0) {
        transportFailed = 1;
        if (logAs != WEB_CONNECT_QUIET)
            webLogError("WEB_httpGet(): Could not resolve specifed name (%s)\n", host);
        return -1;
    }
    if (webOpenConn(conn, address, port) != 0) {
        transportFailed = 1;
        if (logAs == WEB_CONNECT_FOR_GET)
            webLogError("WEB_httpGet(): Could not connect to (%s:%d) at 0x%08X\n", host, port, (unsigned)address);
        else if (logAs == WEB_CONNECT_FOR_SEED)
            webLogError("WEB Client: Could not connect to (%s:%d) at 0x%08X\n", host, port, (unsigned)address);
        return -1;
    }
    return 0;
}

int webIsRequestText(const char *text)
{
    if (text == NULL || text[0] == '\0')
        return 0;
    /* Rejects blanks, control bytes and DEL; bytes of 0x80 and above pass, so "a b" gives 0 and
       "a%20b" gives 1. */
    for (const unsigned char *p = (const unsigned char *)text; *p != '\0'; ++p)
        if (*p <= ' ' || *p == 0x7f)
            return 0;
    return 1;
}
