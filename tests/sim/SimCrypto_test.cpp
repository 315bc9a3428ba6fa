/*
 * Checks SimCrypto's MD5 and RC4 against fixed expected values. Md5HexLower and Md5HexUpper must
 * give the same digest in two letter cases. Rc4 enciphers with a byte key, so applying it twice
 * restores the data. A textbook RC4 written here checks Rc4 on key lengths and body sizes the
 * fixed vectors don't cover.
 */
#include "tools/sim/SimCrypto.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace dvsim {
namespace {

TEST(SimCrypto, Md5GivesTheRfc1321Digests)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Md5HexLower(message), digest) << message;
        // The upper-case expectation comes from the lower-case digest, so the two functions must
        // agree apart from case.
        std::string upper = digest;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Md5HexUpper(message), upper) << message;
    }
}

std::vector<std::uint8_t> KeyOneTo(std::size_t length)
{
    std::vector<std::uint8_t> key(length);
    // Key bytes count up from 1; for example, length 5 gives 1, 2, 3, 4, 5.
    std::iota(key.begin(), key.end(), std::uint8_t{1});
    return key;
}

// The key stream is RC4 over zero bytes.
TEST(SimCrypto, Rc4GivesTheRfc6229KeyStreams)
{
    struct Case {
        std::size_t keyLength;
        const char* offset0;
        const char* offset16;
    };
    const Case cases[] = {
        {5, "b2396305f03dc027ccc3524a0a1118a8", "6982944f18fc82d589c403a47a0d0919"},
        {16, "9ac7cc9a609d1ef7b2932899cde41b97", "5248c4959014126a6e8a84f11d1a9e1c"},
        {32, "eaa6bd25880bf93d3f5d1e4ca2611d91", "cfa45c9f7e714b54bdfa80027cb14380"},
    };
    for (const Case& c : cases) {
        // Enciphering zero bytes leaves the bare key stream, whose first and second 16 bytes are
        // compared separately.
        const std::string stream = Rc4(KeyOneTo(c.keyLength), std::string(32, '\0'));
        EXPECT_EQ(ToHex(std::string_view(stream).substr(0, 16)), c.offset0) << c.keyLength;
        EXPECT_EQ(ToHex(std::string_view(stream).substr(16, 16)), c.offset16) << c.keyLength;
    }
}

// The RPC keys are longer than OpenSSL's default RC4 key; a textbook RC4 checks them.
std::string TextbookRc4(const std::vector<std::uint8_t>& key, std::string_view data)
{
    std::array<std::uint8_t, 256> s{};
    std::iota(s.begin(), s.end(), std::uint8_t{0});
    // Key schedule: each of the 256 state positions is swapped with one chosen by a running sum of
    // state and key bytes, and the key repeats when it is shorter than 256.
    for (std::size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xff;
        std::swap(s[i], s[j]);
    }
    std::string out(data);
    std::size_t i = 0, j = 0;
    // Each data byte is XORed with one key-stream byte, taken from the state after both indices
    // move and swap.
    for (char& c : out) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ s[(s[i] + s[j]) & 0xff]);
    }
    return out;
}

TEST(SimCrypto, Rc4TakesLongKeysAndLargeBodies)
{
    // Just over 3 MiB, 17 bytes past a round size, filled with bytes that vary by position so a
    // wrong stream offset would show.
    std::string body(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 31);
    // Lengths 1 and 256 are the extremes of the repeat in the key schedule, while 64 and 72 sit
    // between them.
    for (std::size_t keyLength : {1, 64, 72, 256}) {
        const std::vector<std::uint8_t> key = KeyOneTo(keyLength);
        const std::string enciphered = Rc4(key, body);
        EXPECT_EQ(enciphered, TextbookRc4(key, body)) << keyLength;
        // RC4 is its own inverse, so enciphering the output again must give back the body.
        EXPECT_EQ(Rc4(key, enciphered), body) << keyLength;
    }
}

// An empty key must throw invalid_argument rather than produce any output.
TEST(SimCrypto, Rc4RefusesAnEmptyKey) { EXPECT_THROW(Rc4(std::string_view(), "abc"), std::invalid_argument); }

}  // namespace
}  // namespace dvsim
