// The HTTP client over loopback against a scripted peer: GET into an SRFS object, the seed
// POST, authorized POSTs with their 401 retry, and the failures on the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>

#include "clientlib/web/web.h"
#include "tests/web/IndependentDigest.h"
#include "tests/web/ScriptedHttpServer.h"
#include "tests/web/WebLogCapture.h"
#include "tests/web/WebPointers.h"

namespace {

// A loopback address other than 127.0.0.1. GET requests name it in their Host header.
const char kHost[] = "127.0.0.40";
// The same 32 bytes are registered as the body key in SetUp and fed to OpenSslRc4 to build the
// expected cipher texts.
const std::string kBodyKey(32, 'K');

// Each challenge asks for qop=auth, so every retry built from it uses the qop response form.
std::string Challenge(const std::string& nonce)
{
    return "WWW-Authenticate: Digest realm=\"rpc\", nonce=\"" + nonce + "\", qop=\"auth\"\r\n";
}

// Returns the first capture group of the first match, or "<absent>".
std::string Search(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? std::string(match[1]) : "<absent>";
}

class WebClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // body_ is the SRFS object that every GET in these tests stores its reply body into.
        ASSERT_EQ(SRFS_init(4096), 0);
        body_ = SRFS_create();
        WEB_init();
        WEB_setRpcBodyKey(reinterpret_cast<const unsigned char*>(kBodyKey.data()), 32);
    }
    // Calls WEB_init again and clears the thread bounds (no connect or read bound, cancel
    // descriptor -1), so settings made by one test do not carry into the next.
    void TearDown() override
    {
        SRFS_shutdown();
        WEB_init();
        WEB_setThreadBounds(0, 0, -1);
    }

    // Reads the object from offset 0 for its full size, whatever position the last write left.
    std::string Stored()
    {
        std::string bytes(static_cast<std::size_t>(body_->size), '\0');
        SRFS_seek(body_, 0, SRFS_SEEK_SET);
        SRFS_read(body_, bytes.data(), body_->size);
        return bytes;
    }
    // pathForLog, when given, is what the log shows in place of the real path. A nonzero withAuth
    // adds the client-nonce Authorization line built with key.
    int Get(const char* path, int withAuth = 0, const char* key = nullptr, const char* pathForLog = nullptr)
    {
        return WEB_httpGet(kHost, server_.Port(), path, pathForLog, body_, withAuth, key);
    }
    // The seed POSTs to a path with a query, and the record keeps the path without it as its uri.
    AuthPtr Seed() { return AuthPtr(getSecureAuth(kHost, server_.Port(), "/rpc/x?method=none", "u1", "pw")); }

    WebLogCapture log_;
    ScriptedHttpServer server_{kHost};
    SrfsObject* body_ = nullptr;
};

TEST_F(WebClient, GetSendsTheRequestAndStoresTheBodyAtTheStart)
{
    server_.Script({HttpReply(200, "", "Extensions: 100\r\n")});
    // Stale bytes are written first, so the check below shows the reply is stored from offset 0
    // and not appended after them.
    SRFS_write(body_, "stale bytes", 11);
    ASSERT_EQ(Get("/request.qry?dorvane&u1&D"), 0);
    EXPECT_EQ(server_.Requests().at(0),
              "GET /request.qry?dorvane&u1&D HTTP/1.1\r\nHost: 127.0.0.40\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Stored().substr(0, 17), "Extensions: 100\r\n");
}

TEST_F(WebClient, GetWithAuthorizationCarriesTheClientNonceLine)
{
    server_.Script({HttpReply(200, "", "x")});
    const char* path = "/request.qry?dorvane&u1&D";
    ASSERT_EQ(Get(path, 1, "pnp-key"), 0);
    const std::string request = server_.Requests().at(0);
    // The nonce comes from the clock, so it is read back from the request before the whole request
    // is compared. The Authorization line sits between Host and Connection.
    const std::string nonce = Search(request, "nonce=\"([0-9a-f]+)\"");
    const std::string response = OpenSslMd5Hex(OpenSslMd5Hex("krvPhone:jzkv:pnp-key") + ":" + nonce + ":" +
                                               OpenSslMd5Hex(std::string("GET:") + path));
    EXPECT_EQ(request, std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.40\r\n" +
                           "Authorization: Digest username=\"krvPhone\", realm=\"jzkv\", algorithm=\"MD5\", uri=\"" +
                           path + "\", nonce=\"" + nonce + "\", response=\"" + response +
                           "\"\r\nConnection: close\r\n\r\n");
}

TEST_F(WebClient, GetAnswered404StoresTheBodyAndFailsWithoutShowingTheRealPath)
{
    server_.Script({HttpReply(404, "", "not here")});
    // A 404 fails the call but still stores the body. The error log uses the masked path, and the
    // real path's secret part never appears.
    EXPECT_EQ(Get("/request.qry?dorvane&u1&SECRETDIGEST", 0, nullptr, "/request.qry?dorvane&u1&****"), -1);
    EXPECT_EQ(Stored(), "not here");
    EXPECT_EQ(log_.Count(WEB_LOG_ERROR, "Web sendGetRequest(): Response has status code=404\n"), 1);
    EXPECT_TRUE(log_.Contains("WEB_httpGet(): Problem fetching URL=(/request.qry?dorvane&u1&****) from (127.0.0.40:"));
    EXPECT_FALSE(log_.Contains("SECRETDIGEST"));
}

TEST_F(WebClient, GetWithoutContentLengthSucceedsWithNothingStored)
{
    // Without Content-Length no body is read: the call succeeds and nothing is stored.
    server_.Script({HttpReply(200, "", "body nobody announced", false)});
    EXPECT_EQ(Get("/p"), 0);
    EXPECT_EQ(body_->size, 0);
}

TEST_F(WebClient, GetFailsWhenTheConnectionDropsInsideTheBody)
{
    // The reply announces 100 body bytes but sends 11 and closes, which fails the GET and logs one
    // lost connection.
    server_.Script({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a part"});
    EXPECT_EQ(Get("/p"), -1);
    EXPECT_EQ(log_.Count(WEB_LOG_ERROR, "WEB Client: Socket read problem -> lost connection!?\n"), 1);
}

TEST_F(WebClient, GetFailsWhenTheAnswerIsNotHttp)
{
    // A reply without an HTTP status line is refused and logged once.
    server_.Script({"SSH-2.0-OpenSSH\r\n\r\n"});
    EXPECT_EQ(Get("/p"), -1);
    EXPECT_EQ(log_.Count(WEB_LOG_ERROR, "Problem fetching URL=(/p)"), 1);
}

// A time-out of 0 takes only what has arrived: a withheld answer fails at once.
TEST_F(WebClient, GetGivesUpAfterTheReadTimeout)
{
    server_.Script({ScriptedHttpServer::kWithhold});
    // A negative time-out is refused with -1.
    EXPECT_EQ(WEB_setReadTimeout(-1), -1);
    EXPECT_EQ(WEB_setReadTimeout(0), 0);
    EXPECT_EQ(Get("/p"), -1);
}

TEST_F(WebClient, GetLogsAConnectionThatIsRefused)
{
    int closedPort;
    {
        ScriptedHttpServer gone(kHost);
        closedPort = gone.Port();
    }
    EXPECT_EQ(WEB_httpGet(kHost, closedPort, "/p", nullptr, body_, 0, nullptr), -1);
    EXPECT_TRUE(log_.Contains("WEB_httpGet(): Could not connect to (127.0.0.40:" + std::to_string(closedPort) +
                              ") at 0x2800007F\n"));
}

// A worker's own bounds: its reads end long before the module-wide time-out, and its cancel
// descriptor ends any wait at once; other threads keep the module-wide setting.
TEST_F(WebClient, AThreadsBoundsEndAWithheldAnswerEarly)
{
    server_.Script({ScriptedHttpServer::kWithhold});
    // A negative connect or read bound is refused. (10, 1, -1) sets a 10 s connect bound and a 1 s
    // read bound with no cancel descriptor.
    EXPECT_EQ(WEB_setThreadBounds(-1, 1, -1), -1);
    EXPECT_EQ(WEB_setThreadBounds(10, -1, -1), -1);
    ASSERT_EQ(WEB_setThreadBounds(10, 1, -1), 0);
    EXPECT_EQ(Get("/p"), -1) << "the thread's one-second read bound, not the module's 600 s";
}

TEST_F(WebClient, AThreadsCancelDescriptorEndsItsRequestsAtOnce)
{
    server_.Script({ScriptedHttpServer::kWithhold});
    int cancel[2];
    ASSERT_EQ(pipe(cancel), 0);
    // One byte already in the pipe keeps its read end readable, so a wait that watches cancel[0]
    // ends immediately.
    ASSERT_EQ(write(cancel[1], "x", 1), 1);
    ASSERT_EQ(WEB_setThreadBounds(10, 0, cancel[0]), 0);
    EXPECT_EQ(Get("/p"), -1);
    EXPECT_TRUE(log_.Contains("WEB Client: request abandoned\n"));
    close(cancel[0]);
    close(cancel[1]);
}

TEST_F(WebClient, BoundedAndUnboundedConnectsServeAndRefuseAlike)
{
    int closedPort;
    {
        ScriptedHttpServer gone(kHost);
        closedPort = gone.Port();
    }
    server_.Script({HttpReply(200, "", "hello"), HttpReply(200, "", "hello")});
    // Connect bound 0 and connect bound 10 each get one pass: the closed port must be refused and
    // the live one served. That is why two replies are scripted.
    for (const int connectSeconds : {0, 10}) {
        SCOPED_TRACE(connectSeconds);
        ASSERT_EQ(WEB_setThreadBounds(connectSeconds, 5, -1), 0);
        EXPECT_EQ(WEB_httpGet(kHost, closedPort, "/p", nullptr, body_, 0, nullptr), -1);
        EXPECT_EQ(Get("/p"), 0);
        EXPECT_EQ(Stored(), "hello");
    }
}

TEST_F(WebClient, GetRefusesAPathThatWouldBreakTheRequestLine)
{
    // A blank, a CR LF or an empty path is refused before connecting, so no request reaches the
    // server.
    for (const char* path : {"/p q", "/p\r\nX: y", ""})
        EXPECT_EQ(Get(path), -1) << path;
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WebClient, SeedTurnsTheChallengeIntoARecord)
{
    server_.Script({HttpReply(401, Challenge("4f2a"), "denied")});
    AuthPtr auth = Seed();
    ASSERT_NE(auth, nullptr);
    // The seed is a bodyless POST with no Authorization header. The 401's challenge supplies
    // nonce, realm and qop, and the caller supplies the credentials.
    EXPECT_EQ(server_.Requests().at(0),
              "POST /rpc/x?method=none HTTP/1.1\r\nHost: 127.0.0.40\r\nConnection: close\r\n\r\n");
    EXPECT_STREQ(auth->nonce, "4f2a");
    EXPECT_STREQ(auth->realm, "rpc");
    EXPECT_STREQ(auth->uri, "/rpc/x");
    EXPECT_STREQ(auth->method, "POST");
    EXPECT_STREQ(auth->username, "u1");
    EXPECT_STREQ(auth->password, "pw");
    EXPECT_EQ(auth->qopAuth, 1);
}

TEST_F(WebClient, SeedFailsUnlessAnswered401WithAUsableChallenge)
{
    // Each failure has its own log line: a status other than 401, a 401 without a challenge, and a
    // non-Digest challenge, whose logged value keeps the blank after the colon.
    struct Case {
        std::string reply;
        std::string logged;
    } cases[] = {
        {HttpReply(200, "", ""), "WEB client: Received response of 200 from a nonce seed request to /rpc/x?method=none "
                                 "on server 127.0.0.40.\n"},
        {HttpReply(401, "", ""),
         "WEB client: No authenticatino header from seed request to /rpc/x?method=none on server "
         "127.0.0.40.\n"},
        {HttpReply(401, "WWW-Authenticate: Basic realm=\"rpc\"\r\n", ""),
         "Web Client: Problem parsing auth header ' Basic realm=\"rpc\"'\n"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case so every Contains check sees only that case's lines.
        log_.Clear();
        server_.Script({c.reply});
        EXPECT_EQ(Seed(), nullptr) << c.reply;
        EXPECT_TRUE(log_.Contains(c.logged)) << log_.All();
    }
}

TEST_F(WebClient, PostAnswered401ThreeTimesGoesOutExactlyThreeTimes)
{
    // Each 401 brings a new nonce, and each retry uses the previous answer's nonce. After three
    // 401s the call gives up, so the scripted 200 is never requested.
    server_.Script({HttpReply(401, Challenge("n2"), "a"), HttpReply(401, Challenge("n3"), "b"),
                    HttpReply(401, Challenge("n4"), "c"), HttpReply(200, "", "never")});
    AuthPtr auth(webAuthFromChallenge("Digest realm=\"rpc\", nonce=\"n1\", qop=\"auth\"", "POST"));
    auth->username = strdup("u1");
    auth->password = strdup("pw");
    auth->uri = strdup("/rpc/x");
    // sendPostWithRetry takes the record by pointer to pointer, so ownership is handed over
    // through raw and taken back from whatever raw holds after the call.
    DigestAuth* raw = auth.release();
    SafeStr* reply = nullptr;
    EXPECT_EQ(sendPostWithRetry(kHost, server_.Port(), &raw, "/rpc/x?method=M", nullptr, &reply), -1);
    auth.reset(raw);
    SafeStrPtr replyOwner(reply);
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(Search(requests[0], "nonce=\"(\\w+)\""), "n1");
    EXPECT_EQ(Search(requests[1], "nonce=\"(\\w+)\""), "n2");
    EXPECT_EQ(Search(requests[2], "nonce=\"(\\w+)\""), "n3");
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(reply->data, "c") << "the last answer's body is handed out";
}

TEST_F(WebClient, PostRetriesA401WithTheNewChallengeAndSendsTheBodyEnciphered)
{
    // The comma operator scripts the 401 before Seed runs, so the seed receives nonce n1.
    AuthPtr seeded = (server_.Script({HttpReply(401, Challenge("n1"), "")}), Seed());
    ASSERT_NE(seeded, nullptr);
    const std::string plainReply = "{\nversion:\"7\"\n}\n";
    // The 200 reply is enciphered with the body key followed by the nonce, the reply direction's
    // order.
    server_.Script({HttpReply(401, Challenge("n2"), ""), HttpReply(200, "", OpenSslRc4(kBodyKey + "n2", plainReply))});
    SafeStrPtr body(SafeStr_new("{\nlegendType:\"2\"\n}\n", 0));
    SafeStr_appendChar(body.get(), '\0');
    DigestAuth* raw = seeded.release();
    SafeStr* reply = nullptr;
    EXPECT_EQ(sendPostWithRetry(kHost, server_.Port(), &raw, "/rpc/x?method=GetBLFUserLegend", body.get(), &reply), 0);
    AuthPtr auth(raw);
    SafeStrPtr replyOwner(reply);
    EXPECT_STREQ(auth->nonce, "n2");
    EXPECT_STREQ(auth->username, "u1");
    EXPECT_STREQ(auth->uri, "/rpc/x");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 3u);  // the seed and two POSTs
    const std::string& second = requests[2];
    // The exact prefix pins the POST's upper-case HOST header and the retry's nonce n2, while the
    // GET requests send Host.
    EXPECT_EQ(second.rfind("POST /rpc/x?method=GetBLFUserLegend HTTP/1.1\r\nHOST: 127.0.0.40\r\nAuthorization: Digest  "
                           "nonce=\"n2\", username=\"u1\", realm=\"rpc\", uri=\"/rpc/x\", qop=\"auth\", nc=\"1\", ",
                           0),
              0u)
        << second;
    const std::size_t headEnd = second.find("\r\n\r\n");
    // Content-Length 19 is the body text's 19 characters, and the enciphered body after the head
    // is exactly those 19 bytes, so the appended NUL does not go out.
    EXPECT_NE(second.find("\r\nContent-Length: 19\r\nServer: KRV DUV\r\n\r\n"), std::string::npos) << second;
    // Request bodies are enciphered with the nonce followed by the body key.
    EXPECT_EQ(second.substr(headEnd + 4), OpenSslRc4("n2" + kBodyKey, "{\nlegendType:\"2\"\n}\n"));

    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->length, static_cast<int>(plainReply.size()) + 1);
    // The reader appends a NUL that the length counts, so it is dropped before deciphering with
    // direction 1, the reply's key order.
    reply->length -= 1;  // the reader's NUL
    ASSERT_EQ(rpcCryptBody(auth->nonce, 1, reply), 0);
    EXPECT_EQ(std::string(reply->data, reply->length), plainReply);
}

TEST_F(WebClient, PostAnsweredWithoutContentLengthHandsOutNoReply)
{
    server_.Script({HttpReply(200, "", "", false)});
    DigestAuth* auth = webAuthFromChallenge("Digest realm=\"rpc\", nonce=\"n1\"", "POST");
    // A non-null marker, so the check below proves the call itself set reply to null.
    SafeStr* reply = reinterpret_cast<SafeStr*>(1);
    EXPECT_EQ(sendPostWithRetry(kHost, server_.Port(), &auth, "/rpc/x?method=M", nullptr, &reply), 0);
    EXPECT_EQ(reply, nullptr);
    // A null body goes out as Content-Length 0.
    EXPECT_NE(server_.Requests().at(0).find("Content-Length: 0\r\n"), std::string::npos);
    webAuthFree(auth);
}

TEST_F(WebClient, PostFailsOnA401WithoutAChallengeAndOnOtherStatuses)
{
    // Each pass scripts a 200 after the failing answer. Two requests in all, one per pass, show
    // the call stopped at the first answer.
    for (const std::string& reply : {HttpReply(401, "", ""), HttpReply(500, "", "oops")}) {
        server_.Script({reply, HttpReply(200, "", "")});
        DigestAuth* auth = webAuthFromChallenge("Digest realm=\"rpc\", nonce=\"n1\"", "POST");
        SafeStr* body = nullptr;
        EXPECT_EQ(sendPostWithRetry(kHost, server_.Port(), &auth, "/rpc/x?method=M", nullptr, &body), -1);
        SafeStr_free(body);
        webAuthFree(auth);
    }
    EXPECT_EQ(server_.Requests().size(), 2u) << "neither answer is retried";
}

// Direction 0 keys with nonce then body key and direction 1 with body key then nonce. RC4 is
// symmetric, so the same call also deciphers, and a null nonce returns -1.
TEST_F(WebClient, RpcBodiesAreKeyedByNonceAndBodyKeyInTheOrderOfTheirDirection)
{
    SafeStrPtr request(SafeStr_new("plain", 0));
    ASSERT_EQ(rpcCryptBody("abc", 0, request.get()), 0);
    EXPECT_EQ(std::string(request->data, request->length), OpenSslRc4("abc" + kBodyKey, "plain"));
    SafeStrPtr reply(SafeStr_new("plain", 0));
    ASSERT_EQ(rpcCryptBody("abc", 1, reply.get()), 0);
    EXPECT_EQ(std::string(reply->data, reply->length), OpenSslRc4(kBodyKey + "abc", "plain"));
    EXPECT_EQ(rpcCryptBody(nullptr, 0, reply.get()), -1);
}

}  // namespace
