#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

// What the directory's element and model tests run in: a private data folder, the program's own
// display texts, a station configuration whose own appearance is "own", a server configuration
// with the call-pickup prefix "88", the server-time offset on the test's clock (server and PC
// agree), and a phone control that is not connected, so every dial that passes the element's own
// checks is refused with "not authenticated" and its failure line shows it was sent. Test thread
// only.
class ElementTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000;
    static constexpr const char* kPickupPrefix = "88";

    ElementTest()
    {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        EXPECT_TRUE(DisplayText::Init(texts.c_str(), "current.lang", "current.subst"));
        EXPECT_TRUE(DisplayText().IsRepositoryValid());

        const std::string station =
            "activecallslimit:4\nconfigfileversion:1\ncurrentphonedescription:own,100,,Ann Owner\n"
            "softwareversion:v1\nstationappearances:call_appearance=ca1,201,a,Desc One,e,Label One,201";
        station_->Reset();
        EXPECT_TRUE(station_->Parse(reinterpret_cast<const std::uint8_t*>(station.data()), station.size(),
                                    "127.0.0.1", nullptr, 0));

        LoadConfig(kPickupPrefix);

        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClock([this] { return now_; });
        ServerTimeDiff::Instance().SetServerTime(now_);
    }

    ~ElementTest() override
    {
        ServerTimeDiff::Uninitialize();
        config_->Clear();
        station_->Reset();
        DisplayText::Fini();
    }

    // Reloads the server configuration with this pickup prefix (none when empty).
    void LoadConfig(const std::string& pickupPrefix)
    {
        MapConfigSource source = MinimalConfig();
        source.values["CallPickupPrefixPlan"] = pickupPrefix;
        ASSERT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }

    // The messages logged under the source at level Error since the last call for that source.
    std::vector<std::string> NewErrors(const std::string& source)
    {
        const std::vector<std::string> all = LoggedMessages(home_.DataDir(), source, "Error");
        std::size_t& seen = seen_[source];
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())),
                                       all.end());
        seen = all.size();
        return fresh;
    }

    std::int64_t now_ = kNow;
    ScopedDataHome home_;
    StationConfig station_;
    ServerConfig config_;

private:
    std::map<std::string, std::size_t> seen_;
};
