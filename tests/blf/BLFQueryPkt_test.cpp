/*
 * Checks the 24-byte query that BLFQueryPkt writes into a caller's buffer. The whole byte image is
 * compared in secure and non-secure mode, with and without a key. The secure authenticator in
 * bytes 8 to 11 is then checked against OpenSSL, against ComputeAuthenticator and against
 * BLFPacket's own parse.
 */
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "tests/blf/BlfTestBytes.h"

using namespace blftest;

namespace {

Bytes BuildQuery(bool secure, const SiteKey& key)
{
    std::array<std::uint8_t, BLFQueryPkt::kSize> buffer;
    // Prefilling with 0xEE makes any byte the constructor leaves unwritten show up in the
    // comparison.
    buffer.fill(0xEE);
    BLFQueryPkt query(buffer, secure, key, inet_addr("127.0.0.2"), inet_addr("10.1.2.3"), inet_addr("255.255.255.0"));
    return Bytes(buffer.begin(), buffer.end());
}

SiteKey TestKey()
{
    SiteKey key;
    key.SetKey(kTestKey.data(), kTestKey.size());
    return key;
}

// The query bytes with bytes 8 to 11 left to the caller.
Bytes QueryWithAuthenticator(std::array<std::uint8_t, 4> auth)
{
    // The three addresses given to BuildQuery land in argument order at bytes 4 to 7, 16 to 19 and
    // 20 to 23, copied byte for byte from inet_addr.
    return Cat({{0x0B, 0x1F, 16, 0x02, 127, 0, 0, 2},
                Bytes(auth.begin(), auth.end()),
                {0, 0, 0, 8, 10, 1, 2, 3, 255, 255, 255, 0}});
}

TEST(BLFQueryPkt, TwentyFourBytesInEachMode)
{
    // The secure value was computed with Python's hashlib, and is checked with OpenSSL below.
    EXPECT_EQ(BuildQuery(true, TestKey()), QueryWithAuthenticator({0x21, 0x44, 0x3b, 0x55}));
    EXPECT_EQ(BuildQuery(false, TestKey()), QueryWithAuthenticator({0x11, 0x22, 0x33, 0x44}));
    // Without a key, both modes leave the authenticator zero.
    EXPECT_EQ(BuildQuery(true, SiteKey()), QueryWithAuthenticator({0, 0, 0, 0}));
    EXPECT_EQ(BuildQuery(false, SiteKey()), QueryWithAuthenticator({0, 0, 0, 0}));
}

TEST(BLFQueryPkt, SecureAuthenticatorMatchesOpenSslAndPassesTheHeaderCheck)
{
    const Bytes query = BuildQuery(true, TestKey());
    const auto expected = OpenSslAuthenticator(query, kTestKey);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), query.begin() + 8));

    std::array<std::uint8_t, 4> computed{};
    // It is given the finished packet, authenticator already in place, and must still yield the
    // same four bytes.
    ASSERT_TRUE(BLFQueryPkt::ComputeAuthenticator(std::span<const std::uint8_t, 24>(query.data(), 24), TestKey(),
                                                  computed.data()));
    EXPECT_EQ(computed, expected);

    BLFPacket packet(query.data(), static_cast<std::int32_t>(query.size()));
    bool authOk = false;
    // Parse reports the header check by its result and the authenticator's agreement through
    // authOk.
    ASSERT_TRUE(packet.Parse(TestKey(), true, false, authOk));
    EXPECT_TRUE(authOk);
}

}  // namespace
