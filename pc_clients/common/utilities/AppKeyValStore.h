#pragma once
#include <memory>

#include "pc_clients/common/utilities/AppKeyValStoreIF.h"

class KeyValStore;

// The reference-counted singleton behind AppKeyValStore: the settings in config.ini of the
// application-data folder. The last release deletes it, which writes the file when anything was
// set since the last save. GetInstance and ReleaseInstance run under the unit's lock; the
// singleton is made only through GetInstance.
class AppKeyValStore_impl {
public:
    static constexpr const char* kFileName = "config.ini";

    // Throws AppError when the data folder is not set up or the file cannot be made or read.
    static AppKeyValStoreIF* GetInstance();
    // Counts down (never below 0); the count reaching 0 deletes the singleton.
    static void ReleaseInstance();

    explicit AppKeyValStore_impl(const std::string& folder);
    ~AppKeyValStore_impl();
    AppKeyValStore_impl(const AppKeyValStore_impl&) = delete;
    AppKeyValStore_impl& operator=(const AppKeyValStore_impl&) = delete;

private:
    std::unique_ptr<KeyValStore> store_;
};

// Handle that keeps the settings singleton alive; made, used and dropped on any thread (the
// store has its own lock). Throws AppError like AppKeyValStore_impl::GetInstance.
class AppKeyValStore {
public:
    AppKeyValStore() : store_(AppKeyValStore_impl::GetInstance()) {}
    ~AppKeyValStore() { AppKeyValStore_impl::ReleaseInstance(); }
    AppKeyValStore(const AppKeyValStore&) = delete;
    AppKeyValStore& operator=(const AppKeyValStore&) = delete;

    bool Load() { return store_->Load(); }
    bool Save() { return store_->Save(); }
    bool Has(const std::string& key) { return store_->Has(key); }
    bool Remove(const std::string& key) { return store_->Remove(key); }

    bool GetString(const std::string& key, std::string& value) { return store_->GetString(key, value); }
    bool GetLong(const std::string& key, std::int32_t& value) { return store_->GetLong(key, value); }
    bool GetULong(const std::string& key, std::uint32_t& value) { return store_->GetULong(key, value); }
    bool GetInt(const std::string& key, int& value) { return store_->GetInt(key, value); }
    bool GetBool(const std::string& key, bool& value) { return store_->GetBool(key, value); }

    bool SetString(const std::string& key, const std::string& value) { return store_->SetString(key, value); }
    bool SetLong(const std::string& key, std::int32_t value) { return store_->SetLong(key, value); }
    bool SetULong(const std::string& key, std::uint32_t value) { return store_->SetULong(key, value); }
    bool SetInt(const std::string& key, int value) { return store_->SetInt(key, value); }
    bool SetBool(const std::string& key, bool value) { return store_->SetBool(key, value); }

private:
    AppKeyValStoreIF* store_;
};
