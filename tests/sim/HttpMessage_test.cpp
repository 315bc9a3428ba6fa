/*
 * Tests for the simulator's HTTP layer on both sides. ParseRequestHead takes the bytes received so
 * far, together with limits on head and body size, and reports Complete, NeedMore or Malformed. On
 * Complete, headLength marks where the body begins and bodyLength comes from Content-Length. On
 * the response side, TextResponse builds a response, and its Delivery mode decides which head
 * RenderResponseHead writes and how much of the body BodyToSend returns.
 */
#include "tools/sim/HttpMessage.h"

#include <gtest/gtest.h>

namespace dvsim {
namespace {

// The limit cases derive from these two values: a Content-Length of 4097 exceeds kMaxBody by one,
// and kMaxHead filler bytes push the head past kMaxHead.
constexpr std::size_t kMaxHead = 1024;
constexpr std::size_t kMaxBody = 4096;

TEST(HttpMessage, ReadsTheClientsPostHead)
{
    const std::string bytes = "POST /rpc/acd/acdStatus.rpc?method=GetAcdStatus HTTP/1.1\r\n"
                              "HOST: 127.0.0.2\r\n"
                              "Authorization: Digest  nonce=\"n\"\r\n"
                              "Content-Length: 5\r\n"
                              "Server: KRV DUV\r\n"
                              "\r\n"
                              "abcde";
    const HttpHead head = ParseRequestHead(bytes, kMaxHead, kMaxBody);
    ASSERT_EQ(head.status, HttpHead::Status::Complete) << head.error;
    EXPECT_EQ(head.request.method, "POST");
    EXPECT_EQ(head.request.Path(), "/rpc/acd/acdStatus.rpc");
    EXPECT_EQ(head.request.Query(), "method=GetAcdStatus");
    EXPECT_EQ(head.request.Header("host"), "127.0.0.2");
    EXPECT_EQ(head.request.Header("authorization"), "Digest  nonce=\"n\"");
    EXPECT_EQ(head.bodyLength, 5u);
    // headLength counts the bytes through the blank line, so what follows it is exactly the
    // five-byte body.
    EXPECT_EQ(bytes.substr(head.headLength), "abcde");
}

TEST(HttpMessage, HeadForms)
{
    struct Case {
        const char* what;
        std::string bytes;
        HttpHead::Status status;
    };
    // Leading empty lines are skipped. Bytes that contain only line ends are still NeedMore. An
    // over-long head is Malformed even though its blank line has not arrived, so the parser stops
    // waiting once the head exceeds its limit.
    const Case cases[] = {
        {"bare line feeds", "GET /a HTTP/1.1\nHost: x\n\n", HttpHead::Status::Complete},
        {"empty lines first", "\r\n\r\nGET /a HTTP/1.1\r\n\r\n", HttpHead::Status::Complete},
        {"head not yet whole", "GET /a HTTP/1.1\r\nHost: x\r\n", HttpHead::Status::NeedMore},
        {"nothing yet", "", HttpHead::Status::NeedMore},
        {"only line ends so far", "\r\n\r\n", HttpHead::Status::NeedMore},
        {"two words", "GET /a\r\n\r\n", HttpHead::Status::Malformed},
        {"not HTTP", "GET /a FTP/1.0\r\n\r\n", HttpHead::Status::Malformed},
        {"target not a path", "GET a HTTP/1.1\r\n\r\n", HttpHead::Status::Malformed},
        {"lower-case method", "get /a HTTP/1.1\r\n\r\n", HttpHead::Status::Malformed},
        {"header without colon", "GET /a HTTP/1.1\r\nHost x\r\n\r\n", HttpHead::Status::Malformed},
        {"length not a number", "POST /a HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", HttpHead::Status::Malformed},
        {"negative length", "POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", HttpHead::Status::Malformed},
        {"body too long", "POST /a HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", HttpHead::Status::Malformed},
        {"chunked", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HttpHead::Status::Malformed},
        {"head too long", "GET /a HTTP/1.1\r\nX: " + std::string(kMaxHead, 'y'), HttpHead::Status::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRequestHead(c.bytes, kMaxHead, kMaxBody).status, c.status) << c.what;
    }
}

TEST(HttpMessage, FoldedHeaderJoinsItsLine)
{
    // A continuation line that starts with a tab is joined to the previous line with a single
    // space.
    const HttpHead head =
        ParseRequestHead("GET /a HTTP/1.1\r\nAuthorization: Digest a=\"1\",\r\n\tb=\"2\"\r\n\r\n", kMaxHead, kMaxBody);
    ASSERT_EQ(head.status, HttpHead::Status::Complete);
    EXPECT_EQ(head.request.Header("Authorization"), "Digest a=\"1\", b=\"2\"");
}

TEST(HttpMessage, DeliveriesShapeTheResponse)
{
    // A ten-byte body, so the Content-Length header reads 10.
    HttpResponse response = TextResponse(200, "0123456789");
    EXPECT_EQ(RenderResponseHead(response), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
                                            "Connection: close\r\n\r\n");
    EXPECT_EQ(BodyToSend(response), "0123456789");

    // The head still advertises 10 bytes, but the test expects only the first five to be sent.
    response.delivery = Delivery::DropMidBody;
    EXPECT_NE(RenderResponseHead(response).find("Content-Length: 10\r\n"), std::string::npos);
    EXPECT_EQ(BodyToSend(response), "01234");

    // The Content-Length header is left out, but the whole body is still sent.
    response.delivery = Delivery::NoContentLength;
    EXPECT_EQ(RenderResponseHead(response).find("Content-Length"), std::string::npos);
    EXPECT_EQ(BodyToSend(response), "0123456789");

    // No body bytes at all are sent.
    response.delivery = Delivery::Stall;
    EXPECT_EQ(BodyToSend(response), "");
}

}  // namespace
}  // namespace dvsim
