#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "pc_clients/dorvane/phonectl/StationConfig.h"

// The station configuration the model and pane tests run with, parsed for the object's lifetime
// and reset afterwards: by default the own phone "own" (Ann Owner) with the one call appearance
// ca1 on 201; a test that needs more appearances gives its own text. Test thread only.
class ScopedOwnStation {
public:
    static constexpr std::string_view kOneAppearance =
        "activecallslimit:4\nconfigfileversion:1\ncurrentphonedescription:own,100,,Ann Owner\n"
        "softwareversion:v1\nstationappearances:call_appearance=ca1,201,a,Desc One,e,Label One,201";

    explicit ScopedOwnStation(std::string_view text = kOneAppearance)
    {
        station_->Reset();
        EXPECT_TRUE(
            station_->Parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "127.0.0.1", nullptr, 0));
    }
    ~ScopedOwnStation() { station_->Reset(); }
    ScopedOwnStation(const ScopedOwnStation&) = delete;
    ScopedOwnStation& operator=(const ScopedOwnStation&) = delete;

    StationConfig_impl* operator->() const { return station_.operator->(); }

private:
    StationConfig station_;
};
