/*
 * Tests the MD5 class against known digests, feeding each message either whole or one byte per
 * Update call. This checks that partial blocks carry over between calls. After Finish, the digest
 * is read as upper-case hex or as 16 raw bytes.
 */
#include "pc_clients/common/utilities/MD5.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/Md5Digests.h"

namespace {

std::string HexDigestOf(const std::string& message, bool byteByByte)
{
    MD5 md5;
    if (byteByByte) {
        // One-byte updates make every 64-byte block get filled across many calls.
        for (char c : message) {
            md5.Update(&c, 1);
        }
    } else {
        md5.Update(message.data(), message.size());
    }
    md5.Finish();
    char hex[MD5::kHexDigestChars];
    md5.GetHexDigest(hex);
    return hex;
}

struct DigestCase {
    std::string message;
    std::string digest;
};

std::string UpperCase(std::string text)
{
    for (char& c : text) {
        // toupper needs a value representable as unsigned char, so the char is cast first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The RFC 1321 test suite, then runs of "a" around the 64-byte block and its 56-byte padding
// limit (digests from the openssl command line); the hex digest is upper case.
std::vector<DigestCase> Cases()
{
    std::vector<DigestCase> cases;
    for (const Md5DigestCase& c : kRfc1321Md5Cases) {
        cases.push_back({c.message, UpperCase(c.digest)});
    }
    // 55 bytes is the longest message whose padding byte and 8-byte length fit one block. At 56
    // bytes an extra block is needed, and 64 and 128 bytes fill whole blocks.
    cases.insert(cases.end(), {
                                  {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
                                  {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
                                  {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
                                  {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
                                  {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
                                  {std::string(128, 'a'), "E510683B3F5FFE4093D021808BC6FF70"},
                              });
    return cases;
}

TEST(MD5Test, PublishedDigestsInOneUpdateAndByteByByte)
{
    for (const DigestCase& c : Cases()) {
        EXPECT_EQ(HexDigestOf(c.message, false), c.digest) << c.message.size() << " bytes";
        EXPECT_EQ(HexDigestOf(c.message, true), c.digest) << c.message.size() << " bytes, byte by byte";
    }
}

TEST(MD5Test, DigestBytesAreInRfcOrder)
{
    MD5 md5;
    md5.Update("abc", 3);
    md5.Finish();
    std::uint8_t digest[MD5::kDigestBytes];
    md5.GetDigest(digest);
    // The digest of "abc" starts 90 01 and ends 72, so byte 0 is the first byte of the hex form.
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[1], 0x01);
    EXPECT_EQ(digest[15], 0x72);
}

}  // namespace
