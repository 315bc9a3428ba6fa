#include "pc_clients/common/utilities/Arc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/StringUtils.h"

namespace {

struct KeyStreamCase {
    const char* key;
    std::size_t offset;
    const char* keyStream;  // 16 bytes at the offset
};

// Key-stream values of RFC 6229 for 40-bit and 128-bit keys.
const KeyStreamCase kCases[] = {
    {"0102030405", 0, "B2396305F03DC027CCC3524A0A1118A8"},
    {"0102030405", 16, "6982944F18FC82D589C403A47A0D0919"},
    {"0102030405", 240, "28CB1132C96CE286421DCAADB8B69EAE"},
    {"0102030405", 1520, "3294F744D8F9790507E70F62E5BBCEEA"},
    {"0102030405", 4096, "FF25B58995996707E51FBDF08B34D875"},
    {"0102030405060708090A0B0C0D0E0F10", 0, "9AC7CC9A609D1EF7B2932899CDE41B97"},
    {"0102030405060708090A0B0C0D0E0F10", 256, "D39D566BC6BCE3010768151549F3873F"},
    {"0102030405060708090A0B0C0D0E0F10", 4096, "A36A4C301AE8AC13610CCBC12256CACC"},
    {"833222772A", 0, "80AD97BDC973DF8A2E879E92A497EFDA"},
    {"EBB46227C6CC8B37641910833222772A", 1520, "3C70047E8CBC038E3B9820DB601DA495"},
};

std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    EXPECT_TRUE(hexToBytes(hex, bytes.data(), bytes.size()));
    return bytes;
}

TEST(Arc4Test, KeyStreamMatchesPublishedValues) {
    for (const KeyStreamCase& c : kCases) {
        const std::vector<std::uint8_t> key = Bytes(c.key);
        Arc4 cipher(key.data(), key.size());
        std::vector<std::uint8_t> zeros(c.offset + 16, 0);
        cipher.Crypt(zeros.data(), zeros.size());
        std::string hex;
        bytesToHex(zeros.data() + c.offset, 16, hex);
        EXPECT_EQ(hex, c.keyStream) << c.key << " @" << c.offset;
    }
}

TEST(Arc4Test, StreamContinuesAcrossCallsAndASecondCipherRestores) {
    const std::string text = "The phone's digest goes here, in pieces of odd sizes.";
    const std::uint8_t key[] = {0x8e, 0x27, 0xd4, 0x61, 0x0b};
    std::string once = text;
    Arc4(key, sizeof key).Crypt(once.data(), once.size());
    EXPECT_NE(once, text);

    std::string pieces = text;
    Arc4 cipher(key, sizeof key);
    cipher.Crypt(pieces.data(), 7);
    cipher.Crypt(pieces.data() + 7, 0);
    cipher.Crypt(pieces.data() + 7, pieces.size() - 7);
    EXPECT_EQ(pieces, once);

    Arc4(key, sizeof key).Crypt(once.data(), once.size());
    EXPECT_EQ(once, text);
}

TEST(Arc4Test, EmptyKeyIsRefused) {
    const std::uint8_t key[] = {1};
    EXPECT_THROW(Arc4(key, 0), AppError);
    EXPECT_THROW(Arc4(nullptr, 5), AppError);
}

}  // namespace
