/*
 * Tests BLFPacket's header checks, getters and authenticator on datagrams built by the blftest
 * helpers. Parse must succeed before any getter answers. It rejects a datagram on any header
 * fault, but accepts one whose authenticator is wrong and reports that through authOk instead. The
 * second Parse argument selects secure mode and the third skips the check. ComputeAuthenticator is
 * compared with an OpenSSL-based reference and a pinned value, and its constant can come from a
 * site setting.
 */
#include "pc_clients/dorvane/blf/BLFPacket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFAuthenticator.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

// A default-constructed SiteKey, used elsewhere in these tests, stands for having no valid key;
// this helper fills one with the given eight bytes.
SiteKey ValidKey(const Key8& bytes = kTestKey)
{
    SiteKey key;
    key.SetKey(bytes.data(), bytes.size());
    return key;
}

Bytes SamplePayload() { return NodeRecord(7, 0x01, TextTlv(1, "201")); }

// Uses an empty key with the check skipped, so only the header decides the result.
bool ParseSkippingAuth(const Bytes& datagram)
{
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    bool authOk = false;
    return packet.Parse(SiteKey(), true, true, authOk);
}

struct HeaderCase {
    const char* name;
    std::function<void(Bytes&)> mutate;
    bool accepted;
};

TEST(BLFPacketHeader, ChecksEachFieldInTurn)
{
    // Each case changes one thing in an otherwise valid datagram. The length byte at offset 2 must
    // be exactly 16. The payload length, whose low byte is at offset 15, must match the bytes
    // after the header. The datagram may carry no extra bytes. The high bits of the type byte at
    // offset 3 are not checked.
    const HeaderCase cases[] = {
        {"well formed", [](Bytes&) {}, true},
        {"15 bytes", [](Bytes& d) { d.resize(15); }, false},
        {"first magic byte", [](Bytes& d) { d[0] = 0x0C; }, false},
        {"second magic byte", [](Bytes& d) { d[1] = 0x1E; }, false},
        {"header length 15", [](Bytes& d) { d[2] = 15; }, false},
        {"header length 17", [](Bytes& d) { d[2] = 17; }, false},
        {"payload length one short", [](Bytes& d) { d[15] -= 1; }, false},
        {"payload length one long", [](Bytes& d) { d[15] += 1; }, false},
        {"datagram one byte longer", [](Bytes& d) { d.push_back(0); }, false},
        {"flag bits do not matter", [](Bytes& d) { d[3] |= 0xF0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt on every pass because the previous case's mutation altered the buffer.
        Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
        c.mutate(datagram);
        EXPECT_EQ(ParseSkippingAuth(datagram), c.accepted);
    }
}

TEST(BLFPacketHeader, AcceptsExactlyTheKnownTypes)
{
    for (std::uint8_t type = 0; type < 16; ++type) {
        SCOPED_TRACE(int(type));
        // The type sits in the low four bits, so looping 0 to 15 covers every value with the flag
        // bits clear.
        const bool known = type == 1 || type == 2 || type == 3 || type == 4 || type == 8;
        EXPECT_EQ(ParseSkippingAuth(Packet(type, {127, 0, 0, 2}, SamplePayload())), known);
    }
}

TEST(BLFPacketHeader, HeaderOnlyPacketPassesWithEmptyPayload)
{
    const Bytes datagram = Packet(0x04, {127, 0, 0, 2}, {});
    // Length 16 is the header alone; GetPayload must still succeed and overwrite the 99 with zero.
    BLFPacket packet(datagram.data(), 16);
    bool authOk = false;
    ASSERT_TRUE(packet.Parse(SiteKey(), true, true, authOk));
    const std::uint8_t* payload = nullptr;
    std::uint16_t length = 99;
    ASSERT_TRUE(packet.GetPayload(payload, length));
    EXPECT_EQ(length, 0);
}

TEST(BLFPacketHeader, GettersAnswerOnlyAfterASuccessfulParse)
{
    Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
    // Breaking the first magic byte makes Parse fail. The getters return false before and after
    // the call and leave their outputs at 5.
    datagram[0] = 0;
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    std::uint32_t address = 5;
    std::uint8_t type = 5;
    const std::uint8_t* payload = nullptr;
    std::uint16_t length = 5;
    bool authOk = false;
    EXPECT_FALSE(packet.GetServerAddress(address));
    EXPECT_FALSE(packet.Parse(ValidKey(), true, false, authOk));
    EXPECT_FALSE(packet.GetServerAddress(address));
    EXPECT_FALSE(packet.GetType(type));
    EXPECT_FALSE(packet.GetPayload(payload, length));
    EXPECT_EQ(address, 5u);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(length, 5);
}

TEST(BLFPacketHeader, ReadsFieldsAndFlags)
{
    // Type byte 0xC8 yields type 8 from its low bits, and its high bits set IsRelayRequest and
    // HasFlagBit6 but not IsRelayed. The payload pointer points into the datagram itself at offset
    // 16.
    const Bytes datagram = Packet(0xC8, {192, 168, 7, 9}, {1, 2, 3, 4, 0, 0, 0, 0});
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    bool authOk = false;
    ASSERT_TRUE(packet.Parse(SiteKey(), true, true, authOk));
    std::uint32_t address = 0;
    std::uint8_t type = 0;
    const std::uint8_t* payload = nullptr;
    std::uint16_t length = 0;
    ASSERT_TRUE(packet.GetServerAddress(address));
    ASSERT_TRUE(packet.GetType(type));
    ASSERT_TRUE(packet.GetPayload(payload, length));
    EXPECT_EQ(address, inet_addr("192.168.7.9"));
    EXPECT_EQ(type, 8);
    EXPECT_EQ(payload, datagram.data() + 16);
    EXPECT_EQ(length, 8);
    EXPECT_TRUE(packet.IsRelayRequest());
    EXPECT_TRUE(packet.HasFlagBit6());
    EXPECT_FALSE(packet.IsRelayed());
}

TEST(BLFPacketHeader, ConstructorRefusesNullOrEmptyData)
{
    const std::uint8_t byte = 0;
    // A null pointer, a zero length and a negative length each throw AppError with the message and
    // id below.
    for (auto [data, length] : {std::pair<const std::uint8_t*, std::int32_t>{nullptr, 16}, {&byte, 0}, {&byte, -1}}) {
        try {
            BLFPacket packet(data, length);
            ADD_FAILURE() << "no exception for length " << length;
        } catch (const AppError& e) {
            EXPECT_EQ(e.GetMessage(), "Invalid packet data/size");
            EXPECT_EQ(e.GetId(), 1234);
        }
    }
}

TEST(BLFAuthenticator, ConstantIsASiteSettingWithTheBuiltInDefault)
{
    ScopedDataHome home;
    AppKeyValStore settings;
    // With no setting stored, the built-in constant is returned.
    EXPECT_EQ(blf::ReadAuthConstantSetting(), builtin::kBlfAuthConstant);
    // 64 hex digits, upper case accepted, read as 32 bytes: 31 of 0xaa and a final 0x0b.
    settings.SetString(builtin::kBlfAuthConstantSetting, std::string(62, 'a') + "0B");
    builtin::Bytes32 expected;
    expected.fill(0xaa);
    expected[31] = 0x0b;
    EXPECT_EQ(blf::ReadAuthConstantSetting(), expected);
}

TEST(BLFAuthenticator, SecureModeMatchesOpenSslForManyPayloadSizes)
{
    const SiteKey key = ValidKey();
    // Sizes include an empty payload. Each must match the reference, and the same datagram signed
    // by Sign must then parse with authOk set.
    for (std::size_t size : {0u, 1u, 43u, 44u, 100u, 1484u}) {
        SCOPED_TRACE(size);
        Bytes payload(size);
        for (std::size_t k = 0; k < size; ++k)
            payload[k] = static_cast<std::uint8_t>(k * 7 + 3);
        Bytes datagram = Packet(0x01, {127, 0, 0, 2}, payload);
        const auto expected = OpenSslAuthenticator(datagram, kTestKey);

        std::array<std::uint8_t, 4> computed{};
        ASSERT_TRUE(BLFPacket::ComputeAuthenticator(datagram.data(), datagram.size(), key, computed.data()));
        EXPECT_EQ(computed, expected);

        Sign(datagram, kTestKey);
        BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
        bool authOk = false;
        ASSERT_TRUE(packet.Parse(key, true, false, authOk));
        EXPECT_TRUE(authOk);
    }
}

TEST(BLFAuthenticator, PinnedVectorFromAnIndependentScript)
{
    // Computed with Python's hashlib over bytes 12.. of the packet, the built-in constant and
    // the test key.
    const Bytes datagram = Packet(0x81, {127, 0, 0, 2}, SamplePayload());
    std::array<std::uint8_t, 4> computed{};
    ASSERT_TRUE(BLFPacket::ComputeAuthenticator(datagram.data(), datagram.size(), ValidKey(), computed.data()));
    EXPECT_EQ(computed, (std::array<std::uint8_t, 4>{0xc2, 0x20, 0x4d, 0xa5}));
}

TEST(BLFAuthenticator, WrongAuthenticatorPassesTheCheckWithFlagFalse)
{
    const SiteKey key = ValidKey();
    Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
    Sign(datagram, kTestKey);
    // Flipping one authenticator byte keeps Parse true but clears authOk; a packet signed with
    // another key fails the same way.
    datagram[10] ^= 0x01;
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    // authOk starts true so the test sees Parse overwrite it.
    bool authOk = true;
    EXPECT_TRUE(packet.Parse(key, true, false, authOk));
    EXPECT_FALSE(authOk);

    Bytes otherKey = datagram;
    Sign(otherKey, Key8{1, 1, 1, 1, 1, 1, 1, 1});
    BLFPacket other(otherKey.data(), static_cast<std::int32_t>(otherKey.size()));
    EXPECT_TRUE(other.Parse(key, true, false, authOk));
    EXPECT_FALSE(authOk);
}

TEST(BLFAuthenticator, CoversPayloadButNotFlagsAddressOrType)
{
    const SiteKey key = ValidKey();
    Bytes datagram = Packet(0x81, {127, 0, 0, 2}, SamplePayload());
    Sign(datagram, kTestKey);
    const auto checks = [&](const Bytes& d) {
        BLFPacket packet(d.data(), static_cast<std::int32_t>(d.size()));
        bool authOk = false;
        EXPECT_TRUE(packet.Parse(key, true, false, authOk));
        return authOk;
    };
    Bytes relayed = datagram;
    // Clears bit 7 and sets bit 5 of byte 3. The authenticator still holds, as it does after a
    // change to the server address byte at offset 7. A change to the last payload byte or to byte
    // 12 breaks it.
    relayed[3] = (relayed[3] & ~0x80) | 0x20;
    EXPECT_TRUE(checks(relayed)) << "a relay rewrite keeps the authenticator valid";
    Bytes otherServer = datagram;
    otherServer[7] = 9;
    EXPECT_TRUE(checks(otherServer));
    Bytes payloadChanged = datagram;
    payloadChanged.back() ^= 1;
    EXPECT_FALSE(checks(payloadChanged));
    Bytes byte12Changed = datagram;
    byte12Changed[12] ^= 1;
    EXPECT_FALSE(checks(byte12Changed));
}

TEST(BLFAuthenticator, SecureModeWithoutValidKeyNeverAccepts)
{
    Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
    Sign(datagram, kTestKey);
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    bool authOk = true;
    // With an empty key, secure mode still parses the header but never sets authOk.
    EXPECT_TRUE(packet.Parse(SiteKey(), true, false, authOk));
    EXPECT_FALSE(authOk);
    std::array<std::uint8_t, 4> out{9, 9, 9, 9};
    // ComputeAuthenticator returns false and leaves the output untouched, still all 9.
    EXPECT_FALSE(BLFPacket::ComputeAuthenticator(datagram.data(), datagram.size(), SiteKey(), out.data()));
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
}

TEST(BLFAuthenticator, ComputationStaysWithinThePacket)
{
    const SiteKey key = ValidKey();
    Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
    std::array<std::uint8_t, 4> out{};
    // A payload-length field that claims more than the packet holds is refused, not over-read.
    EXPECT_FALSE(BLFPacket::ComputeAuthenticator(datagram.data(), datagram.size() - 1, key, out.data()));
    EXPECT_FALSE(BLFPacket::ComputeAuthenticator(datagram.data(), 15, key, out.data()));
    EXPECT_FALSE(BLFPacket::ComputeAuthenticator(nullptr, datagram.size(), key, out.data()));
    EXPECT_FALSE(BLFPacket::ComputeAuthenticator(datagram.data(), datagram.size(), key, nullptr));
}

TEST(BLFAuthenticator, PlainModeComparesTheKeyPrefix)
{
    Bytes datagram = Packet(0x01, {127, 0, 0, 2}, SamplePayload());
    // Places the raw key prefix in the four bytes that secure mode fills with the computed
    // authenticator.
    std::copy(kTestKey.begin(), kTestKey.begin() + 4, datagram.begin() + 8);
    const auto plainCheck = [&](const Bytes& d, const SiteKey& key, bool skip) {
        BLFPacket packet(d.data(), static_cast<std::int32_t>(d.size()));
        bool authOk = false;
        EXPECT_TRUE(packet.Parse(key, false, skip, authOk));
        return authOk;
    };
    EXPECT_TRUE(plainCheck(datagram, ValidKey(), false));
    Bytes wrong = datagram;
    // Flipping the top bit of byte 11 breaks the match. An empty key also fails, unless the check
    // is skipped, in which case authOk is true even for the wrong bytes.
    wrong[11] ^= 0x80;
    EXPECT_FALSE(plainCheck(wrong, ValidKey(), false));
    EXPECT_FALSE(plainCheck(datagram, SiteKey(), false));
    EXPECT_TRUE(plainCheck(wrong, SiteKey(), true)) << "a skipped check always passes";
}

}  // namespace
