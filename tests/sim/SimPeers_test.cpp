// The simulator against outside peers: curl as the HTTP client, the openssl command and a perl
// one-liner of textbook RC4 as decipherers, so that nothing of the simulator's own code checks
// its own output.
#include "tools/sim/SimServer.h"

#include "tests/sim/SimTestClient.h"
#include "tools/sim/SimCrypto.h"
#include "tools/sim/SiteGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dvsim {
namespace {

using test::RunCommand;

constexpr const char* kAddress = "127.0.5.20";

// RC4 in perl, key in hex as its argument, data on standard input. openssl enc cannot do this
// one: it caps RC4 keys at 16 bytes, and RPC keys are the 32-byte body key and the nonce.
constexpr const char* kPerlRc4 = "perl -e 'my @k=map{hex}unpack(\"(A2)*\",shift);my @s=(0..255);my $j=0;"
                                 "for my $i(0..255){$j=($j+$s[$i]+$k[$i%@k])%256;@s[$i,$j]=@s[$j,$i]}"
                                 "local $/;my $d=<STDIN>;my($i,$x)=(0,0);print join(\"\",map{$i=($i+1)%256;"
                                 "$x=($x+$s[$i])%256;@s[$i,$x]=@s[$x,$i];chr($_^$s[($s[$i]+$s[$x])%256])}"
                                 "unpack(\"C*\",$d))' ";

// Binary mode keeps enciphered bodies byte for byte; a file that cannot be opened yields an empty
// string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Turns the reply and request keys, which are byte vectors, into hex text that the perl one-liner
// takes as its argument.
std::string Hex(const std::vector<std::uint8_t>& bytes) { return ToHex(bytes); }

// The nonce of the last challenge in a header dump that curl wrote with -D.
std::string LastNonce(const std::string& headerDump)
{
    const std::string marker = "nonce=\"";
    // rfind rather than find: with --digest, curl writes the headers of the first 401 and of the
    // retried request into one dump, and the nonce the reply key derives from is the last
    // challenge's. An empty result makes the later size check fail.
    const std::size_t at = headerDump.rfind(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + marker.size();
    // Takes the text up to the next quote; for nonce="ab12" it returns ab12. With no closing
    // quote, find gives npos and substr takes the rest of the dump.
    return headerDump.substr(start, headerDump.find('"', start) - start);
}

class SimPeersTest : public ::testing::Test {
protected:
    // Builds a site of 500 extensions and 4 call queues and lets the system pick both ports, which
    // the tests read back from HttpPort and RpcPort.
    void SetUp() override
    {
        SiteShape shape;
        shape.extensions = 500;
        shape.callQueues = 4;
        SimServerOptions options;
        options.address = kAddress;
        options.httpPort = 0;
        options.rpcPort = 0;
        options.wrapWidth = 200;
        server_ = std::make_unique<SimServer>(GenerateSite(shape), options);
        server_->Start();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The temp file prefix carries the test's name, so each test writes its own files and
        // TearDown removes exactly the four suffixes the tests use.
        files_ = ::testing::TempDir() + "/sim-peers-" + info->name();
    }
    void TearDown() override
    {
        // std::remove on a file that a test never wrote just returns an error, which is ignored.
        for (const char* suffix : {".body", ".headers", ".clear", ".request"}) {
            std::remove((files_ + suffix).c_str());
        }
    }

    std::string Url(std::uint16_t port, const std::string& target) const
    {
        // Single quotes around the URL, because the command goes through the shell and the target
        // holds '&' and '?', which would otherwise split the command or be globbed.
        return "'http://" + std::string(kAddress) + ":" + std::to_string(port) + target + "'";
    }

    std::string DownloadTarget(std::size_t user) const
    {
        // The download target as the client sends it: the product word, the user name and a
        // password digest built with the server's own secrets.
        return "/request.qry?dorvane&" + GeneratedUserName(user) + "&" +
               PasswordDigest(server_->Secrets(), GeneratedPassword(user));
    }

    void ExpectEveryKey(const std::string& text) const
    {
        // repeats counts keys read twice, so zero means each key came once; every client key must
        // be present and the result status must be 0.
        const test::ConfigRead read = test::ReadConfigText(text);
        EXPECT_EQ(read.repeats, 0);
        for (const std::string& key : test::ClientConfigKeys()) {
            EXPECT_TRUE(read.values.contains(key)) << key;
        }
        EXPECT_EQ(read.values.at("ConfigResultStatus"), "0");
    }

    std::unique_ptr<SimServer> server_;
    std::string files_;
};

TEST_F(SimPeersTest, CurlDownloadsInLocalMode)
{
    // -f makes curl exit non-zero on a status of 400 or above, so exit 0 here means the HTTP port
    // served the download.
    const auto curl = RunCommand("curl -s -f " + Url(server_->HttpPort(), DownloadTarget(1)));
    ASSERT_EQ(curl.exitCode, 0);
    ExpectEveryKey(curl.output);
}

TEST_F(SimPeersTest, CurlDownloadsInRemoteModeAndOpensslDeciphersIt)
{
    const std::string key = GeneratedPnpKey(2);  // 16 characters, as much as openssl enc takes
    // --digest lets curl answer the RPC port's 401 challenge itself, with krvPhone as user and the
    // per-user PnP key as password; the enciphered body goes to a file.
    const auto curl = RunCommand("curl -s -f --digest -u krvPhone:" + key + " -o " + files_ + ".body " +
                                 Url(server_->RpcPort(), DownloadTarget(2)));
    ASSERT_EQ(curl.exitCode, 0);
    // RC4 is in openssl's legacy provider, and default is named as well so the other algorithms
    // stay available; -K takes the raw key in hex and -nosalt because the body has no salt header.
    const auto clear = RunCommand("openssl enc -d -rc4 -nosalt -provider legacy -provider default "
                                  "-K " +
                                  ToHex(key) + " -in " + files_ + ".body");
    ASSERT_EQ(clear.exitCode, 0);
    ExpectEveryKey(clear.output);
    // Matching the server's recorded reply text shows the decipherment is exact, not just
    // parseable.
    EXPECT_EQ(clear.output, server_->Requests().back().replyText);
    // rfind with position 0 is a prefix test: LoggedOnUser must begin with "user2,".
    EXPECT_EQ(test::ReadConfigText(clear.output).values.at("LoggedOnUser").rfind("user2,", 0), 0u);
}

TEST_F(SimPeersTest, CurlCompletesTheSeedChallengeAndDigestPost)
{
    const std::string endpoint = kAcdStatusPath;
    // A POST without credentials is the seed, and must be refused with a challenge; -w prints only
    // the status code.
    const auto seed = RunCommand("curl -s -o /dev/null -w '%{http_code}' -X POST --data-binary '' " +
                                 Url(server_->RpcPort(), endpoint + "?method=none"));
    EXPECT_EQ(seed.output, "401");

    const auto call =
        RunCommand("curl -s -w '%{http_code}' --digest -u user1:pass1 -X POST --data-binary '' -D " + files_ +
                   ".headers -o " + files_ + ".body " + Url(server_->RpcPort(), endpoint + "?method=GetAcdStatus"));
    ASSERT_EQ(call.output, "200");
    // curl signs the whole target, query included.
    const RecordedRequest signedCall = server_->Requests().back();
    const std::string signedUri = "uri=\"" + endpoint + "?method=GetAcdStatus\"";
    EXPECT_NE(signedCall.Header("Authorization").value_or("").find(signedUri), std::string::npos);

    const std::string nonce = LastNonce(ReadFile(files_ + ".headers"));
    ASSERT_EQ(nonce.size(), 32u);
    // The RPC reply key is derived from the server's secrets and this call's nonce; perl reads the
    // enciphered body from standard input.
    const auto clear = RunCommand(kPerlRc4 + Hex(RpcReplyKey(server_->Secrets(), nonce)) + " < " + files_ + ".body");
    ASSERT_EQ(clear.exitCode, 0);
    EXPECT_EQ(clear.output, signedCall.replyText);
    // The opening and closing lines check the acdStatus framing, starting with the queue whose id
    // is "0".
    EXPECT_TRUE(clear.output.starts_with("{\nacdStatus:[\n{\nid:\"0\"\n")) << clear.output;
    EXPECT_TRUE(clear.output.ends_with("}\n]\n}\n")) << clear.output;
}

// The client's own form: the body enciphered with the seed's nonce, the digest over the path
// without its query. curl carries it; perl enciphers and deciphers.
TEST_F(SimPeersTest, CurlCarriesTheClientsLegendCall)
{
    const std::string endpoint = kUserLegendPath;
    const auto seed = RunCommand("curl -s -o /dev/null -X POST --data-binary '' -D " + files_ + ".headers " +
                                 Url(server_->RpcPort(), endpoint + "?method=none"));
    ASSERT_EQ(seed.exitCode, 0);
    const std::string headers = ReadFile(files_ + ".headers");
    const std::string nonce = LastNonce(headers);
    // The 8 skips the length of opaque=" so the slice starts at the value.
    const std::size_t opaqueAt = headers.find("opaque=\"") + 8;
    const std::string opaque = headers.substr(opaqueAt, headers.find('"', opaqueAt) - opaqueAt);

    // RC4 enciphers and deciphers alike, so the same perl program turns printf's clear request
    // into the body, using the request key rather than the reply key.
    const auto enciphered = RunCommand("printf '{\\nlegendType:\"2\"\\n}\\n' | " + std::string(kPerlRc4) +
                                       Hex(RpcRequestKey(server_->Secrets(), nonce)) + " > " + files_ + ".request");
    ASSERT_EQ(enciphered.exitCode, 0);
    // Signed over the endpoint alone with the built-in pair in realm "rpc", unlike the previous
    // test where curl signed the whole target.
    const std::string authorization = test::ClientRpcAuthorization(
        builtin::kRpcDefaultUser, builtin::kRpcDefaultPassword, "rpc", nonce, endpoint, opaque);
    // The Authorization header is given by hand, so curl sends it once without its own digest
    // exchange; the Server header matches the fixture's POST in the other suite.
    const auto call = RunCommand("curl -s -w '%{http_code}' -H 'Authorization: " + authorization +
                                 "' -H 'Server: KRV DUV' --data-binary @" + files_ + ".request -o " + files_ +
                                 ".body " + Url(server_->RpcPort(), endpoint + "?method=GetBLFUserLegend"));
    ASSERT_EQ(call.output, "200");
    // The server's recorded clear body shows it deciphered perl's output with the same key.
    EXPECT_EQ(server_->Requests().back().clearBody, "{\nlegendType:\"2\"\n}\n");

    // Deciphering with the reply key of the same nonce; a wrong key would give noise and fail both
    // checks below.
    const auto clear = RunCommand(kPerlRc4 + Hex(RpcReplyKey(server_->Secrets(), nonce)) + " < " + files_ + ".body");
    EXPECT_TRUE(clear.output.starts_with("{\nuserLegend:[\n{\nsysUserName:\"user1\"\n")) << clear.output;
    EXPECT_TRUE(clear.output.ends_with("]\nversion:\"1\"\n}\n")) << clear.output;
}

}  // namespace
}  // namespace dvsim
