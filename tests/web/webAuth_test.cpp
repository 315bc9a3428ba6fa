// Digest authentication: the response computation against RFC 2617's worked example, the
// challenge parser and its refusals, the Authorization value, and the client-nonce line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include "clientlib/web/webAuth.h"
#include "clientlib/web/webAuthTestSeam.h"
#include "tests/support/CaseNames.h"
#include "tests/web/IndependentDigest.h"
#include "tests/web/WebPointers.h"

namespace {

// Frees the field's old value before duplicating the new one, so fields set here must be heap
// strings released with free, and a null value leaves the field null.
void SetField(char*& field, const char* value)
{
    std::free(field);
    field = value != nullptr ? strdup(value) : nullptr;
}

// A null SafeStr prints as "<null>" so a failed call shows up in the comparison. Otherwise data is
// read up to its first NUL, so it must be terminated.
std::string Text(const SafeStr* s) { return s == nullptr ? "<null>" : std::string(s->data); }

// The value of key="..." in an Authorization value, or "<absent>".
std::string FieldOf(const std::string& value, const std::string& key)
{
    // The key must follow the start, a blank or a comma, so looking up "nonce" does not match
    // inside "cnonce=". The value is everything up to the next double quote.
    std::smatch match;
    if (std::regex_search(value, match, std::regex("(^|[ ,])" + key + "=\"([^\"]*)\"")))
        return match[2];
    return "<absent>";
}

// Sets qopAuth to 1 so the response takes the qop=auth form that hashes nc and cnonce. The
// expected header pins the field order and the two blanks after Digest, so changing either breaks
// this test.
TEST(DigestResponse, ReproducesTheWorkedExampleOfRfc2617)
{
    AuthPtr auth(webAuthNew());
    SetField(auth->username, "Mufasa");
    SetField(auth->password, "Circle Of Life");
    SetField(auth->realm, "testrealm@host.com");
    SetField(auth->nonce, "dcd98b7102dd2f0e8b11d0f600bfb0c093");
    SetField(auth->uri, "/dir/index.html");
    SetField(auth->method, "GET");
    SetField(auth->nc, "00000001");
    SetField(auth->cnonce, "0a4f113b");
    SetField(auth->opaque, "5ccc069c403ebaf9f0171e9517f40e41");
    auth->qopAuth = 1;

    char* response = webAuthResponse(auth.get());
    ASSERT_NE(response, nullptr);
    EXPECT_STREQ(response, "6629fae49393a05397450978507c4ef1");
    // The header value is built from the record's response field, so the computed string is stored
    // there first.
    auth->response = response;

    SafeStrPtr value(webAuthHeaderValue(auth.get()));
    EXPECT_EQ(Text(value.get()),
              "Digest  nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", username=\"Mufasa\", "
              "realm=\"testrealm@host.com\", uri=\"/dir/index.html\", qop=\"auth\", nc=\"00000001\", "
              "cnonce=\"0a4f113b\", response=\"6629fae49393a05397450978507c4ef1\", "
              "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
}

// parses says whether webAuthFromChallenge returns a record. The other fields are checked only
// then, and a null expectation means the field must stay unset.
struct ChallengeCase {
    const char* challenge;
    bool parses;
    const char* realm;
    const char* nonce;
    const char* opaque;
    int qopAuth;
};
// Lets gtest print the challenge text in failure messages instead of the struct's raw bytes.
void PrintTo(const ChallengeCase& c, std::ostream* out) { *out << "challenge [" << c.challenge << "]"; }

class ChallengeParser : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(ChallengeParser, FillsTheRecordOrRefuses)
{
    const ChallengeCase& c = GetParam();
    AuthPtr auth(webAuthFromChallenge(c.challenge, "POST"));
    ASSERT_EQ(auth != nullptr, c.parses) << c.challenge;
    if (!c.parses)
        return;
    // Two nulls count as equal; a null against a set value counts as different.
    auto same = [](const char* expected, const char* actual) {
        return expected == nullptr ? actual == nullptr : actual != nullptr && std::string(expected) == actual;
    };
    EXPECT_TRUE(same(c.realm, auth->realm)) << c.challenge;
    EXPECT_TRUE(same(c.nonce, auth->nonce)) << c.challenge;
    EXPECT_TRUE(same(c.opaque, auth->opaque)) << c.challenge;
    EXPECT_EQ(auth->qopAuth, c.qopAuth) << c.challenge;
    EXPECT_STREQ(auth->method, "POST");
}

// The scheme and keys are matched without regard to case, and values may be unquoted. A bare
// "Digest" yields an empty record, while Basic, auth-int, an empty string and a key without a
// value are refused. Test names come from the index and the challenge text.
INSTANTIATE_TEST_SUITE_P(
    Challenges, ChallengeParser,
    ::testing::Values(
        ChallengeCase{"Digest realm=\"rpc\", nonce=\"4f2a\", qop=\"auth\"", true, "rpc", "4f2a", nullptr, 1},
        ChallengeCase{"digest REALM=rpc,NONCE=4f2a", true, "rpc", "4f2a", nullptr, 0},
        // Apache's form: base64 nonce holding '=', an unquoted algorithm that is skipped.
        ChallengeCase{"Digest realm=\"rpc\", nonce=\"G5OLM3BiBgA=fe9267cd71c63c40\", algorithm=MD5, qop=\"auth\"", true,
                      "rpc", "G5OLM3BiBgA=fe9267cd71c63c40", nullptr, 1},
        ChallengeCase{" Digest realm=\"r\", nonce=\"n\", opaque=\"5ccc\", stale=FALSE", true, "r", "n", "5ccc", 0},
        ChallengeCase{"Digest", true, nullptr, nullptr, nullptr, 0},
        ChallengeCase{"Basic realm=\"rpc\"", false, nullptr, nullptr, nullptr, 0},
        ChallengeCase{"Digest realm=\"rpc\", nonce=\"4f2a\", qop=\"auth-int\"", false, nullptr, nullptr, nullptr, 0},
        // One blank or comma inside a quoted value adds a token, leaving the last key alone.
        ChallengeCase{"Digest realm=\"two words\", nonce=\"4f2a\"", false, nullptr, nullptr, nullptr, 0},
        ChallengeCase{"Digest realm=\"rpc\", nonce=\"4f2a\", qop=\"auth,auth-int\"", false, nullptr, nullptr, nullptr,
                      0},
        ChallengeCase{"Digest realm", false, nullptr, nullptr, nullptr, 0},
        ChallengeCase{"", false, nullptr, nullptr, nullptr, 0}),
    [](const auto& param) { return testnames::CaseName(param.index, param.param.challenge); });

// A record as the seed leaves it: the challenge plus the caller's side.
AuthPtr SeededAuth(const char* challenge)
{
    // A challenge never carries username, password or uri, so they are filled in here as the
    // seed's caller side would be.
    AuthPtr auth(webAuthFromChallenge(challenge, "POST"));
    SetField(auth->username, "u1");
    SetField(auth->password, "secret pw");
    SetField(auth->uri, "/rpc/acd/acdStatus.rpc");
    return auth;
}

TEST(DigestPrepare, WithQopAuthCarriesQopNcCnonceAndAResponseOverThem)
{
    AuthPtr auth = SeededAuth("Digest realm=\"rpc\", nonce=\"4f2a\", qop=\"auth\"");
    SafeStrPtr value(webAuthPrepare(auth.get()));
    ASSERT_NE(value, nullptr);
    const std::string text = Text(value.get());
    // The value's length counts its terminating NUL: 1 more than the text.
    EXPECT_EQ(value->length, static_cast<int>(text.size()) + 1) << "the NUL counts in the length";
    const std::string expectedStart =
        "Digest  nonce=\"4f2a\", username=\"u1\", realm=\"rpc\", uri=\"/rpc/acd/acdStatus.rpc\", qop=\"auth\", "
        "nc=\"1\", cnonce=\"";
    // Without the nonce-count override, nc goes out as "1", not as eight hex digits.
    EXPECT_EQ(text.rfind(expectedStart, 0), 0u) << text;

    const std::string cnonce = FieldOf(text, "cnonce");
    // 43 base64 characters and one '=' make 44. That is what 32 random bytes encode to: 11 groups
    // of four, with one pad because 32 mod 3 is 2.
    EXPECT_TRUE(std::regex_match(cnonce, std::regex("[A-Za-z0-9+/]{43}="))) << cnonce;
    const std::string ha1 = OpenSslMd5Hex("u1:rpc:secret pw");
    const std::string ha2 = OpenSslMd5Hex("POST:/rpc/acd/acdStatus.rpc");
    // RFC 2617's qop=auth form, MD5(HA1:nonce:nc:cnonce:qop:HA2), with HA1 =
    // MD5(user:realm:password) and HA2 = MD5(method:uri), rebuilt independently with OpenSSL.
    EXPECT_EQ(FieldOf(text, "response"), OpenSslMd5Hex(ha1 + ":4f2a:1:" + cnonce + ":auth:" + ha2));

    SafeStrPtr again(webAuthPrepare(auth.get()));
    // Preparing the same record twice must draw a new client nonce each time.
    EXPECT_NE(FieldOf(Text(again.get()), "cnonce"), cnonce) << "every request gets a fresh cnonce";
}

// Without qop the response is MD5(HA1:nonce:HA2), yet the header still carries nc and cnonce and
// leaves out only qop.
TEST(DigestPrepare, WithoutQopHashesOnlyTheNonceButStillSendsNcAndCnonce)
{
    AuthPtr auth = SeededAuth("Digest realm=\"rpc\", nonce=\"77ab\"");
    SafeStrPtr value(webAuthPrepare(auth.get()));
    const std::string text = Text(value.get());
    EXPECT_EQ(FieldOf(text, "qop"), "<absent>");
    EXPECT_EQ(FieldOf(text, "nc"), "1");
    EXPECT_EQ(FieldOf(text, "cnonce").size(), 44u);
    const std::string ha1 = OpenSslMd5Hex("u1:rpc:secret pw");
    const std::string ha2 = OpenSslMd5Hex("POST:/rpc/acd/acdStatus.rpc");
    EXPECT_EQ(FieldOf(text, "response"), OpenSslMd5Hex(ha1 + ":77ab:" + ha2));
}

// A challenge without a realm still yields a header, but with no response in it, and the record's
// response stays null.
TEST(DigestPrepare, AMissingFieldLeavesTheResponseOut)
{
    AuthPtr auth = SeededAuth("Digest nonce=\"77ab\"");
    SafeStrPtr value(webAuthPrepare(auth.get()));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(FieldOf(Text(value.get()), "response"), "<absent>");
    EXPECT_EQ(auth->response, nullptr);
}

// Without a nonce nothing is produced at all.
TEST(DigestPrepare, FailsWithoutANonce)
{
    AuthPtr auth = SeededAuth("Digest realm=\"rpc\"");
    EXPECT_EQ(webAuthPrepare(auth.get()), nullptr);
}

// A double quote would end the quoted value early, and a CR LF would start a new header line, so
// either name makes prepare return null.
TEST(DigestPrepare, RefusesAUserNameThatWouldBreakTheHeader)
{
    for (const char* name : {"u\"1", "u\r\n1"}) {
        AuthPtr auth = SeededAuth("Digest realm=\"rpc\", nonce=\"77ab\"");
        SetField(auth->username, name);
        EXPECT_EQ(webAuthPrepare(auth.get()), nullptr) << name;
    }
}

TEST(DigestPrepare, TheTestSeamReplacesTheNonceCount)
{
    AuthPtr auth = SeededAuth("Digest realm=\"rpc\", nonce=\"77ab\", qop=\"auth\"");
    // The override stays in force until it is cleared with nullptr, so it is cleared right after
    // the call and later tests see the counter's own value.
    webAuthOverrideNonceCount("00000001");
    SafeStrPtr value(webAuthPrepare(auth.get()));
    webAuthOverrideNonceCount(nullptr);
    EXPECT_EQ(FieldOf(Text(value.get()), "nc"), "00000001");
}

// The line is username, realm fixed to jzkv, quoted algorithm MD5, uri, nonce and response, in
// that order. The response has no qop: MD5(MD5(user:jzkv:key):nonce:MD5(GET:path)). The line ends
// in CR LF.
TEST(ClientNonceLine, HasTheSixFieldsInOrderWithRealmJzkv)
{
    SafeStrPtr line(SafeStr_new(nullptr, 0));
    const char* path = "/request.qry?dorvane&u1&0123456789ABCDEF0123456789ABCDEF";
    ASSERT_EQ(webAuthClientNonceLine(path, "krvPhone", "pnp-key", "65a1b2c3", line.get()), 0);
    const std::string response = OpenSslMd5Hex(OpenSslMd5Hex("krvPhone:jzkv:pnp-key") +
                                               ":65a1b2c3:" + OpenSslMd5Hex(std::string("GET:") + path));
    EXPECT_EQ(Text(line.get()), std::string("Authorization: Digest username=\"krvPhone\", realm=\"jzkv\", "
                                            "algorithm=\"MD5\", uri=\"") +
                                    path + "\", nonce=\"65a1b2c3\", response=\"" + response + "\"\r\n");
}

TEST(ClientNonceLine, RefusesMissingArguments)
{
    SafeStrPtr line(SafeStr_new(nullptr, 0));
    // A null path, key or nonce each returns -1.
    EXPECT_EQ(webAuthClientNonceLine(nullptr, "krvPhone", "k", "1", line.get()), -1);
    EXPECT_EQ(webAuthClientNonceLine("/p", "krvPhone", nullptr, "1", line.get()), -1);
    EXPECT_EQ(webAuthClientNonceLine("/p", "krvPhone", "k", nullptr, line.get()), -1);
}

TEST(ClientNonceLine, TheNonceIsTheClockInLowerCaseHex)
{
    const long long before = static_cast<long long>(std::time(nullptr));
    // webAuthGetLine supplies the user name krvPhone and a nonce from the clock, and returns a
    // heap string freed here with free.
    char* line = webAuthGetLine("/request.qry?dorvane&u1&D", "pnp-key");
    const long long after = static_cast<long long>(std::time(nullptr));
    ASSERT_NE(line, nullptr);
    const std::string text = line;
    std::free(line);
    const std::string nonce = FieldOf(text, "nonce");
    // Lower-case hex with no leading zero, so the nonce is the seconds value printed plainly, and
    // it must fall between the readings taken before and after the call.
    ASSERT_TRUE(std::regex_match(nonce, std::regex("[1-9a-f][0-9a-f]*"))) << nonce;
    const long long seconds = std::stoll(nonce, nullptr, 16);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_EQ(FieldOf(text, "username"), "krvPhone");
    EXPECT_EQ(FieldOf(text, "realm"), "jzkv");
}

TEST(Base64, EncodesTheVectorsOfRfc4648)
{
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    // Empty input must give empty output with 0 returned. The comparison uses length, so the
    // output length counts no NUL.
    for (const auto& [plain, encoded] : vectors) {
        SafeStrPtr out(SafeStr_new(nullptr, 0));
        ASSERT_EQ(base64Encode(reinterpret_cast<const unsigned char*>(plain), static_cast<int>(std::strlen(plain)),
                               out.get()),
                  0);
        EXPECT_EQ(std::string(out->data, out->length), encoded) << plain;
    }
}

// The three bytes "abc" are replaced in place by their 32 lower-case hex digest characters, the
// standard MD5 vector.
TEST(Md5HexLower, ReplacesTheContentWithItsDigest)
{
    SafeStrPtr s(SafeStr_new("abc", 0));
    ASSERT_EQ(md5HexLower(s.get()), 0);
    EXPECT_EQ(std::string(s->data, s->length), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
