#pragma once
// The server's half of HTTP digest authentication (MD5): reading an Authorization value,
// checking its response against the password, and making challenges.
//
// The check takes both forms the peers send: the client's own (no qop, or qop auth with nc and
// cnonce, values quoted) and curl's (qop=auth and nc unquoted). The uri may name the whole
// request target or only its path: the client signs the path without the query, curl the whole
// target.
//
// Threads: pure functions; NonceBook locks itself.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace dvsim {

// The fields of a "Digest ..." value, keys in lower case.
using DigestFields = std::map<std::string, std::string>;

// Nothing when the value is not a Digest value or a field is broken (no '=', an unclosed quote).
std::optional<DigestFields> ParseDigestAuthorization(std::string_view value);

// The outcome of a check; each has a short text for the request log.
#define DVSIM_DIGEST_VERDICTS(X)                           \
    X(Accepted, "accepted")                                \
    X(Missing, "no Authorization")                         \
    X(Malformed, "Authorization is not a readable digest") \
    X(UnknownUser, "unknown user")                         \
    X(WrongRealm, "wrong realm")                           \
    X(UnknownNonce, "nonce not issued here")               \
    X(WrongUri, "uri does not name the request")           \
    X(WrongQop, "qop other than auth")                     \
    X(WrongResponse, "response does not match the password")

enum class DigestVerdict {
#define DVSIM_DIGEST_ENUM(name, text) name,
    DVSIM_DIGEST_VERDICTS(DVSIM_DIGEST_ENUM)
#undef DVSIM_DIGEST_ENUM
};

std::string_view DigestVerdictText(DigestVerdict verdict);

struct DigestExpectation {
    std::string_view realm;
    std::string_view method;         // "GET", "POST"
    std::string_view requestTarget;  // path and query as received
    std::string_view password;
};

// Checks realm, uri, qop and response; the caller has found the user and checks the nonce.
DigestVerdict CheckDigest(const DigestFields& fields, const DigestExpectation& expected);

// The response a peer should have sent for these fields and password.
std::string ExpectedDigestResponse(const DigestFields& fields, std::string_view password, std::string_view method);

// "Digest realm=..., nonce=..." with qop auth when asked for, and an opaque value when given.
std::string MakeChallenge(std::string_view realm, std::string_view nonce, bool qopAuth, std::string_view opaque);

// Nonces this server issued, newest kept, oldest forgotten beyond the capacity.
class NonceBook {
public:
    explicit NonceBook(std::size_t capacity = 4096);
    std::string Issue();  // 32 random lower-case hex digits
    bool Knows(std::string_view nonce) const;

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<std::string> order_;
    std::set<std::string, std::less<>> known_;
};

// 32 random lower-case hex digits from OpenSSL's generator.
std::string RandomHex16();

}  // namespace dvsim
