/*
 * Checks the built-in settings readers. With no stored value, each reader returns its default. A
 * stored value replaces the default when it parses. An unfit value falls back and is logged by
 * setting name, without the value. Each case's settings store and log live in the fixture's
 * private data home.
 */
#include "pc_clients/common/utilities/BuiltInSettings.h"

#include <gtest/gtest.h>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

namespace {

constexpr std::array<std::uint8_t, 4> kDefault = {0xde, 0xad, 0xbe, 0xef};

class BuiltInSettingsTest : public testing::Test {
protected:
    std::string Log() const { return LogFileText(dataHome_.DataDir()); }

    ScopedDataHome dataHome_;
    AppKeyValStore settings_;
};

TEST_F(BuiltInSettingsTest, AbsentSettingsGiveTheBuiltInValues)
{
    EXPECT_EQ(GetBuiltInBytes(builtin::kRpcBodyKeySetting, builtin::kRpcBodyKey), builtin::kRpcBodyKey);
    EXPECT_EQ(GetBuiltInText(builtin::kRpcUserSetting, builtin::kRpcDefaultUser), builtin::kRpcDefaultUser);
    EXPECT_EQ(GetBuiltInU32(builtin::kPingEchoSetting, builtin::kPingEchoValue), builtin::kPingEchoValue);
}

TEST_F(BuiltInSettingsTest, ASiteValueReplacesTheBuiltInOne)
{
    // Hex digits are accepted in either case, and the largest 32-bit value still fits.
    settings_.SetString("Key", "0102a0FF");
    settings_.SetString("User", "SiteUser");
    settings_.SetString("Echo", "4294967295");
    EXPECT_EQ(GetBuiltInBytes("Key", kDefault), (std::array<std::uint8_t, 4>{0x01, 0x02, 0xa0, 0xff}));
    EXPECT_EQ(GetBuiltInText("User", "default"), "SiteUser");
    EXPECT_EQ(GetBuiltInU32("Echo", 7), 4294967295u);
}

TEST_F(BuiltInSettingsTest, UnfitValuesFallBackAndAreLoggedWithoutTheirValue)
{
    // The value must be 4 bytes; these are too short, too long, odd-length, non-hex, and empty.
    const char* unfit[] = {"0102a0", "0102a0ff00", "0102a0f", "0102a0zz", ""};
    for (const char* value : unfit) {
        settings_.SetString("Key", value);
        EXPECT_EQ(GetBuiltInBytes("Key", kDefault), kDefault) << "[" << value << "]";
    }
    // A trailing space is enough to make the number unfit.
    settings_.SetString("Echo", "12 ");
    EXPECT_EQ(GetBuiltInU32("Echo", 7), 7u);
    settings_.SetString("User", "");
    EXPECT_EQ(GetBuiltInText("User", "default"), "default");

    const std::string log = Log();
    EXPECT_NE(log.find("setting Key is not 4 bytes of hex text -- the built-in value is used"), std::string::npos)
        << log;
    EXPECT_NE(log.find("setting Echo is not a decimal number"), std::string::npos) << log;
    // The stored hex text must never reach the log.
    EXPECT_EQ(log.find("0102a0"), std::string::npos) << log;
}

}  // namespace
