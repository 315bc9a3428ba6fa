#include "tools/sim/SimServer.h"

#include "tests/sim/SimTestClient.h"
#include "tools/sim/RpcText.h"
#include "tools/sim/SimCrypto.h"
#include "tools/sim/SiteGenerator.h"

#include <gtest/gtest.h>

#include <future>
#include <system_error>

namespace dvsim {
namespace {

using test::ReadResponse;
using test::Response;

constexpr const char* kAddress = "127.0.5.10";

class SimServerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SimServerOptions options;
        options.address = kAddress;
        options.httpPort = 0;
        options.rpcPort = 0;
        server_ = std::make_unique<SimServer>(GenerateSite({}), options);
        server_->Start();
    }

    // Keeps the shared pointer in site_ before dereferencing, so the returned reference stays
    // valid for the fixture's life even if the server swaps its site later.
    const Site& site() { return *(site_ = server_->CurrentSite()); }
    const ServerSecrets& secrets() { return server_->Secrets(); }

    std::string DownloadPath(const std::string& user, const std::string& password)
    {
        return "/request.qry?dorvane&" + user + "&" + PasswordDigest(secrets(), password);
    }

    Response Send(std::uint16_t port, const std::string& request)
    {
        // A response that cannot be read fails the test, but a default Response is returned so the
        // caller's own checks fail instead of crashing.
        const auto response = ReadResponse(test::Exchange(kAddress, port, request));
        EXPECT_TRUE(response.has_value()) << request;
        return response.value_or(Response{});
    }

    // Each line in headers must end in \r\n; Connection: close makes the server end the exchange
    // after one reply.
    Response Get(std::uint16_t port, const std::string& target, const std::string& headers = "")
    {
        return Send(port, "GET " + target + " HTTP/1.1\r\nHost: " + kAddress + "\r\n" + headers +
                              "Connection: close\r\n\r\n");
    }

    // Always goes to the RPC port and always sends Content-Length, even for an empty body;
    // Authorization is added only when given.
    Response Post(const std::string& target, const std::string& authorization, const std::string& body)
    {
        std::string head = "POST " + target + " HTTP/1.1\r\nHOST: " + kAddress + "\r\n";
        if (!authorization.empty())
            head += "Authorization: " + authorization + "\r\n";
        head += "Content-Length: " + std::to_string(body.size()) + "\r\nServer: KRV DUV\r\n\r\n";
        return Send(server_->RpcPort(), head + body);
    }

    struct Seeded {
        std::string nonce;
        std::string opaque;
    };
    // A POST with method=none and no credentials must get 401; nonce and opaque come from its
    // challenge, and are empty strings if absent.
    Seeded Seed(const std::string& path)
    {
        const Response response = Post(path + "?method=none", "", "");
        EXPECT_EQ(response.status, 401);
        return {test::ChallengeField(response, "nonce").value_or(""),
                test::ChallengeField(response, "opaque").value_or("")};
    }

    // One call the way the client makes it: seed, then a POST signed over the path alone with an
    // enciphered body. The reply comes back deciphered.
    struct Call {
        Response response;
        std::string replyText;
    };
    Call CallRpc(const std::string& path, const std::string& method, const std::string& user,
                 const std::string& password, const std::string& clearBody)
    {
        const Seeded seed = Seed(path);
        // An empty clear body is sent empty rather than enciphered; anything else is RC4 under the
        // request key of this seed's nonce.
        const std::string body = clearBody.empty() ? "" : Rc4(RpcRequestKey(secrets(), seed.nonce), clearBody);
        Call call;
        call.response =
            Post(path + "?method=" + method,
                 test::ClientRpcAuthorization(user, password, secrets().rpcRealm, seed.nonce, path, seed.opaque), body);
        // Only a 200 carries an enciphered reply; any other status leaves replyText empty.
        if (call.response.status == 200) {
            call.replyText = Rc4(RpcReplyKey(secrets(), seed.nonce), call.response.body);
        }
        return call;
    }

    // user1 with pass1 against the ACD endpoint, with no request body.
    Call CallAcdStatus() { return CallRpc(kAcdStatusPath, "GetAcdStatus", "user1", "pass1", ""); }

    std::unique_ptr<SimServer> server_;
    std::shared_ptr<const Site> site_;
};

TEST_F(SimServerTest, LocalDownloadServesTheUsersConfiguration)
{
    // user2 rather than user1, so the LoggedOnUser prefix proves the reply was built for the
    // requesting user.
    const Response response = Get(server_->HttpPort(), DownloadPath("user2", "pass2"));
    ASSERT_EQ(response.status, 200);
    const auto values = test::ReadConfigText(response.body).values;
    EXPECT_EQ(values.at("ConfigResultStatus"), "0");
    EXPECT_EQ(values.at("LoggedOnUser").rfind("user2,", 0), 0u);
    EXPECT_EQ(values.size(), test::ClientConfigKeys().size());

    // Exactly one record shows a download produces a single log entry, with the serving port, the
    // raw target and the reply text.
    const auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].localPort, server_->HttpPort());
    EXPECT_EQ(requests[0].target, DownloadPath("user2", "pass2"));
    EXPECT_EQ(requests[0].replyText, response.body);
    EXPECT_EQ(requests[0].status, 200);
}

TEST_F(SimServerTest, LocalDownloadRefusals)
{
    struct Case {
        const char* what;
        std::string target;
        int status;
        const char* body;
    };
    // Bad credentials still get HTTP 200, with status 1 in the body; a malformed query gets status
    // 3; only an unknown path gets an HTTP error.
    const Case cases[] = {
        {"wrong password", DownloadPath("user1", "pass2"), 200, "ConfigResultStatus: 1\n"},
        {"unknown user", DownloadPath("nobody", "pass1"), 200, "ConfigResultStatus: 1\n"},
        {"lower-case digest is the same digest",
         "/request.qry?dorvane&user1&" +
             [&] {
                 // A digest of a wrong password, lower-cased: it must still be read as a digest
                 // and refused with status 1, not with the status 3 of a malformed query.
                 std::string digest = PasswordDigest(secrets(), "wrong");
                 for (char& c : digest)
                     c = static_cast<char>(std::tolower(c));
                 return digest;
             }(),
         200, "ConfigResultStatus: 1\n"},
        {"digest missing", "/request.qry?dorvane&user1", 200, "ConfigResultStatus: 3\n"},
        {"wrong product", "/request.qry?other&user1&X", 200, "ConfigResultStatus: 3\n"},
        {"other path", "/config.txt", 404, "Not Found\n"},
    };
    for (const Case& c : cases) {
        const Response response = Get(server_->HttpPort(), c.target);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.body, c.body) << c.what;
    }
    const Response post = Post("/request.qry", "", "");
    EXPECT_EQ(post.status, 404);  // the RPC port knows no such endpoint
    const Response plainPost = Send(server_->HttpPort(), "POST /rpc/acd/acdStatus.rpc?method=none HTTP/1.1\r\n\r\n");
    EXPECT_EQ(plainPost.status, 405);  // RPC lives on the RPC port only
}

TEST_F(SimServerTest, RemoteDownloadWantsTheKeyedDigestAndEnciphers)
{
    const std::string path = DownloadPath("user1", "pass1");
    // The download path is the same on the RPC port, but there it must first pass a challenge in
    // realm jzkv.
    const Response bare = Get(server_->RpcPort(), path);
    EXPECT_EQ(bare.status, 401);
    EXPECT_EQ(test::ChallengeField(bare, "realm"), "jzkv");

    const std::string key = GeneratedPnpKey(1);
    // The per-user PnP key serves both as the digest secret and as the RC4 key of the reply body.
    const Response served =
        Get(server_->RpcPort(), path, "Authorization: " + test::ClientNonceAuthorization(path, key) + "\r\n");
    ASSERT_EQ(served.status, 200);
    const std::string text = Rc4(key, served.body);
    EXPECT_EQ(test::ReadConfigText(text).values.at("ConfigResultStatus"), "0");
    EXPECT_EQ(server_->Requests().back().replyText, text);

    const std::string wrongDigest = DownloadPath("user1", "nope");
    const Response refused = Get(server_->RpcPort(), wrongDigest,
                                 "Authorization: " + test::ClientNonceAuthorization(wrongDigest, key) + "\r\n");
    // A valid key with a wrong password digest passes the HTTP check; the refusal is status 1
    // inside the enciphered body.
    ASSERT_EQ(refused.status, 200);
    EXPECT_EQ(Rc4(key, refused.body), "ConfigResultStatus: 1\n");

    // Another user's key is refused at the HTTP level with 401.
    const std::string wrongKey = test::ClientNonceAuthorization(path, GeneratedPnpKey(2));
    EXPECT_EQ(Get(server_->RpcPort(), path, "Authorization: " + wrongKey + "\r\n").status, 401);
    const std::string wrongRealm = test::ClientNonceAuthorization(path, key, "rpnp");
    EXPECT_EQ(Get(server_->RpcPort(), path, "Authorization: " + wrongRealm + "\r\n").status, 401);
    // Only the last request's note is checked, the one with the wrong realm.
    EXPECT_EQ(server_->Requests().back().note, "wrong realm");
}

TEST_F(SimServerTest, SeedIsAnsweredWithAFreshChallenge)
{
    // Two seeds back to back must get different nonces.
    const Response first = Post(std::string(kAcdStatusPath) + "?method=none", "", "");
    const Response second = Post(std::string(kAcdStatusPath) + "?method=none", "", "");
    ASSERT_EQ(first.status, 401);
    EXPECT_EQ(test::ChallengeField(first, "realm"), "rpc");
    EXPECT_EQ(test::ChallengeField(first, "qop"), "auth");
    EXPECT_TRUE(test::ChallengeField(first, "opaque").has_value());
    EXPECT_NE(test::ChallengeField(first, "nonce"), test::ChallengeField(second, "nonce"));
}

TEST_F(SimServerTest, GetAcdStatusReturnsTheSitesQueuesAndAgents)
{
    const Call call = CallAcdStatus();
    ASSERT_EQ(call.response.status, 200);
    const RpcParse reply = ParseRpcText(call.replyText);
    ASSERT_EQ(reply.error, "");
    // std::get throws if acdStatus is not a list of objects, which fails the test.
    const auto& queues = std::get<RpcReadObjects>(reply.values.at("acdStatus"));
    ASSERT_EQ(queues.size(), site().acdQueues.size());
    for (std::size_t q = 0; q < queues.size(); ++q) {
        const AcdQueue& expected = site().acdQueues[q];
        EXPECT_EQ(queues[q].at("id"), std::to_string(expected.id));
        EXPECT_EQ(queues[q].at("blfID"), std::to_string(expected.callQueueNodeId));
        // agents and blfPort are parallel lists: entry k is member k of the queue, whose
        // agentIndex points into site().acdAgents.
        const auto agents = ParseRpcStringList(queues[q].at("agents"));
        const auto nodes = ParseRpcStringList(queues[q].at("blfPort"));
        ASSERT_TRUE(agents && nodes);
        ASSERT_EQ(agents->size(), expected.members.size());
        for (std::size_t k = 0; k < agents->size(); ++k) {
            const AcdAgent& agent = site().acdAgents[expected.members[k].agentIndex];
            EXPECT_EQ((*agents)[k], agent.agent);
            EXPECT_EQ((*nodes)[k], std::to_string(agent.nodeId));
        }
    }
}

TEST_F(SimServerTest, GetBLFUserLegendReadsItsParameterAndAnswersTheLegend)
{
    const std::string request = "{\nlegendType:\"2\"\n}\n";
    const Call call =
        CallRpc(kUserLegendPath, "GetBLFUserLegend", builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword, request);
    ASSERT_EQ(call.response.status, 200);
    EXPECT_EQ(server_->Requests().back().clearBody, request);
    const RpcParse reply = ParseRpcText(call.replyText);
    ASSERT_EQ(reply.error, "");
    // version is compared as text, since RPC values are strings.
    EXPECT_EQ(std::get<std::string>(reply.values.at("version")), std::to_string(site().legend.version));
    const auto& users = std::get<RpcReadObjects>(reply.values.at("userLegend"));
    ASSERT_EQ(users.size(), site().legend.users.size());
    EXPECT_EQ(users[0].at("sysUserName"), site().legend.users[0].sysUserName);
    // ParseRpcStringList gives an optional, which compares equal to the vector only when it holds
    // the same list.
    EXPECT_EQ(ParseRpcStringList(users[0].at("presences")), site().legend.users[0].presences);
}

TEST_F(SimServerTest, RpcRefusals)
{
    struct Case {
        const char* what;
        // send is a function so each case can use CallRpc or a bare Post, and note is the log text
        // the server gives that refusal.
        std::function<Response(SimServerTest&)> send;
        int status;
        const char* note;
    };
    const Case cases[] = {
        {"wrong password",
         [](SimServerTest& t) { return t.CallRpc(kAcdStatusPath, "GetAcdStatus", "user1", "pass2", "").response; }, 401,
         "response does not match the password"},
        {"built-in pair on the ACD endpoint",
         [](SimServerTest& t) {
             return t
                 .CallRpc(kAcdStatusPath, "GetAcdStatus", builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword, "")
                 .response;
         },
         401, "unknown user"},
        {"a user on the legend endpoint",
         [](SimServerTest& t) {
             return t.CallRpc(kUserLegendPath, "GetBLFUserLegend", "user1", "pass1", "{\nlegendType:\"2\"\n}\n")
                 .response;
         },
         401, "unknown user"},
        {"nonce never issued",
         [](SimServerTest& t) {
             // Signed correctly but with a nonce the server never issued, with no seed before it.
             return t.Post(std::string(kAcdStatusPath) + "?method=GetAcdStatus",
                           test::ClientRpcAuthorization("user1", "pass1", "rpc", "feedface", kAcdStatusPath, ""), "");
         },
         401, "nonce not issued here"},
        {"no Authorization",
         [](SimServerTest& t) { return t.Post(std::string(kAcdStatusPath) + "?method=GetAcdStatus", "", ""); }, 401,
         "no Authorization"},
        {"method of the other endpoint",
         [](SimServerTest& t) { return t.CallRpc(kAcdStatusPath, "GetBLFUserLegend", "user1", "pass1", "").response; },
         404, "unknown method 'GetBLFUserLegend'"},
        {"legend without legendType",
         [](SimServerTest& t) {
             return t
                 .CallRpc(kUserLegendPath, "GetBLFUserLegend", builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword,
                          "{\n}\n")
                 .response;
         },
         400, "request without legendType"},
        {"body that deciphers to no RPC text",
         [](SimServerTest& t) {
             return t
                 .CallRpc(kUserLegendPath, "GetBLFUserLegend", builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword,
                          "legendType=2")
                 .response;
         },
         400, "request text: object beginning missing"},
        {"no method named", [](SimServerTest& t) { return t.Post(kAcdStatusPath, "", ""); }, 400, "no method named"},
        {"unknown endpoint", [](SimServerTest& t) { return t.Post("/rpc/other.rpc?method=none", "", ""); }, 404,
         "unknown endpoint"},
    };
    // back() is the last request of each case, which for CallRpc is the signed call after its
    // seed.
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(*this).status, c.status) << c.what;
        EXPECT_EQ(server_->Requests().back().note, c.note) << c.what;
    }
}

TEST_F(SimServerTest, CountedFaultsPassAfterTheirCount)
{
    // A download fault of 1 fails only the first download with 404; the reply fault of 3 answers
    // the next three signed calls with 401.
    Faults faults;
    faults.download.notFoundCount = 1;
    faults.rpcReply.unauthorizedCount = 3;
    server_->SetFaults(faults);
    EXPECT_EQ(Get(server_->HttpPort(), DownloadPath("user1", "pass1")).status, 404);
    EXPECT_EQ(Get(server_->HttpPort(), DownloadPath("user1", "pass1")).status, 200);
    // Each CallAcdStatus also sends a seed, yet three calls are refused, so only the signed calls
    // draw on the count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CallAcdStatus().response.status, 401) << i;
    EXPECT_EQ(server_->Requests().back().note, "fault: 401");
    EXPECT_EQ(CallAcdStatus().response.status, 200);
}

TEST_F(SimServerTest, DamagedDeliveries)
{
    Faults faults;
    // dropMidBody sends half the announced body and closes; noContentLength sends the RPC reply
    // without the header, ended by the close.
    faults.download.dropMidBody = true;
    faults.rpc.noContentLength = true;
    server_->SetFaults(faults);

    const Response dropped = Get(server_->HttpPort(), DownloadPath("user1", "pass1"));
    ASSERT_EQ(dropped.status, 200);
    const std::size_t announced = std::stoul(dropped.Header("Content-Length").value_or("0"));
    // A Content-Length of 1000, for example, must leave 500 bytes of body.
    EXPECT_EQ(dropped.body.size(), announced / 2);
    EXPECT_EQ(server_->Requests().back().note, "fault: dropped mid-body");

    const Call call = CallAcdStatus();
    ASSERT_EQ(call.response.status, 200);
    EXPECT_FALSE(call.response.Header("Content-Length").has_value());
    EXPECT_EQ(ParseRpcText(call.replyText).error, "");  // whole, up to the close
    // Refusals travel whole even while a transport fault is on.
    EXPECT_TRUE(Post(std::string(kAcdStatusPath) + "?method=none", "", "").Header("Content-Length").has_value());
}

TEST_F(SimServerTest, StalledAnswerHoldsTheConnectionUntilThePeerLeaves)
{
    Faults faults;
    faults.download.stall = true;
    server_->SetFaults(faults);
    // The server reads the request but never answers; the client gives up after 300 ms with
    // nothing received.
    const std::string raw =
        test::Exchange(kAddress, server_->HttpPort(), "GET " + DownloadPath("user1", "pass1") + " HTTP/1.1\r\n\r\n",
                       std::chrono::milliseconds(300));
    EXPECT_EQ(raw, "");
    // The stalled request is still logged, so the test waits for the record rather than for a
    // reply.
    ASSERT_TRUE(server_->WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(server_->Requests()[0].note, "fault: stalled");
    // A stall still being held does not keep the simulator from stopping.
    std::promise<void> held;
    // A second stalled peer waits up to 60 s; Stop must close its connection so Exchange returns
    // and sets the promise well within 30 s.
    std::thread peer([&] {
        test::Exchange(kAddress, server_->HttpPort(), "GET " + DownloadPath("user1", "pass1") + " HTTP/1.1\r\n\r\n",
                       std::chrono::seconds(60));
        held.set_value();
    });
    ASSERT_TRUE(server_->WaitForRequests(2, std::chrono::seconds(10)));
    server_->Stop();
    EXPECT_EQ(held.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    peer.join();
}

TEST_F(SimServerTest, RpcReplyFaults)
{
    Faults faults;
    // malformedText breaks the reply's closing lines; shortAgentArrays cuts the arrays that run
    // beside agents.
    faults.rpcReply.malformedText = true;
    faults.rpcReply.shortAgentArrays = true;
    server_->SetFaults(faults);
    const Call call = CallAcdStatus();
    ASSERT_EQ(call.response.status, 200);
    EXPECT_FALSE(call.replyText.ends_with("}\n]\n}\n"));
    // With the malformed text switched off, the reply parses and only the short arrays remain.
    faults.rpcReply.malformedText = false;
    server_->SetFaults(faults);
    const RpcParse reply = ParseRpcText(CallAcdStatus().replyText);
    ASSERT_EQ(reply.error, "");
    const auto& queue = std::get<RpcReadObjects>(reply.values.at("acdStatus")).at(0);
    const std::size_t agents = ParseRpcStringList(queue.at("agents"))->size();
    // Checked first so agents - 1 below cannot wrap around at zero.
    ASSERT_GT(agents, 0u);
    EXPECT_EQ(ParseRpcStringList(queue.at("agentDisplayName"))->size(), agents - 1);
    EXPECT_EQ(ParseRpcStringList(queue.at("blfPort"))->size(), agents - 1);
}

TEST_F(SimServerTest, UnreadableRequestsAreAnsweredAndRecorded)
{
    // Both unreadable requests get 400 and are still recorded, each with a note naming the
    // problem.
    EXPECT_EQ(Send(server_->HttpPort(), "HELLO\r\n\r\n").status, 400);
    EXPECT_EQ(Send(server_->HttpPort(), "POST /x HTTP/1.1\r\nContent-Length: -4\r\n\r\n").status, 400);
    const auto requests = server_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].note, "bad request line");
    EXPECT_EQ(requests[1].note, "bad Content-Length '-4'");
}

TEST_F(SimServerTest, SiteEditsReachLaterDownloads)
{
    // EditSite applies the change to the site, and the next download shows the new version.
    server_->EditSite([](Site& s) { s.configFileVersion = 42; });
    const auto values = test::ReadConfigText(Get(server_->HttpPort(), DownloadPath("user1", "pass1")).body).values;
    EXPECT_EQ(values.at("ConfigFileVersion"), "42");
    // Two handsets sharing one nodeId make the edit throw, and the check after it shows the failed
    // edit left the site as it was, version 42.
    EXPECT_THROW(server_->EditSite([](Site& s) { s.handsets[1].nodeId = s.handsets[0].nodeId; }),
                 std::invalid_argument);
    EXPECT_EQ(server_->CurrentSite()->configFileVersion, 42);
}

TEST_F(SimServerTest, ServesManyClientsAtOnce)
{
    std::vector<std::future<int>> results;
    for (int i = 0; i < 24; ++i) {
        // 24 parallel downloads cycle through three users; i = 4, for example, gives 4 % 3 + 1 =
        // 2, so user2 and pass2.
        results.push_back(std::async(std::launch::async, [this, i] {
            const std::string user = std::to_string(i % 3 + 1);
            return Get(server_->HttpPort(), DownloadPath("user" + user, "pass" + user)).status;
        }));
    }
    for (auto& result : results)
        EXPECT_EQ(result.get(), 200);
    // Every request is logged once, with none lost under concurrency.
    EXPECT_EQ(server_->Requests().size(), 24u);
}

TEST(SimServerSetup, RefusesAddressesOutsideTheLoopbackRange)
{
    for (const char* address : {"127.0.0.1", "10.0.0.2", "0.0.0.0", "localhost", ""}) {
        SimServerOptions options;
        options.address = address;
        EXPECT_THROW(SimServer(GenerateSite({}), options), std::invalid_argument) << address;
    }
    EXPECT_TRUE(IsSimulatorAddress("127.255.0.9"));
}

TEST(SimServerSetup, ServesTheProtocolPortsByDefaultAndRefusesATakenOne)
{
    SimServerOptions options;
    options.address = "127.0.5.80";
    // Without port options the server listens on 80 for downloads and 8081 for RPC.
    SimServer server(GenerateSite({}), options);
    server.Start();
    EXPECT_EQ(server.HttpPort(), 80);
    EXPECT_EQ(server.RpcPort(), 8081);
    const auto response = ReadResponse(test::Exchange(
        "127.0.5.80", 80,
        "GET /request.qry?dorvane&user1&" + PasswordDigest(server.Secrets(), "pass1") + " HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 200);

    // A second server on the same address constructs without error but fails in Start, when it
    // binds the ports already taken.
    SimServer second(GenerateSite({}), options);
    EXPECT_THROW(second.Start(), std::system_error);
}

}  // namespace
}  // namespace dvsim
