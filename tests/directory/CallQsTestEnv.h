#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/ScopedOwnStation.h"

// What the call-queue, ACD-agent and active-call tests run in: a private data folder, the
// program's own display texts (so every key the models look up must exist there), a station
// configuration whose own appearance is "own", the server's time kept on the test's clock (the
// server's clock runs kServerBehind seconds behind the PC's) and a phone control that is not
// connected, so every dial that passes an element's own checks is refused with "not
// authenticated". Test thread only.
class CallQsTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1'700'000'000;
    static constexpr std::int64_t kServerBehind = 100;

    CallQsTest()
    {
        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClocks(Clock());
        ServerTimeDiff::Instance().SetServerTime(ServerNow());
    }

    ~CallQsTest() override { ServerTimeDiff::Uninitialize(); }

    std::int64_t ServerNow() const { return now_ - kServerBehind; }
    std::function<std::int64_t()> Clock()
    {
        return [this] { return now_; };
    }

    // The messages logged under the source at Error level since the last call for that source.
    std::vector<std::string> NewErrors(const std::string& source)
    {
        const std::vector<std::string> messages = LoggedMessages(home_.DataDir(), source, "Error");
        auto entry = std::find_if(seen_.begin(), seen_.end(), [&](const auto& e) { return e.first == source; });
        if (entry == seen_.end()) {
            seen_.emplace_back(source, 0);
            entry = seen_.end() - 1;
        }
        const std::size_t from = std::min(entry->second, messages.size());
        entry->second = messages.size();
        return {messages.begin() + static_cast<std::ptrdiff_t>(from), messages.end()};
    }

    std::int64_t now_ = kStart;  // the PC clock
    ScopedDataHome home_;
    ScopedDisplayTexts texts_;
    ScopedOwnStation station_;
    PhoneControl phone_;

private:
    std::vector<std::pair<std::string, std::size_t>> seen_;
};
