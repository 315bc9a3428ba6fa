/*
 * Keeps one slot per known HTTP header name and renders the filled slots as header lines. The
 * names sit in a table sorted by utilStrICmp, which webHeaderIndex bisects to turn a name into a
 * slot number. A WebHeaderSet is a StrArray with one item per table entry. Add, put and get all go
 * through that index, so a name missing from the table is ignored. Rendering walks the slots in
 * table order, not in the order they were set.
 */
#include "clientlib/web/webHeaders.h"

#include <stddef.h>

#include "clientlib/utilStr.h"

/* Sorted by utilStrICmp; a test checks the order, because lookups bisect it. */
static const char *const kHeaderNames[] = {
    "Accept",
    "Accept-Charset",
    "Accept-Encoding",
    "Accept-Language",
    "Accept-Ranges",
    "Agent",
    "Allow",
    "Authorization",
    "Cache-Control",
    "Cache-Info",
    "Charge-To",
    "Client-ip",
    "Connection",
    "Content-Encoding",
    "Content-Length",
    "Content-Type",
    "Cookie",
    "Date",
    "Expires",
    "Extension",
    "Forwarded",
    "From",
    "Host",
    "HTTP-Version",
    "If-Modified-Since",
    "If-Range",
    "Location",
    "Max-Forwards",
    "Message-ID",
    "MIME-Version",
    "Negotiate",
    "Pragma",
    "Proxy-agent",
    "Proxy-Connection",
    "Range",
    "Range-If",
    "Referer",
    "Security-Scheme",
    "Server",
    "Session-ID",
    "Transfer-Encoding",
    "UA-color",
    "UA-CPU",
    "UA-Disp",
    "UA-OS",
    "UA-pixelsUser",
    "User-Agent",
    "Via",
    "WWW-Authenticate",
};
enum { kHeaderCount = sizeof kHeaderNames / sizeof kHeaderNames[0] };

int webHeaderCount(void) { return kHeaderCount; }

const char *webHeaderName(int i) { return (i >= 0 && i < kHeaderCount) ? kHeaderNames[i] : NULL; }

int webHeaderIndex(const char *name)
{
    if (name == NULL)
        return -1;
    int low = 0, high = kHeaderCount - 1;
    while (low <= high) {
        /* For example, "host" probes slots 24, 11, 17 and 20, then lands on 22. */
        int middle = low + (high - low) / 2;
        int order = utilStrICmp(name, kHeaderNames[middle]);
        if (order == 0)
            return middle;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

WebHeaderSet *webHeaderSetNew(void) { return StrArray_new(NULL, kHeaderCount); }

void webHeaderSetFree(WebHeaderSet *set) { StrArray_free(set); }

int webHeaderSetAdd(WebHeaderSet *set, const char *name, const char *value, int join)
{
    int slot = webHeaderIndex(name);
    /* Returns 1 on success and 0 on failure or for an unknown name, unlike the 0/-1 results of the
       other functions here. */
    if (set == NULL || value == NULL || slot < 0)
        return 0;
    /* With join, a second value is added after ", ", so "gzip" then "br" gives "gzip, br"; without
       join the new value replaces the old one. */
    if (join && set->items[slot] != NULL)
        return StrArray_appendTo(set, ", ", slot) == 0 && StrArray_appendTo(set, value, slot) == 0;
    return StrArray_set(set, value, slot) == 0;
}

int webHeaderSetPut(WebHeaderSet *set, const char *name, const char *value)
{
    int slot = webHeaderIndex(name);
    /* Sets only an empty slot: a header already present is left as it is, and 0 is returned. */
    if (set == NULL || slot < 0 || set->items[slot] != NULL)
        return 0;
    return webHeaderSetAdd(set, name, value, 0);
}

char *webHeaderSetGet(const WebHeaderSet *set, const char *name)
{
    int slot = webHeaderIndex(name);
    if (set == NULL || slot < 0)
        return NULL;
    /* Returns a copy made by utilStrDup, which the caller frees. */
    return utilStrDup(set->items[slot]);
}

SafeStr *webHeaderSetRender(const WebHeaderSet *set)
{
    if (set == NULL)
        return NULL;
    SafeStr *out = SafeStr_new(NULL, 512);
    if (out == NULL)
        return NULL;
    int filled = 0;
    for (int k = 0; k < kHeaderCount; ++k) {
        if (set->items[k] == NULL)
            continue;
        filled = 1;
        if (SafeStr_append(out, kHeaderNames[k]) != 0 || SafeStr_append(out, ": ") != 0 ||
            SafeStr_append(out, set->items[k]) != 0 || SafeStr_append(out, "\r\n") != 0) {
            SafeStr_free(out);
            return NULL;
        }
    }
    /* A set with no header gives null rather than an empty text; the NUL is counted in the length. */
    if (!filled || SafeStr_appendChar(out, '\0') != 0) {
        SafeStr_free(out);
        return NULL;
    }
    return out;
}
