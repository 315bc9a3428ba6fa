/*
 * Checks Arc4 against known RC4 key streams. It also checks that the cipher state carries across
 * Crypt calls, that a second cipher with the same key restores the text, and that an empty or null
 * key throws.
 */
#include "pc_clients/common/utilities/Arc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "tests/support/Rc4KeyStreams.h"

namespace {

// Sized to half the hex length; a parse failure is reported through the EXPECT, but the vector is
// still returned.
std::vector<std::uint8_t> Bytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    EXPECT_TRUE(hexToBytes(hex, bytes.data(), bytes.size()));
    return bytes;
}

TEST(Arc4Test, KeyStreamMatchesPublishedValues)
{
    for (const Rc4KeyStreamCase& c : kRc4KeyStreamCases) {
        const std::vector<std::uint8_t> key = Bytes(c.key);
        Arc4 cipher(key.data(), key.size());
        // Encrypting zeros gives the key stream itself. Making offset + 16 bytes lets the 16 bytes
        // starting at the offset be compared; with offset 0, all 16 bytes are compared.
        std::vector<std::uint8_t> zeros(c.offset + 16, 0);
        cipher.Crypt(zeros.data(), zeros.size());
        const std::vector<std::uint8_t> keyStream(zeros.begin() + static_cast<std::ptrdiff_t>(c.offset), zeros.end());
        EXPECT_EQ(keyStream, Bytes(c.keyStream)) << c.key << " @" << c.offset;
    }
}

TEST(Arc4Test, StreamContinuesAcrossCallsAndASecondCipherRestores)
{
    const std::string text = "The phone's digest goes here, in pieces of odd sizes.";
    const std::uint8_t key[] = {0x8e, 0x27, 0xd4, 0x61, 0x0b};
    std::string once = text;
    Arc4(key, sizeof key).Crypt(once.data(), once.size());
    EXPECT_NE(once, text);

    std::string pieces = text;
    Arc4 cipher(key, sizeof key);
    cipher.Crypt(pieces.data(), 7);
    // A zero-length call between pieces must not advance the stream.
    cipher.Crypt(pieces.data() + 7, 0);
    cipher.Crypt(pieces.data() + 7, pieces.size() - 7);
    EXPECT_EQ(pieces, once);

    Arc4(key, sizeof key).Crypt(once.data(), once.size());
    EXPECT_EQ(once, text);
}

TEST(Arc4Test, EmptyKeyIsRefused)
{
    const std::uint8_t key[] = {1};
    EXPECT_THROW(Arc4(key, 0), AppError);
    EXPECT_THROW(Arc4(nullptr, 5), AppError);
}

}  // namespace
