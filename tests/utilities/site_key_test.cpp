/*
 * Tests SiteKey, which becomes valid only through SetKey with exactly 8 bytes from a non-null
 * pointer. GetKey copies the key out only when valid and given an 8-byte buffer, and GetKeyPrefix
 * gives its first 4 bytes. Refused calls change neither the key nor the caller's buffer. Copying
 * and assignment take the source's key and validity, including invalidity.
 */
#include "pc_clients/common/utilities/SiteKey.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Key8 = std::array<std::uint8_t, 8>;
constexpr Key8 kKeyA = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr Key8 kKeyB = {0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87};

SiteKey MakeKey(const Key8& bytes)
{
    SiteKey key;
    EXPECT_TRUE(key.SetKey(bytes.data(), bytes.size()));
    return key;
}

Key8 ReadKey(const SiteKey& key)
{
    Key8 out{};
    EXPECT_TRUE(key.GetKey(out.data(), out.size()));
    return out;
}

TEST(SiteKey, NewKeyIsNotValidAndHandsOutNothing)
{
    SiteKey key;
    std::array<std::uint8_t, 8> out;
    // The filled buffer shows whether a refused call writes anything.
    out.fill(0xaa);
    EXPECT_FALSE(key.IsValid());
    EXPECT_FALSE(key.GetKey(out.data(), out.size()));
    EXPECT_FALSE(key.GetKeyPrefix(out.data()));
    for (auto b : out)
        EXPECT_EQ(b, 0xaa) << "buffer must stay untouched";
}

TEST(SiteKey, SetKeyThenGetKeyAndPrefix)
{
    SiteKey key = MakeKey(kKeyA);
    EXPECT_TRUE(key.IsValid());
    EXPECT_EQ(ReadKey(key), kKeyA);
    std::array<std::uint8_t, 4> prefix{};
    ASSERT_TRUE(key.GetKeyPrefix(prefix.data()));
    EXPECT_EQ(prefix, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(SiteKey, WrongLengthsChangeNothing)
{
    SiteKey key = MakeKey(kKeyA);
    std::array<std::uint8_t, 16> wide{};
    wide.fill(0x55);
    // Every length other than 8 is refused and keeps the old key. Length 0 is only tried on
    // SetKey.
    for (std::size_t length : {0u, 7u, 9u, 16u}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(key.SetKey(wide.data(), length));
        EXPECT_TRUE(key.IsValid());
        EXPECT_EQ(ReadKey(key), kKeyA);
        if (length != 0) {
            EXPECT_FALSE(key.GetKey(wide.data(), length));
            EXPECT_EQ(wide[0], 0x55);
        }
    }
    SiteKey empty;
    EXPECT_FALSE(empty.SetKey(wide.data(), 7));
    EXPECT_FALSE(empty.IsValid());
    // A null pointer is refused even with the right length.
    EXPECT_FALSE(key.SetKey(nullptr, 8));
}

TEST(SiteKey, CopyAndAssignmentFollowTheSourceValidity)
{
    SiteKey valid = MakeKey(kKeyB);
    SiteKey copy(valid);
    EXPECT_EQ(ReadKey(copy), kKeyB);

    SiteKey target = MakeKey(kKeyA);
    target = valid;
    EXPECT_EQ(ReadKey(target), kKeyB);

    // Assigning a fresh SiteKey makes the target invalid, so it stops handing out the old key.
    target = SiteKey();
    EXPECT_FALSE(target.IsValid());
    std::array<std::uint8_t, 8> out{};
    EXPECT_FALSE(target.GetKey(out.data(), out.size()));

    SiteKey copyOfInvalid(target);
    EXPECT_FALSE(copyOfInvalid.IsValid());
}

}  // namespace
