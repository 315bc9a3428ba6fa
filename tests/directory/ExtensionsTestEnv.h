#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedOwnStation.h"

// What the extension elements and their model are tested in: a private data folder (its log.txt
// tells the failure lines), a server configuration with the pickup prefix "*8" and the voice-mail
// prefix "*86", and a station configuration whose own appearance is "own". Test thread only.
class ExtensionsTest : public ::testing::Test {
protected:
    static constexpr const char* kPickupPrefix = "*8";
    static constexpr const char* kVoicemailPrefix = "*86";

    ExtensionsTest()
    {
        MapConfigSource source = MinimalConfig();
        source.values["CallPickupPrefixPlan"] = kPickupPrefix;
        source.values["VoiceMailPrefixPlan"] = kVoicemailPrefix;
        EXPECT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }

    ~ExtensionsTest() override { config_->Clear(); }

    int Logged(const std::string& message) const { return CountLogged(home_.DataDir(), "PhoneExt", "Error", message); }
    std::vector<std::string> LogLines() const { return LoggedMessages(home_.DataDir(), "PhoneExt", "Error"); }

    ScopedDataHome home_;
    ServerConfig config_;
    ScopedOwnStation station_;
};
