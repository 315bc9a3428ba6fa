#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/ScopedOwnStation.h"

// What the directory's element and model tests run in: a private data folder, the program's own
// display texts, a station configuration whose own appearance is "own", a server configuration
// with the call-pickup prefix "88", the server's time kept on the test's clock (server and PC
// agree), and a phone control that is not connected, so every dial that passes the element's own
// checks is refused with "not authenticated" and its failure line shows it was sent. Test thread
// only.
class ElementTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000;
    static constexpr const char* kPickupPrefix = "88";

    ElementTest()
    {
        LoadConfig(kPickupPrefix);

        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClocks(PcClocks([this] { return now_; }));
        ServerTimeDiff::Instance().SetServerTime(now_);
    }

    ~ElementTest() override
    {
        ServerTimeDiff::Uninitialize();
        config_->Clear();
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
    ScopedDisplayTexts texts_;
    ScopedOwnStation station_;
    ServerConfig config_;

private:
    std::map<std::string, std::size_t> seen_;
};
