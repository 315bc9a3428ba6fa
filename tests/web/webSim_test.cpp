// The production digest form (nonce count "1", quoted qop) and the RC4 bodies against the
// simulated server's RPC endpoint, whose digest check and ciphers share no code with the client.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientlib/web/web.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "tests/web/WebPointers.h"
#include "tools/sim/RpcService.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

const char kHost[] = "127.0.0.41";
const std::string kLegendCall = std::string(dvsim::kUserLegendPath) + "?method=GetBLFUserLegend";
const std::string kRequestBody = "{\nlegendType:\"2\"\n}\n";

class SimulatorDigest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dvsim::SimServerOptions options;
        options.address = kHost;
        options.httpPort = 0;
        options.rpcPort = 0;
        // The simulator is started with the default site shape before the client is initialised
        // and given its 32-byte RPC body key.
        sim_ = std::make_unique<dvsim::SimServer>(dvsim::GenerateSite(dvsim::SiteShape{}), options);
        sim_->Start();
        WEB_init();
        WEB_setRpcBodyKey(builtin::kRpcBodyKey.data(), 32);
    }

    // Gets a DigestAuth from the RPC port for the same path with method=none, using the built-in
    // default user and password, and wraps it in an owning AuthPtr.
    AuthPtr Seed()
    {
        return AuthPtr(getSecureAuth(kHost, sim_->RpcPort(),
                                     (std::string(dvsim::kUserLegendPath) + "?method=none").c_str(),
                                     builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword));
    }
    // Posts the legend call; the result, with the deciphered reply in `reply`.
    int Post(AuthPtr& auth, std::string& reply)
    {
        SafeStrPtr body(SafeStr_new(kRequestBody.c_str(), 0));
        SafeStr_appendChar(body.get(), '\0');
        // sendPostWithRetry takes the auth by address, so ownership is released for the call and
        // taken back from whatever raw holds after it returns.
        DigestAuth* raw = auth.release();
        SafeStr* answer = nullptr;
        int result = sendPostWithRetry(kHost, sim_->RpcPort(), &raw, kLegendCall.c_str(), body.get(), &answer);
        auth.reset(raw);
        SafeStrPtr owner(answer);
        if (answer != nullptr && answer->length > 0) {
            answer->length -= 1;  // the reader's NUL
            // The reply is deciphered with the auth's nonce as it stands after the call and a
            // nonce count of 1.
            rpcCryptBody(auth->nonce, 1, answer);
            reply.assign(answer->data, static_cast<std::size_t>(answer->length));
        }
        return result;
    }
    // Counts only the requests for the legend call, leaving out the seeding request made with
    // method=none.
    std::size_t PostsReceived() const
    {
        std::size_t posts = 0;
        for (const auto& request : sim_->Requests())
            posts += request.target == kLegendCall ? 1 : 0;
        return posts;
    }

    std::unique_ptr<dvsim::SimServer> sim_;
};

TEST_F(SimulatorDigest, AcceptsTheClientsAuthorizationAndBodies)
{
    AuthPtr auth = Seed();
    ASSERT_NE(auth, nullptr);
    std::string reply;
    ASSERT_EQ(Post(auth, reply), 0);
    const auto requests = sim_->Requests();
    // One seeding request and one post, so the post is the second record.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].status, 200) << requests[1].note;
    // The server's deciphered body must equal what was sent, and the client's deciphered reply
    // must equal the server's plaintext.
    EXPECT_EQ(requests[1].clearBody, kRequestBody);
    EXPECT_EQ(reply, requests[1].replyText);
    EXPECT_EQ(reply.rfind("{\n", 0), 0u) << reply;
}

TEST_F(SimulatorDigest, RetriesEach401WithItsFreshChallengeUpToThreePosts)
{
    struct Case {
        int unauthorized;
        int result;
        std::size_t posts;
    } cases[] = {{2, 0, 3}, {3, -1, 3}};
    for (const Case& c : cases) {
        // The requests are cleared for each case, so PostsReceived counts only the posts of that
        // case.
        sim_->ClearRequests();
        dvsim::Faults faults;
        faults.rpcReply.unauthorizedCount = c.unauthorized;
        sim_->SetFaults(faults);
        AuthPtr auth = Seed();
        ASSERT_NE(auth, nullptr);
        std::string reply;
        EXPECT_EQ(Post(auth, reply), c.result) << c.unauthorized;
        EXPECT_EQ(PostsReceived(), c.posts) << c.unauthorized;
    }
}

}  // namespace
