// The seed POST and the digest POST against Apache httpd's mod_auth_digest, an implementation
// of digest authentication that nobody here wrote.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientlib/web/web.h"
#include "clientlib/web/webAuthTestSeam.h"
#include "tests/web/ApacheDigestServer.h"
#include "tests/web/WebLogCapture.h"

namespace {

const std::string kBodyKey(32, 'K');

class ApacheDigest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ApacheDigestServer::Available())
            GTEST_SKIP() << "apache2 is not installed (scripts/deps installs it)";
        server_ = std::make_unique<ApacheDigestServer>("u1", "right password");
        ASSERT_TRUE(server_->Started()) << server_->Problem();
        WEB_init();
        WEB_setRpcBodyKey(reinterpret_cast<const unsigned char*>(kBodyKey.data()), 32);
        // Apache insists on a nonce count of eight hex digits; everything else is the client's own.
        webAuthOverrideNonceCount("00000001");
    }
    void TearDown() override { webAuthOverrideNonceCount(nullptr); }

    // Seeds with the password, then POSTs the body; returns sendPostWithRetry's result.
    int SeedAndPost(const char* password, const std::string& body, std::string& reply, std::string& nonce)
    {
        DigestAuth* auth =
            getSecureAuth(ApacheDigestServer::kAddress, server_->Port(), "/rpc/nph-echo?method=none", "u1", password);
        if (auth == nullptr)
            return -2;
        SafeStr* request = SafeStr_new(body.c_str(), 0);
        SafeStr_appendChar(request, '\0');
        SafeStr* answer = nullptr;
        int result = sendPostWithRetry(ApacheDigestServer::kAddress, server_->Port(), &auth,
                                       "/rpc/nph-echo?method=Echo", request, &answer);
        if (answer != nullptr)
            reply.assign(answer->data, static_cast<std::size_t>(answer->length));
        nonce = auth->nonce != nullptr ? auth->nonce : "";
        SafeStr_free(answer);
        SafeStr_free(request);
        webAuthFree(auth);
        return result;
    }

    WebLogCapture log_;
    std::unique_ptr<ApacheDigestServer> server_;
};

TEST_F(ApacheDigest, AcceptsTheClientsAuthorizationAndEchoesTheEncipheredBody)
{
    const std::string body = "{\nlegendType:\"2\"\n}\n";
    std::string reply, nonce;
    ASSERT_EQ(SeedAndPost("right password", body, reply, nonce), 0) << log_.All();

    // The echo is the request body as sent: enciphered with the nonce first, plus the reader's NUL.
    ASSERT_EQ(reply.size(), body.size() + 1);
    SafeStr* echoed = SafeStr_new(nullptr, 0);
    SafeStr_appendBytes(echoed, reply.data(), static_cast<int>(body.size()));
    ASSERT_EQ(rpcCryptBody(nonce.c_str(), 0, echoed), 0);
    EXPECT_EQ(std::string(echoed->data, echoed->length), body);
    SafeStr_free(echoed);
}

TEST_F(ApacheDigest, RefusesAWrongPasswordOnEveryAttempt)
{
    std::string reply, nonce;
    EXPECT_EQ(SeedAndPost("wrong password", "x", reply, nonce), -1);
}

}  // namespace
