#include "pc_clients/common/cfg/cfgParser.h"

#include <stddef.h>

#include "clientlib/SafeStr.h"

/* I invalid, B blank (tab, blank, no-break space), L line end (LF, VT, FF, CR, NEL),
 * N name delimiter ':', C comment '#', E escape '\\', D data. */
enum {
    I = CFG_CLASS_INVALID,
    B = CFG_CLASS_BLANK,
    L = CFG_CLASS_LINE_END,
    N = CFG_CLASS_NAME_DELIMITER,
    C = CFG_CLASS_COMMENT,
    E = CFG_CLASS_ESCAPE,
    D = CFG_CLASS_DATA,
};
static const unsigned char kClasses[256] = {
    I, I, I, I, I, I, I, I, I, B, L, L, L, L, I, I, /* 0 to 15 */
    I, I, I, I, I, I, I, I, I, I, I, I, I, I, I, I, /* 16 to 31 */
    B, D, D, C, D, D, D, D, D, D, D, D, D, D, D, D, /* 32 to 47 */
    D, D, D, D, D, D, D, D, D, D, N, D, D, D, D, D, /* 48 to 63 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 64 to 79 */
    D, D, D, D, D, D, D, D, D, D, D, D, E, D, D, D, /* 80 to 95 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 96 to 111 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, I, /* 112 to 127 */
    I, I, I, I, I, L, I, I, I, I, I, I, I, I, I, I, /* 128 to 143 */
    I, I, I, I, I, I, I, I, I, I, I, I, I, I, I, I, /* 144 to 159 */
    B, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 160 to 175 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 176 to 191 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 192 to 207 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 208 to 223 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 224 to 239 */
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, /* 240 to 255 */
};

const unsigned char *CFG_classTable(void) { return kClasses; }

typedef enum ParseState {
    STATE_START,      /* nothing read yet */
    STATE_READING,    /* building the name or the value */
    STATE_LINE_START, /* a value's line has ended */
    STATE_COMMENT,
    STATE_SKIPPING, /* after an error, up to the next line that begins a name */
} ParseState;

typedef struct Parser {
    const unsigned char *classes;
    CFG_ReadFn read;
    CFG_UpdateFn update;
    CFG_ErrorFn error;
    int raw;
    CFG_ParseContext context;
    ParseState state;
    SafeStr *name;
    SafeStr *value;
    int readingValue; /* the current text is the value */
    int hasPending;   /* a parameter with a complete name waits to be handed over */
    int pendingBlank; /* one blank goes before the next character added to the value */
    int escaped;      /* the previous byte was an escaping '\' */
    int afterLineEnd; /* the previous character was a line end */
    int crPending;    /* a carriage return counts its line at the next character */
    int32_t nameStart;
    int32_t pendingStart;
    int stopped;
    /* Per byte: 1 for a byte the name (or the value) only appends, which plainRun takes in runs. */
    unsigned char plainInName[256];
    unsigned char plainInValue[256];
} Parser;

/* One character after escapes: its class, its byte, and whether it is an escaped blank. */
typedef struct Char {
    int cls;
    unsigned char byte;
    int literalBlank;
} Char;

static int reportError(Parser *p, const char *message)
{
    if (p->error != NULL && p->error(message, &p->context) != 0) {
        p->stopped = 1;
        return -1;
    }
    return 0;
}

static void resetTexts(Parser *p)
{
    SafeStr_truncate(p->name, 0);
    SafeStr_truncate(p->value, 0);
    p->readingValue = 0;
    p->hasPending = 0;
    p->pendingBlank = 0;
}

static int beginName(Parser *p, unsigned char byte)
{
    resetTexts(p);
    p->nameStart = p->context.offset;
    p->state = STATE_READING;
    return SafeStr_appendCharInline(p->name, byte);
}

static int addToValue(Parser *p, unsigned char byte)
{
    if (p->pendingBlank && SafeStr_appendCharInline(p->value, ' ') != 0)
        return -1;
    p->pendingBlank = 0;
    return SafeStr_appendCharInline(p->value, byte);
}

/* Hands the pending parameter to the update callback as two C strings. They live in the
 * parser's own buffers, which are emptied afterwards and serve the next parameter. */
static int handOver(Parser *p)
{
    if (SafeStr_appendCharInline(p->name, '\0') != 0 || SafeStr_appendCharInline(p->value, '\0') != 0)
        return -1;
    p->context.paramStart = p->pendingStart;
    p->update(p->context.updateContext, p->name->data, p->value->data);
    resetTexts(p);
    return 0;
}

static int stepStart(Parser *p, Char c)
{
    switch (c.cls) {
    case CFG_CLASS_DATA:
        return c.literalBlank ? 0 : beginName(p, c.byte);
    case CFG_CLASS_NAME_DELIMITER:
        p->state = STATE_SKIPPING;
        return reportError(p, "Name delimiter before first parameter name");
    case CFG_CLASS_COMMENT:
        p->state = STATE_COMMENT;
        return 0;
    default:
        return 0;
    }
}

static int stepName(Parser *p, Char c)
{
    switch (c.cls) {
    case CFG_CLASS_DATA:
        return c.literalBlank ? 0 : SafeStr_appendCharInline(p->name, c.byte);
    case CFG_CLASS_COMMENT:
        return SafeStr_appendCharInline(p->name, c.byte);
    case CFG_CLASS_LINE_END:
        resetTexts(p);
        p->state = STATE_SKIPPING;
        return reportError(p, "End of line within parameter name");
    case CFG_CLASS_NAME_DELIMITER:
        p->readingValue = 1;
        p->hasPending = 1;
        p->pendingStart = p->nameStart;
        return 0;
    default: /* blanks: names hold none */
        return 0;
    }
}

static int stepValue(Parser *p, Char c)
{
    switch (c.cls) {
    case CFG_CLASS_BLANK:
        if (p->value->length > 0)
            p->pendingBlank = 1;
        return 0;
    case CFG_CLASS_LINE_END:
        p->state = STATE_LINE_START;
        return 0;
    default: /* data, name delimiters and '#' are all part of a value */
        return addToValue(p, c.byte);
    }
}

static int stepLineStart(Parser *p, Char c)
{
    switch (c.cls) {
    case CFG_CLASS_BLANK:
        p->state = STATE_READING;
        if (p->value->length > 0)
            p->pendingBlank = 1;
        return 0;
    case CFG_CLASS_DATA:
        if (c.literalBlank) {
            p->state = STATE_READING;
            p->pendingBlank = 1;
            return 0;
        }
        if (handOver(p) != 0)
            return -1;
        return beginName(p, c.byte);
    case CFG_CLASS_COMMENT:
        p->state = STATE_COMMENT;
        return 0;
    case CFG_CLASS_NAME_DELIMITER:
        resetTexts(p);
        p->state = STATE_SKIPPING;
        return reportError(p, "Name delimiter @ beginning of line");
    default: /* empty lines do not end the parameter */
        return 0;
    }
}

static int step(Parser *p, Char c)
{
    switch (p->state) {
    case STATE_START:
        return stepStart(p, c);
    case STATE_READING:
        return p->readingValue ? stepValue(p, c) : stepName(p, c);
    case STATE_LINE_START:
        return stepLineStart(p, c);
    case STATE_COMMENT:
        if (c.cls == CFG_CLASS_LINE_END)
            p->state = p->hasPending ? STATE_LINE_START : STATE_START;
        return 0;
    case STATE_SKIPPING:
        if (c.cls == CFG_CLASS_DATA && !c.literalBlank && p->afterLineEnd)
            return beginName(p, c.byte);
        return 0;
    }
    return 0;
}

/* Line and column of the current byte. A line end stands at column 0 of the line it opens;
 * a carriage return opens its line only at the next byte, so CR LF counts once. */
static void advancePosition(Parser *p, unsigned char byte)
{
    int lineEnd = byte == '\n' || byte == '\v' || byte == '\f' || byte == 0x85;
    if (lineEnd) {
        ++p->context.line;
        p->context.column = 0;
    } else if (p->crPending) {
        ++p->context.line;
        p->context.column = 1;
    } else {
        ++p->context.column;
    }
    p->crPending = byte == '\r';
}

/* Classifies one byte, resolving escapes, and runs the state machine on it. */
static int feed(Parser *p, unsigned char byte)
{
    advancePosition(p, byte);
    Char c = {p->classes[byte], byte, 0};
    if (p->raw) {
        if (c.cls == CFG_CLASS_BLANK)
            c = (Char){CFG_CLASS_DATA, ' ', 1};
        else if (c.cls == CFG_CLASS_ESCAPE)
            c.cls = CFG_CLASS_DATA;
    } else if (p->escaped) {
        p->escaped = 0;
        if (c.cls == CFG_CLASS_BLANK)
            c = (Char){CFG_CLASS_DATA, ' ', 1};
        else if (c.cls == CFG_CLASS_ESCAPE)
            c.cls = CFG_CLASS_DATA;
    } else if (c.cls == CFG_CLASS_ESCAPE) {
        p->escaped = 1;
        return 0;
    }
    if (c.cls == CFG_CLASS_INVALID)
        return 0;
    int result = step(p, c);
    p->afterLineEnd = c.cls == CFG_CLASS_LINE_END;
    return result;
}

static int finish(Parser *p)
{
    if (p->state == STATE_READING && !p->readingValue && p->name->length > 0)
        return reportError(p, "End of data source within parameter name");
    if ((p->state == STATE_READING && p->readingValue) || p->state == STATE_LINE_START ||
        (p->state == STATE_COMMENT && p->hasPending))
        return handOver(p);
    return 0;
}

/* The length of the run of plain bytes at the start of bytes: bytes that the current state
 * only appends to the name or the value, that move the column on by one and that need no
 * escape handling. 0 when the state is not one that appends, or the first byte is not plain. */
static int plainRun(const Parser *p, const unsigned char *bytes, int count)
{
    if (p->state != STATE_READING || p->escaped || p->crPending)
        return 0;
    const unsigned char *plain = p->readingValue ? p->plainInValue : p->plainInName;
    int n = 0;
    while (n + 4 <= count && plain[bytes[n]] & plain[bytes[n + 1]] & plain[bytes[n + 2]] & plain[bytes[n + 3]])
        n += 4;
    while (n < count && plain[bytes[n]])
        ++n;
    return n;
}

/* A value takes '#' and ':' as they come; a name takes '#', and ':' ends it. */
static void classifyPlainBytes(Parser *p)
{
    for (int byte = 0; byte < 256; ++byte) {
        int cls = p->classes[byte];
        p->plainInName[byte] = cls == CFG_CLASS_DATA || cls == CFG_CLASS_COMMENT;
        p->plainInValue[byte] = p->plainInName[byte] || cls == CFG_CLASS_NAME_DELIMITER;
    }
}

/* Appends a run of plain bytes at once, as feeding them one by one would. */
static int appendRun(Parser *p, const unsigned char *bytes, int n)
{
    SafeStr *target = p->readingValue ? p->value : p->name;
    if (p->readingValue && p->pendingBlank && SafeStr_appendCharInline(p->value, ' ') != 0)
        return -1;
    p->pendingBlank = 0;
    p->context.column += n;
    p->afterLineEnd = 0;
    return SafeStr_appendBytesInline(target, bytes, n);
}

/* In a value, blanks between plain runs become one ' ' before the next run, as stepValue
 * does; outside raw mode they are taken here too, so a value's words need no byte-wise steps.
 * Returns how many bytes were taken. */
static int valueBlanks(Parser *p, const unsigned char *bytes, int count)
{
    if (p->raw || p->state != STATE_READING || !p->readingValue || p->escaped || p->crPending)
        return 0;
    int n = 0;
    while (n < count && p->classes[bytes[n]] == CFG_CLASS_BLANK)
        ++n;
    if (n > 0) {
        if (p->value->length > 0)
            p->pendingBlank = 1;
        p->context.column += n;
        p->afterLineEnd = 0;
    }
    return n;
}

static int run(Parser *p, void *readContext)
{
    char block[CFG_READ_BLOCK];
    for (;;) {
        int got = p->read(readContext, block, CFG_READ_BLOCK);
        if (got <= 0)
            break;
        if (got > CFG_READ_BLOCK)
            return -1;
        int32_t blockStart = p->context.bytesRead;
        p->context.bytesRead += got;
        const unsigned char *bytes = (const unsigned char *)block;
        for (int k = 0; k < got;) {
            int n = plainRun(p, bytes + k, got - k);
            if (n > 0) {
                p->context.offset = blockStart + k + n - 1;
                if (appendRun(p, bytes + k, n) != 0)
                    return -1;
                k += n;
                continue;
            }
            n = valueBlanks(p, bytes + k, got - k);
            if (n > 0) {
                p->context.offset = blockStart + k + n - 1;
                k += n;
                continue;
            }
            p->context.offset = blockStart + k;
            if (feed(p, bytes[k]) != 0)
                return -1;
            ++k;
        }
        if (got < CFG_READ_BLOCK)
            break;
    }
    return finish(p);
}

int CFG_parse(const unsigned char *classes, void *readContext, CFG_ReadFn read, void *updateContext,
              CFG_UpdateFn update, CFG_ErrorFn error, int raw)
{
    if (classes == NULL || read == NULL || update == NULL)
        return -1;
    Parser p = {
        .classes = classes,
        .read = read,
        .update = update,
        .error = error,
        .raw = raw,
        .context = {.readContext = readContext, .updateContext = updateContext, .line = 1},
        .state = STATE_START,
        .name = SafeStr_new(NULL, 0),
        .value = SafeStr_new(NULL, 0),
    };
    classifyPlainBytes(&p);
    int result = (p.name != NULL && p.value != NULL) ? run(&p, readContext) : -1;
    SafeStr_free(p.name);
    SafeStr_free(p.value);
    return result;
}
