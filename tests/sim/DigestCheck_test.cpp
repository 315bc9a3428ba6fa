/*
 * Tests for the Digest authorization helpers: parsing an Authorization value into a field map,
 * judging those fields against an expected realm, method, request target and password, computing
 * the expected response, building a challenge, and keeping a bounded book of issued nonces. Most
 * tests start from the known-good example or from a client's header form, change one thing, and
 * check the parse result or the verdict. A challenge is read back with the same parser that reads
 * client headers, so both sides of the exchange are checked by one function.
 */
#include "tools/sim/DigestCheck.h"

#include <gtest/gtest.h>

namespace dvsim {
namespace {

// The worked example of RFC 2617, section 3.5.
const char* const kRfcAuthorization =
    "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", qop=auth, "
    "nc=00000001, cnonce=\"0a4f113b\", response=\"6629fae49393a05397450978507c4ef1\", "
    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

// The inputs the example's response was computed from. The Verdicts table changes one of them at a
// time, so a change here changes every case there.
DigestExpectation RfcExpectation() { return {"testrealm@host.com", "GET", "/dir/index.html", "Circle Of Life"}; }

TEST(DigestCheck, AcceptsTheRfc2617Example)
{
    const auto fields = ParseDigestAuthorization(kRfcAuthorization);
    ASSERT_TRUE(fields.has_value());
    // Unquoted values are kept as written: "auth" stays as it is, and nc keeps its leading zeros
    // as text.
    EXPECT_EQ(fields->at("qop"), "auth");
    EXPECT_EQ(fields->at("nc"), "00000001");
    EXPECT_EQ(CheckDigest(*fields, RfcExpectation()), DigestVerdict::Accepted);
}

// Two header layouts sent by the client that the parser must accept as they stand.
TEST(DigestCheck, ReadsTheClientsForms)
{
    // The RPC form: two blanks after the scheme, every value quoted, nc "1".
    const auto rpc = ParseDigestAuthorization(
        "Digest  nonce=\"abc\", username=\"u\", realm=\"rpc\", uri=\"/rpc/x.rpc\", qop=\"auth\", "
        "nc=\"1\", cnonce=\"Y2M=\", response=\"r\"");
    ASSERT_TRUE(rpc.has_value());
    EXPECT_EQ(rpc->at("nonce"), "abc");
    // The '=' inside the quoted cnonce stays part of the value and does not start a new pair.
    EXPECT_EQ(rpc->at("cnonce"), "Y2M=");
    EXPECT_EQ(rpc->at("nc"), "1");
    // The download form: algorithm quoted, no qop.
    const auto download =
        ParseDigestAuthorization("Digest username=\"krvPhone\", realm=\"jzkv\", algorithm=\"MD5\", "
                                 "uri=\"/request.qry?dorvane&u&D\", nonce=\"65a1b2c3\", response=\"r\"");
    ASSERT_TRUE(download.has_value());
    EXPECT_EQ(download->at("uri"), "/request.qry?dorvane&u&D");
    // A field the header leaves out is absent from the map, not present with an empty value.
    EXPECT_FALSE(download->contains("qop"));
}

TEST(DigestCheck, RefusesWhatIsNotADigest)
{
    // In order: another scheme, the scheme with no pairs, a name without '=', an unterminated
    // quote, no blank after the scheme, and empty input.
    for (const char* value :
         {"Basic dXNlcjpwYXNz", "Digest", "Digest realm", "Digest realm=\"open", "Digestrealm=\"x\"", ""}) {
        EXPECT_FALSE(ParseDigestAuthorization(value).has_value()) << value;
    }
}

TEST(DigestCheck, Verdicts)
{
    struct Case {
        const char* what;
        // Captureless lambdas in the table convert to this function pointer; each one changes the
        // fields or the expectation in place.
        void (*spoil)(DigestFields&, DigestExpectation&);
        DigestVerdict verdict;
    };
    // The method has no verdict of its own: it enters the hash, so a wrong method reads as
    // WrongResponse. The uri is compared with the target's path, so a query on the target is still
    // Accepted. The response is compared without regard to hex case.
    const Case cases[] = {
        {"wrong realm", [](DigestFields&, DigestExpectation& e) { e.realm = "other"; }, DigestVerdict::WrongRealm},
        {"wrong password", [](DigestFields&, DigestExpectation& e) { e.password = "x"; }, DigestVerdict::WrongResponse},
        {"other method", [](DigestFields&, DigestExpectation& e) { e.method = "POST"; }, DigestVerdict::WrongResponse},
        {"uri names another path", [](DigestFields&, DigestExpectation& e) { e.requestTarget = "/other.html"; },
         DigestVerdict::WrongUri},
        {"uri is the path of a target with a query",
         [](DigestFields&, DigestExpectation& e) { e.requestTarget = "/dir/index.html?a=b"; }, DigestVerdict::Accepted},
        {"qop auth-int", [](DigestFields& f, DigestExpectation&) { f["qop"] = "auth-int"; }, DigestVerdict::WrongQop},
        {"qop without cnonce", [](DigestFields& f, DigestExpectation&) { f.erase("cnonce"); },
         DigestVerdict::Malformed},
        {"no response", [](DigestFields& f, DigestExpectation&) { f.erase("response"); }, DigestVerdict::Malformed},
        {"upper-case response",
         [](DigestFields& f, DigestExpectation&) { f["response"] = "6629FAE49393A05397450978507C4EF1"; },
         DigestVerdict::Accepted},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh parse and expectation, so one case's change never reaches the
        // next.
        DigestFields fields = *ParseDigestAuthorization(kRfcAuthorization);
        DigestExpectation expected = RfcExpectation();
        c.spoil(fields, expected);
        EXPECT_EQ(CheckDigest(fields, expected), c.verdict) << c.what;
    }
}

// Without qop, nc and cnonce stay out of the hash. Removing them leaves the response unchanged,
// while adding qop=auth brings them in and changes it.
TEST(DigestCheck, ResponseWithoutQopSkipsNcAndCnonce)
{
    DigestFields fields = {{"username", "krvPhone"}, {"realm", "jzkv"}, {"uri", "/p"},
                           {"nonce", "1a2b"},        {"nc", "1"},       {"cnonce", "c"}};
    const std::string withExtras = ExpectedDigestResponse(fields, "key", "GET");
    fields.erase("nc");
    fields.erase("cnonce");
    EXPECT_EQ(ExpectedDigestResponse(fields, "key", "GET"), withExtras);
    fields["qop"] = "auth";
    fields["nc"] = "1";
    fields["cnonce"] = "c";
    EXPECT_NE(ExpectedDigestResponse(fields, "key", "GET"), withExtras);
}

TEST(DigestCheck, ChallengeReadsBackAsItsFields)
{
    const auto fields = ParseDigestAuthorization(MakeChallenge("rpc", "n0nce", true, "0paque"));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("realm"), "rpc");
    EXPECT_EQ(fields->at("nonce"), "n0nce");
    EXPECT_EQ(fields->at("qop"), "auth");
    EXPECT_EQ(fields->at("opaque"), "0paque");
    EXPECT_FALSE(ParseDigestAuthorization(MakeChallenge("jzkv", "n", false, ""))->contains("qop"));
}

TEST(DigestCheck, NonceBookForgetsTheOldestBeyondItsCapacity)
{
    // With a capacity of two, issuing a third nonce makes the book forget the first while it keeps
    // the other two.
    NonceBook book(2);
    const std::string first = book.Issue();
    const std::string second = book.Issue();
    // Each issued nonce is expected to be 32 characters long.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(book.Knows(first));
    const std::string third = book.Issue();
    EXPECT_FALSE(book.Knows(first));
    EXPECT_TRUE(book.Knows(second));
    EXPECT_TRUE(book.Knows(third));
    EXPECT_FALSE(book.Knows("never issued"));
}

}  // namespace
}  // namespace dvsim
