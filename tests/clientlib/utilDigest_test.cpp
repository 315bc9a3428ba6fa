/*
 * Checks the MD5, CRC-32 and RC4 helpers against fixed expected outputs. MD5 runs both as one call
 * and through Init, Update and Final fed a byte at a time, and its hex form is checked for letter
 * case. CRC-32 is checked whole, in pieces and with case folding. RC4 is checked against
 * keystreams, across split calls and for deciphering. Each helper that returns a status gives 0 on
 * success and -1 when a required pointer is missing.
 */
#include "clientlib/utilDigest.h"
#include "tests/clientlib/HexBytes.h"
#include "tests/support/Md5Digests.h"
#include "tests/support/Rc4KeyStreams.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Pairs a message with its expected digest in lower-case hex; the message is a std::string so
// generated messages fit.
struct Md5Case {
    std::string message;
    const char* digest;
};

// The RFC 1321 test suite, plus messages at the padding boundaries (55, 56, 63, 64, 65 bytes).
std::string Alphabet(size_t length)
{
    std::string text;
    // Repeats the alphabet cyclically through k % 26, so length 28 gives "a" to "z" followed by
    // "ab".
    for (size_t k = 0; k < length; ++k)
        text += static_cast<char>('a' + k % 26);
    return text;
}

std::vector<Md5Case> Md5Cases()
{
    std::vector<Md5Case> cases;
    for (const Md5DigestCase& c : kRfc1321Md5Cases)
        cases.push_back({c.message, c.digest});
    // MD5 needs 9 bytes after the message for padding and length, so 55 bytes still fit one
    // 64-byte block and 56 need two; 63, 64 and 65 sit around a whole block, and 1000 spans many.
    cases.insert(cases.end(), {
                                  {Alphabet(55), "0d7ae056b2f015cd7dc67494efd658f1"},
                                  {Alphabet(56), "31fcfb5165169eb55898e7e4cf34d19a"},
                                  {Alphabet(63), "1b30c0670c15e7da3c2ba7bce77ebe99"},
                                  {Alphabet(64), "a2eaf6295c32adc403865fd96a2f182b"},
                                  {Alphabet(65), "eba2cce0ca8df47e62414a736b3105a2"},
                                  {Alphabet(1000), "303fb697b589019cb3edba04b794e575"},
                              });
    return cases;
}

TEST(UtilMd5, MatchesPublishedDigestsInOneCall)
{
    for (const auto& c : Md5Cases()) {
        unsigned char digest[UTIL_MD5_DIGEST_LEN];
        // ASSERT ends the test at the first failed call, so a digest is never compared after an
        // error status.
        ASSERT_EQ(utilMd5(c.message.data(), c.message.size(), digest), 0);
        EXPECT_EQ(ToHex(digest, sizeof digest), c.digest) << "length " << c.message.size();
    }
}

TEST(UtilMd5, MatchesPublishedDigestsByteByByte)
{
    for (const auto& c : Md5Cases()) {
        // One byte per Update makes every block boundary fall inside the buffering, yet the digest
        // must match the one-call result.
        UtilMd5Ctx ctx;
        utilMd5Init(&ctx);
        for (char ch : c.message)
            utilMd5Update(&ctx, &ch, 1);
        unsigned char digest[UTIL_MD5_DIGEST_LEN];
        utilMd5Final(&ctx, digest);
        EXPECT_EQ(ToHex(digest, sizeof digest), c.digest) << "length " << c.message.size();
    }
}

TEST(UtilMd5, HexIsUpperCase)
{
    // The result is read as a C string, so this test also relies on the hex text being
    // NUL-terminated within UTIL_MD5_HEX_LEN.
    char hex[UTIL_MD5_HEX_LEN];
    ASSERT_EQ(utilMd5Hex("abc", 3, hex), 0);
    std::string expected = "900150983cd24fb0d6963f7d28e17f72";
    // The lower-case digest of "abc" is upper-cased here, so the check concerns only letter case.
    for (char& ch : expected)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(std::string(hex), expected);
}

TEST(UtilMd5, RefusesMissingArguments)
{
    unsigned char digest[UTIL_MD5_DIGEST_LEN];
    char hex[UTIL_MD5_HEX_LEN];
    EXPECT_EQ(utilMd5(nullptr, 1, digest), -1);
    EXPECT_EQ(utilMd5("a", 1, nullptr), -1);
    EXPECT_EQ(utilMd5Hex("a", 1, nullptr), -1);
    EXPECT_EQ(utilMd5(nullptr, 0, digest), 0);  // the empty message needs no bytes
    EXPECT_EQ(ToHex(digest, sizeof digest), kRfc1321Md5Cases[0].digest);
    EXPECT_EQ(utilMd5Hex(nullptr, 5, hex), -1);
}

TEST(UtilCrc32, Bzip2CheckValueAndEmptyInput)
{
    // The empty input and the null pointer both give 0 instead of a computed value.
    EXPECT_EQ(utilCrc32("123456789", 9), 0xFC891918u);
    EXPECT_EQ(utilCrc32("123456789", 0), 0u);
    EXPECT_EQ(utilCrc32(nullptr, 9), 0u);
}

TEST(UtilCrc32, PiecesGiveTheSameResultAsOneCall)
{
    // Pieces start from register 0xFFFFFFFF, pass the register from one Update to the next, and
    // call Finish once; splitting 4 + 5 bytes must equal the whole nine-byte result.
    uint32_t reg = utilCrc32Update(0xFFFFFFFFu, "1234", 4);
    reg = utilCrc32Update(reg, "56789", 5);
    EXPECT_EQ(utilCrc32Finish(reg), 0xFC891918u);
}

TEST(UtilCrc32, NoCaseIgnoresLetterCase)
{
    EXPECT_EQ(utilCrc32NoCase("Hello", 5), utilCrc32NoCase("hELLO", 5));
    EXPECT_EQ(utilCrc32NoCase("hello", 5), utilCrc32("HELLO", 5));
    EXPECT_NE(utilCrc32("hello", 5), utilCrc32("HELLO", 5));
}

TEST(UtilRc4, MatchesPublishedKeystream)
{
    for (const auto& c : kRc4KeyStreamCases) {
        std::vector<unsigned char> key = FromHex(c.key);
        UtilRc4State state;
        ASSERT_EQ(utilRc4Init(key.data(), key.size(), &state), 0);
        // XOR with zero bytes leaves the keystream itself, so offset + 16 zeros are enciphered and
        // the 16 bytes at the offset are compared.
        std::vector<unsigned char> zeros(c.offset + 16, 0);
        ASSERT_EQ(utilRc4Crypt(zeros.data(), zeros.size(), &state), 0);
        EXPECT_EQ(ToHex(zeros.data() + c.offset, 16), c.keyStream) << c.key << " @" << c.offset;
    }
}

TEST(UtilRc4, StreamContinuesAcrossCallsAndDecipherRestores)
{
    const std::string text = "Attack at dawn, then again at dusk";
    const unsigned char key[] = "Secret";
    // Three states share one key: whole enciphers in one call, pieces enciphers in 7 bytes plus
    // the rest, and back deciphers from a fresh start.
    UtilRc4State whole, pieces, back;
    utilRc4Init(key, 6, &whole);
    utilRc4Init(key, 6, &pieces);
    utilRc4Init(key, 6, &back);

    std::string once = text;
    utilRc4Crypt(once.data(), once.size(), &whole);
    std::string split = text;
    utilRc4Crypt(split.data(), 7, &pieces);
    utilRc4Crypt(split.data() + 7, split.size() - 7, &pieces);
    EXPECT_EQ(split, once);
    // Fixes the first 14 ciphertext bytes for this key, so identical but wrong outputs from both
    // paths still fail.
    EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(once.data()), 14), "45a01f645fc35b383552544b9bf5");

    // A fresh state replays the same keystream, and XOR applied twice restores the plain text.
    utilRc4Crypt(once.data(), once.size(), &back);
    EXPECT_EQ(once, text);
}

TEST(UtilRc4, RefusesMissingArguments)
{
    UtilRc4State state;
    unsigned char byte = 0;
    // Init refuses a null key, a zero-length key and a null state; Crypt refuses null data with a
    // nonzero length and a null state, but accepts null data with length 0.
    EXPECT_EQ(utilRc4Init(nullptr, 5, &state), -1);
    EXPECT_EQ(utilRc4Init("k", 0, &state), -1);
    EXPECT_EQ(utilRc4Init("k", 1, nullptr), -1);
    ASSERT_EQ(utilRc4Init("k", 1, &state), 0);
    EXPECT_EQ(utilRc4Crypt(nullptr, 1, &state), -1);
    EXPECT_EQ(utilRc4Crypt(&byte, 1, nullptr), -1);
    EXPECT_EQ(utilRc4Crypt(nullptr, 0, &state), 0);
}

}  // namespace
