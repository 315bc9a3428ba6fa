#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/ScopedDataHome.h"

namespace {

class PhoneExtTest : public ::testing::Test {
protected:
    void LoadVoiceMailPrefix(const std::string& prefix)
    {
        MapConfigSource source = MinimalConfig();
        source.values["VoiceMailPrefixPlan"] = prefix;
        ASSERT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }

    void TearDown() override { config_->Clear(); }

    ScopedDataHome home_;
    ServerConfig config_;
};

TEST_F(PhoneExtTest, VoicemailDialStringIsThePrefixAndTheExtension)
{
    LoadVoiceMailPrefix("*86");
    struct Case {
        const char* what;
        std::unique_ptr<PhoneExt> element;
        const char* expected;
    };
    Case cases[] = {
        {"extension", std::make_unique<PhoneExt>("Ann", "ann", "201"), "*86201"},
        {"speed dial", std::make_unique<PhoneExt>("Pizza", "", "5551234"), "*865551234"},
        {"handset with extension", std::make_unique<PhoneExt>(7, "Desk", "bob", true, "202", false), "*86202"},
        {"handset without extension", std::make_unique<PhoneExt>(8, "Lobby", "", false, "203", false), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.element->GetVoicemailDialString(), c.expected) << c.what;
    }
}

// The directory element is what a transfer to voice mail recognises by its run-time type.
TEST_F(PhoneExtTest, IsAVoicemailDestinationByRunTimeType)
{
    LoadVoiceMailPrefix("*86");
    PhoneExt extension("Ann", "ann", "201");
    CommandParam plain;
    CommandParam& asParam = extension;
    const auto* destination = dynamic_cast<const VoicemailDestination*>(&asParam);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->GetVoicemailDialString(), "*86201");
    EXPECT_EQ(dynamic_cast<const VoicemailDestination*>(&plain), nullptr);
}

TEST_F(PhoneExtTest, ConfigurationNotLoadedGivesTheExtensionAlone)
{
    config_->Clear();
    PhoneExt extension("Ann", "ann", "201");
    EXPECT_EQ(extension.GetVoicemailDialString(), "201");
}

}  // namespace
