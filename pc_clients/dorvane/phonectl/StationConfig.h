#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/phonectl/StationConfigText.h"
#include "pc_clients/dorvane/phonectl/StationConfigTypes.h"

// The station configuration that the phone sends in its welcome: the phone's address and MAC,
// its description and its appearances by name. The phone authenticator is the only writer;
// readers take copies. Every operation holds the configuration's lock for its whole run, so a
// reader never sees a half-parsed configuration. Any thread.
class StationConfig_impl {
public:
    using AppearanceType = StationAppearanceType;
    static constexpr const char* kNoPhoneAddress = "---.---.---.---";

    StationConfig_impl() = default;
    ~StationConfig_impl();
    StationConfig_impl(const StationConfig_impl&) = delete;
    StationConfig_impl& operator=(const StationConfig_impl&) = delete;

    // Stores the address and MAC, then decodes the text (null: not valid, address and MAC kept).
    // Appearances replace those of the same kind and name; others stay until Reset.
    bool Parse(const std::uint8_t* text, std::size_t length, const std::string& phoneAddress, const std::uint8_t* mac,
               std::size_t macLength);
    void Reset();

    void GetPhoneDesc(PhoneDesc& out);
    void GetStationAppearanceConfig(StationAppearanceConfig& out);
    AppearanceType GetAppearanceType(const std::string& name);
    // Each clears out, then fills it and returns true when the name is stored for that kind.
    bool GetCallAppearance(const std::string& name, CallAppearanceDesc& out);
    bool GetLineAppearance(const std::string& name, LineAppearanceDesc& out);
    bool GetQueueAppearance(const std::string& name, AppearanceDesc& out);
    bool GetMonitorAppearance(const std::string& name, AppearanceDesc& out);

private:
    void Store(const StationConfigText& decoded);
    void StoreAppearance(const StationAppearance& appearance);

    CriticalSection lock_;
    bool valid_ = false;
    std::string phoneAddress_;
    std::vector<std::uint8_t> mac_;
    std::int32_t activeCallsLimit_ = 0;
    std::int32_t configFileVersion_ = 0;
    std::string softwareVersion_;
    PhoneDesc phoneDesc_;
    std::map<std::string, CallAppearanceDesc> callAppearances_;
    std::map<std::string, LineAppearanceDesc> lineAppearances_;
    std::map<std::string, AppearanceDesc> queueAppearances_;
    std::map<std::string, AppearanceDesc> monitorAppearances_;
    std::map<std::string, AppearanceType> appearanceKinds_;
};

// Handle that keeps the one configuration alive: the first handle creates it, the last release
// deletes it. Made, used and dropped on any thread.
class StationConfig {
public:
    StationConfig();
    ~StationConfig();
    StationConfig(const StationConfig&) = delete;
    StationConfig& operator=(const StationConfig&) = delete;

    StationConfig_impl* operator->() const { return impl_; }

private:
    StationConfig_impl* impl_;
};
