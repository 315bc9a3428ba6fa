/*
 * Parses a Digest Authorization value into lower-cased keys with unquoted values. CheckDigest
 * checks the required fields, realm, uri and qop, then recomputes the MD5 response the peer should
 * have sent and compares the two. MakeChallenge builds the challenge text around a nonce.
 * NonceBook keeps a bounded, locked record of issued nonces, which the caller checks with Knows.
 */
#include "tools/sim/DigestCheck.h"

#include "tools/sim/SimCrypto.h"
#include "tools/sim/TextUtil.h"

#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <stdexcept>

namespace dvsim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipSeparators(std::string_view text, std::size_t& i)
{
    while (i < text.size() && (IsBlank(text[i]) || text[i] == ','))
        ++i;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A quoted value starting at the opening quote; a backslash takes the next character as is.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& i)
{
    std::string value;
    for (++i; i < text.size(); ++i) {
        // A backslash as the last character is kept as a plain one; the loop then ends without a
        // closing quote and the value is refused.
        if (text[i] == '\\' && i + 1 < text.size()) {
            value += text[++i];
        } else if (text[i] == '"') {
            // i is left just past the closing quote, so the caller's separator skip continues from
            // there.
            ++i;
            return value;
        } else {
            value += text[i];
        }
    }
    return std::nullopt;
}

std::string ReadToken(std::string_view text, std::size_t& i)
{
    const std::size_t start = i;
    // An unquoted value runs to the next blank or comma; "nc=," gives an empty value rather than a
    // failure.
    while (i < text.size() && !IsBlank(text[i]) && text[i] != ',')
        ++i;
    return std::string(text.substr(start, i - start));
}

}  // namespace

std::optional<DigestFields> ParseDigestAuthorization(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    // The scheme is compared ignoring case and must be followed by a blank with more text after
    // it; a bare "Digest" is refused here, and "Digest " with nothing after is refused below
    // because no field is found.
    if (!EqualsIgnoreCase(value.substr(i, 6), "Digest") || i + 6 >= value.size() || !IsBlank(value[i + 6])) {
        return std::nullopt;
    }
    i += 6;
    DigestFields fields;
    while (true) {
        SkipSeparators(value, i);
        if (i >= value.size())
            break;
        const std::size_t keyStart = i;
        // A key stops at '=', a blank or a comma; if anything other than '=' follows it after
        // blanks, the whole value is refused.
        while (i < value.size() && value[i] != '=' && !IsBlank(value[i]) && value[i] != ',')
            ++i;
        const std::string key = Lower(value.substr(keyStart, i - keyStart));
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        if (key.empty() || i >= value.size() || value[i] != '=')
            return std::nullopt;
        ++i;
        while (i < value.size() && IsBlank(value[i]))
            ++i;
        if (i < value.size() && value[i] == '"') {
            auto quoted = ReadQuoted(value, i);
            if (!quoted)
                return std::nullopt;
            // A repeated key overwrites the earlier value, so the last occurrence wins.
            fields[key] = std::move(*quoted);
        } else {
            fields[key] = ReadToken(value, i);
        }
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

std::string_view DigestVerdictText(DigestVerdict verdict)
{
    static constexpr std::array kTexts = {
#define DVSIM_DIGEST_TEXT(name, text) std::string_view(text),
        DVSIM_DIGEST_VERDICTS(DVSIM_DIGEST_TEXT)
#undef DVSIM_DIGEST_TEXT
    };
    // The table comes from the same list as the enum, so a verdict's underlying value indexes its
    // text; at() throws for a value outside the list.
    return kTexts.at(static_cast<std::size_t>(verdict));
}

namespace {

std::string FieldOr(const DigestFields& fields, const char* key)
{
    auto it = fields.find(key);
    // A missing field reads as empty, so the response can always be computed; CheckDigest makes
    // sure the needed fields exist first.
    return it == fields.end() ? std::string() : it->second;
}

}  // namespace

std::string ExpectedDigestResponse(const DigestFields& fields, std::string_view password, std::string_view method)
{
    const std::string ha1 =
        Md5HexLower(FieldOr(fields, "username") + ":" + FieldOr(fields, "realm") + ":" + std::string(password));
    const std::string ha2 = Md5HexLower(std::string(method) + ":" + FieldOr(fields, "uri"));
    const std::string nonce = FieldOr(fields, "nonce");
    // When qop is present, the hashed qop is the fixed text "auth" whatever its spelling in the
    // fields, which agrees with CheckDigest accepting auth in any case.
    if (fields.contains("qop")) {
        return Md5HexLower(ha1 + ":" + nonce + ":" + FieldOr(fields, "nc") + ":" + FieldOr(fields, "cnonce") +
                           ":auth:" + ha2);
    }
    return Md5HexLower(ha1 + ":" + nonce + ":" + ha2);
}

DigestVerdict CheckDigest(const DigestFields& fields, const DigestExpectation& expected)
{
    for (const char* needed : {"username", "realm", "nonce", "uri", "response"}) {
        if (!fields.contains(needed))
            return DigestVerdict::Malformed;
    }
    // The realm must match exactly, case included.
    if (fields.at("realm") != expected.realm)
        return DigestVerdict::WrongRealm;
    const std::string& uri = fields.at("uri");
    // For the target "/rpc?x=1" the path is "/rpc" and the uri may be either one; a target without
    // '?' makes find return npos, so substr keeps the whole target.
    const std::string_view path = expected.requestTarget.substr(0, expected.requestTarget.find('?'));
    if (uri != expected.requestTarget && uri != path)
        return DigestVerdict::WrongUri;
    if (auto qop = fields.find("qop"); qop != fields.end()) {
        if (!EqualsIgnoreCase(qop->second, "auth"))
            return DigestVerdict::WrongQop;
        // nc and cnonce are demanded only when qop is given, since only that form of the response
        // hashes them.
        if (!fields.contains("nc") || !fields.contains("cnonce"))
            return DigestVerdict::Malformed;
    }
    const std::string wanted = ExpectedDigestResponse(fields, expected.password, expected.method);
    // The hex response is compared ignoring case, so an upper-case response still matches the
    // lower-case digest.
    if (!EqualsIgnoreCase(fields.at("response"), wanted))
        return DigestVerdict::WrongResponse;
    return DigestVerdict::Accepted;
}

std::string MakeChallenge(std::string_view realm, std::string_view nonce, bool qopAuth, std::string_view opaque)
{
    std::string challenge = "Digest realm=\"" + std::string(realm) + "\", nonce=\"" + std::string(nonce) + "\"";
    if (qopAuth)
        challenge += ", qop=\"auth\"";
    if (!opaque.empty())
        challenge += ", opaque=\"" + std::string(opaque) + "\"";
    challenge += ", algorithm=MD5";
    return challenge;
}

std::string RandomHex16()
{
    std::array<std::uint8_t, 16> bytes{};
    // RAND_bytes returns 1 on success; any other result throws, so no nonce is issued.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("OpenSSL random generator failed");
    }
    return ToHex(bytes);
}

NonceBook::NonceBook(std::size_t capacity) : capacity_(capacity) {}

std::string NonceBook::Issue()
{
    // The nonce is drawn before the lock is taken, so the random generator runs without holding
    // the mutex.
    std::string nonce = RandomHex16();
    std::lock_guard lock(mutex_);
    order_.push_back(nonce);
    known_.insert(nonce);
    // The oldest nonces are forgotten first: with capacity 2, issuing a third forgets the first,
    // and a capacity of 0 forgets each nonce as soon as it is issued.
    while (order_.size() > capacity_) {
        known_.erase(order_.front());
        order_.pop_front();
    }
    return nonce;
}

bool NonceBook::Knows(std::string_view nonce) const
{
    std::lock_guard lock(mutex_);
    // known_ has a transparent comparator, so the string_view is looked up without building a
    // string.
    return known_.find(nonce) != known_.end();
}

}  // namespace dvsim
