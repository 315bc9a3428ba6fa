// Reading responses: status line, headers, Content-Length and body, from bytes in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clientlib/web/webResponse.h"
#include "tests/support/CaseNames.h"
#include "tests/web/WebLogCapture.h"

namespace {

// A read stream over fixed bytes, delivered in reads of at most `piece` bytes.
class MemoryStream {
public:
    // The default piece of 1 MiB lets each read take as much as the buffer asks for; a small piece
    // forces the reader to put bytes together across many reads.
    explicit MemoryStream(std::string bytes, int piece = 1 << 20) : bytes_(std::move(bytes)), piece_(piece)
    {
        stream_ = utilBufNew(&Read, this, 2048);
    }
    ~MemoryStream() { utilBufFree(stream_); }
    UtilBuf* Stream() { return stream_; }

private:
    // Copies the least of the requested length, the piece size and the bytes left, then advances
    // at_; once every byte has been delivered it returns 0.
    static int Read(void* context, void* destination, int length)
    {
        auto* self = static_cast<MemoryStream*>(context);
        std::size_t count = std::min({static_cast<std::size_t>(length), static_cast<std::size_t>(self->piece_),
                                      self->bytes_.size() - self->at_});
        std::memcpy(destination, self->bytes_.data() + self->at_, count);
        self->at_ += count;
        return static_cast<int>(count);
    }
    std::string bytes_;
    int piece_;
    std::size_t at_ = 0;
    UtilBuf* stream_;
};

// Both results start at -1, so bodyResult stays -1 when the head is refused and the body is never
// read; the destructor clears the response.
struct Parsed {
    int headResult = -1;
    int bodyResult = -1;
    WebResponse response{};
    std::string body;

    // Reads a header as text, with "<null>" when it is absent, and frees the copy that
    // webHeaderSetGet returned.
    std::string Header(const char* name) const
    {
        char* value = webHeaderSetGet(response.headers, name);
        std::string copy = value != nullptr ? value : "<null>";
        std::free(value);
        return copy;
    }
    ~Parsed() { webResponseClear(&response); }
};

// Body sink: appends each chunk to the std::string passed as context and returns 0 for every
// chunk.
int AppendTo(void* context, const void* bytes, int length)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return 0;
}

// Head and body are read from one stream, so the body starts right after the head's bytes; the
// body is read only when the head returned 0.
void Parse(const std::string& bytes, Parsed& out, int piece = 1 << 20)
{
    MemoryStream stream(bytes, piece);
    out.headResult = webReadResponseHead(stream.Stream(), &out.response);
    if (out.headResult == 0)
        out.bodyResult = webReadResponseBody(stream.Stream(), &out.response, AppendTo, &out.body, 1);
}

struct StatusCase {
    const char* bytes;
    int result;
    int status;
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << testnames::OneLine(c.bytes); }

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, IsFoundAndCheckedOrRefused)
{
    WebLogCapture log;
    Parsed parsed;
    Parse(GetParam().bytes, parsed);
    EXPECT_EQ(parsed.headResult, GetParam().result) << GetParam().bytes;
    if (GetParam().result == 0) {
        EXPECT_EQ(parsed.response.status, GetParam().status);
    }
}

// Leading blank lines are skipped, tabs separate fields, and a two-digit minor version is accepted
// but not one with letters after it; the status takes digits up to the first non-digit (20x gives
// 20) and saturates at INT32_MAX; a missing status, a missing empty line or no bytes at all are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Responses, StatusLine,
    ::testing::Values(StatusCase{"HTTP/1.1 200 OK\r\n\r\n", 0, 200},
                      StatusCase{"\r\n\n\r\nHTTP/1.1 200 OK\r\n\r\n", 0, 200},
                      StatusCase{"HTTP/1.0\t404\tNot Found\n\n", 0, 404}, StatusCase{"HTTP/1.10 401 x\r\n\r\n", 0, 401},
                      StatusCase{"HTTP/1.1 1200 Big\r\n\r\n", 0, 1200}, StatusCase{"HTTP/1.1 20x OK\r\n\r\n", 0, 20},
                      StatusCase{"HTTP/1.1 99999999999 Huge\r\n\r\n", 0, INT32_MAX},
                      StatusCase{"HTTP/1.10x 200 OK\r\n\r\n", -1, 0}, StatusCase{"FTP/1.1 200 OK\r\n\r\n", -1, 0},
                      StatusCase{"HTTP/1.1\r\n\r\n", -1, 0},
                      StatusCase{"HTTP/1.1 200 OK\r\nServer: x\r\n", -1, 0},  // ends before the empty line
                      StatusCase{"", -1, 0}),
    [](const auto& param) { return testnames::CaseName(param.index, param.param.bytes); });

TEST(StatusLine, EndOfDataBeforeAnyLineIsLogged)
{
    WebLogCapture log;
    Parsed parsed;
    // Blank lines followed by the end of the data give -1 and one debug message.
    Parse("\r\n\r\n", parsed);
    EXPECT_EQ(parsed.headResult, -1);
    EXPECT_EQ(log.Count(WEB_LOG_DEBUG, "WEB Client: Hit EOF without valid response!\n"), 1);
}

TEST(Headers, AreFoundInAnyCaseJoinedWhenRepeatedAndDroppedWhenUnknown)
{
    WebLogCapture log;
    Parsed parsed;
    Parse("HTTP/1.1 200 OK\r\n"
          "content-length: 12\r\n"
          "Via: 1.0 a\r\n"
          "Set-Cookie: a=1\r\n"
          "Via: 1.1 b\r\n"
          "Set-Cookie: b=2\r\n"
          "Date:\r\n"
          ":::\r\n"
          "\r\n"
          "hello world!",
          parsed);
    ASSERT_EQ(parsed.headResult, 0);
    // A stored value keeps the space that follows the colon.
    EXPECT_EQ(parsed.Header("Content-Length"), " 12");
    // Repeated Via values are joined with ", ", and each keeps its own leading space, which gives
    // the double space.
    EXPECT_EQ(parsed.Header("Via"), " 1.0 a,  1.1 b");
    // The empty Date value is dropped rather than stored, with a debug message; the line without a
    // colon is logged as an error, and each Set-Cookie line as an unknown name.
    EXPECT_EQ(parsed.Header("Date"), "<null>");
    // Content-Length 12 takes exactly the twelve bytes of "hello world!".
    EXPECT_EQ(parsed.body, "hello world!");
    EXPECT_EQ(log.Count(WEB_LOG_DEBUG, "HTTP Parse: Unrecognized header name = Set-Cookie\n"), 2);
    EXPECT_EQ(log.Count(WEB_LOG_DEBUG, "HTTP Parse: Appears header is blank = Date\n"), 1);
    EXPECT_EQ(log.Count(WEB_LOG_ERROR, "HTTP Parse: Appears malformed header: No \":\"\n"), 1);
}

TEST(Headers, ContinuationLinesJoinTheHeaderBeforeThem)
{
    Parsed parsed;
    // Lines that begin with a tab or spaces are appended to the header before them, with their
    // leading whitespace kept and their line break dropped.
    Parse("HTTP/1.1 401 x\r\nWWW-Authenticate: Digest realm=\"rpc\",\r\n\tnonce=\"4f2a\"\r\n  qop=\"auth\"\r\n\r\n",
          parsed);
    ASSERT_EQ(parsed.headResult, 0);
    EXPECT_EQ(parsed.Header("WWW-Authenticate"), " Digest realm=\"rpc\",\tnonce=\"4f2a\"  qop=\"auth\"");
}

TEST(Headers, AContinuationOfAnOverlongLineIsDroppedAndLoggedOnce)
{
    WebLogCapture log;
    // 5 + 4092 = 4097 bytes, the most a line holds, so anything that continues this header is past
    // the limit.
    const std::string longValue(4092, 'v');  // "Via: " and this fill a line of 4097 bytes
    Parsed parsed;
    Parse("HTTP/1.1 200 OK\r\nVia: " + longValue + "\r\n more\r\n more\r\nDate: d\r\n\r\n", parsed);
    ASSERT_EQ(parsed.headResult, 0);
    // The full Via value is kept, both continuations are dropped, the truncation is logged only
    // once, and the Date line that follows is still read.
    EXPECT_EQ(parsed.Header("Via"), " " + longValue);
    EXPECT_EQ(parsed.Header("Date"), " d");
    EXPECT_EQ(log.Count(WEB_LOG_ERROR, "HTTP Parse: Header line truncated -> too long!\n"), 1);
}

// Header lines or blank lines without end never reach an empty line; the head is refused once
// it passes its bound, instead of growing a repeated header or holding the caller forever.
TEST(Headers, AHeadBeyondItsBoundIsRefused)
{
    // Each Via line is 4007 bytes: 5 for the name, 4000 for the value and 2 for the CRLF.
    const std::string via = "Via: " + std::string(4000, 'p') + "\r\n";
    std::string repeated = "HTTP/1.1 200 OK\r\n";
    while (repeated.size() <= WEB_HEAD_MAX)
        repeated += via;
    // The first head repeats Via until it passes WEB_HEAD_MAX; the second is WEB_HEAD_MAX + 1
    // newlines before the status line, so blank lines alone pass the bound.
    const std::string heads[] = {repeated + "\r\n", std::string(WEB_HEAD_MAX + 1, '\n') + "HTTP/1.1 200 OK\r\n\r\n"};
    for (const std::string& head : heads) {
        WebLogCapture log;
        Parsed parsed;
        Parse(head, parsed);
        EXPECT_EQ(parsed.headResult, -1);
        EXPECT_EQ(log.Count(WEB_LOG_ERROR, "HTTP Parse: Response head longer than 65536 bytes\n"), 1);
        // The head is refused because of its bound, not because the data ran out.
        EXPECT_EQ(log.Count(WEB_LOG_DEBUG, "Hit EOF"), 0);
    }
    std::string large = "HTTP/1.1 200 OK\r\n";
    // Adds whole Via lines only while one more line would still stay below the bound; this large
    // head must be accepted.
    while (large.size() + via.size() < WEB_HEAD_MAX)
        large += via;
    Parsed withinBound;
    Parse(large + "\r\n", withinBound);
    EXPECT_EQ(withinBound.headResult, 0);
}

TEST(Lines, AreCutAfter4097Bytes)
{
    WebLogCapture log;
    Parsed parsed;
    // 5000 - 4092 = 908 bytes are left after the cut; one is lost, and the other 907 are read as a
    // line of their own without a colon.
    Parse("HTTP/1.1 200 OK\r\nVia: " + std::string(5000, 'v') + "\r\n\r\n", parsed);
    ASSERT_EQ(parsed.headResult, 0);
    EXPECT_EQ(parsed.Header("Via"), " " + std::string(4092, 'v'));
    EXPECT_EQ(log.Count(WEB_LOG_DEBUG, "Appears header is blank = " + std::string(907, 'v')), 1)
        << "the rest of the line, after the lost byte, reads as a line of its own";
}

TEST(Lines, DropNulAndCrAndKeepSevenBits)
{
    Parsed parsed;
    // The NUL inside the name and the CR are dropped, and 0xE2 masked to seven bits is 0x62, 'b',
    // which gives " ab".
    const char raw[] = "HTTP/1.1 200 OK\r\nSer\0ver: a\xe2\r\n\r\n";
    Parse(std::string(raw, sizeof raw - 1), parsed);
    ASSERT_EQ(parsed.headResult, 0);
    EXPECT_EQ(parsed.Header("Server"), " ab");
}

struct LengthCase {
    std::string contentLength;
    int headResult;
};
void PrintTo(const LengthCase& c, std::ostream* out) { *out << "Content-Length [" << c.contentLength << "]"; }

class ContentLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ContentLength, IsBoundedAndMustBeANumber)
{
    WebLogCapture log;
    Parsed parsed;
    Parse("HTTP/1.1 200 OK\r\nContent-Length: " + GetParam().contentLength + "\r\n\r\n", parsed);
    EXPECT_EQ(parsed.headResult, GetParam().headResult) << GetParam().contentLength;
    // Each refused length logs one error that contains "is not a length of 0 to"; an accepted
    // length logs none.
    EXPECT_EQ(log.Count(WEB_LOG_ERROR, "is not a length of 0 to"), GetParam().headResult == 0 ? 0 : 1);
}

// 16777216 is accepted even with spaces around it and 16777217 is refused, as are a negative
// number, an overflowing number, trailing letters, an empty value and a comma list.
INSTANTIATE_TEST_SUITE_P(Responses, ContentLength,
                         ::testing::Values(LengthCase{"0", 0}, LengthCase{" 16777216 ", 0}, LengthCase{"16777217", -1},
                                           LengthCase{"-1", -1}, LengthCase{"99999999999999999999", -1},
                                           LengthCase{"12abc", -1}, LengthCase{"", -1}, LengthCase{"1, 1", -1}),
                         [](const auto& param) { return testnames::CaseName(param.index, param.param.contentLength); });

TEST(Body, WithoutContentLengthIsEmpty)
{
    Parsed parsed;
    // With no Content-Length, the body reader returns 0 and reads nothing, even though bytes
    // follow.
    Parse("HTTP/1.1 200 OK\r\nServer: s\r\n\r\nignored tail", parsed);
    ASSERT_EQ(parsed.headResult, 0);
    EXPECT_EQ(parsed.response.hasContentLength, 0);
    EXPECT_EQ(parsed.bodyResult, 0);
    EXPECT_EQ(parsed.body, "");
}

TEST(Body, ArrivingInSmallPiecesIsReadWhole)
{
    const std::string body(20000, 'b');
    Parsed parsed;
    // Pieces of 7 bytes split the 20000-byte body over thousands of reads.
    Parse("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + body, parsed, 7);
    EXPECT_EQ(parsed.bodyResult, 0);
    EXPECT_EQ(parsed.body, body);
}

TEST(Body, ShorterThanAnnouncedFailsAndLogsTheLostConnection)
{
    WebLogCapture log;
    Parsed parsed;
    // Only 5 of the 10 announced bytes arrive, so the body read returns -1 and logs the lost
    // connection.
    Parse("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345", parsed);
    ASSERT_EQ(parsed.headResult, 0);
    EXPECT_EQ(parsed.bodyResult, -1);
    EXPECT_EQ(log.Count(WEB_LOG_ERROR, "WEB Client: Socket read problem -> lost connection!?\n"), 1);
}

}  // namespace
