/*
 * Ties the settings store to a shared reference count. GetInstance acquires the singleton and
 * returns its inner store; ReleaseInstance gives one reference back.
 */
#include "pc_clients/common/utilities/AppKeyValStore.h"

#include <string>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/KeyValStore.h"
#include "pc_clients/common/utilities/SharedInstance.h"

AppKeyValStoreIF* AppKeyValStore_impl::GetInstance()
{
    AppKeyValStore_impl* instance = SharedInstance<AppKeyValStore_impl>::Acquire([] {
        std::string folder;
        // AppDataDir must be initialized first, or Get throws out of the factory.
        AppDataDir::Get().GetPath(folder);
        return std::make_unique<AppKeyValStore_impl>(folder);
    });
    // The pointer belongs to the singleton and stays valid only while the caller's reference is
    // held.
    return instance->store_.get();
}

void AppKeyValStore_impl::ReleaseInstance() { SharedInstance<AppKeyValStore_impl>::Release(); }

AppKeyValStore_impl::AppKeyValStore_impl(const std::string& folder)
    : store_(std::make_unique<KeyValStore>(folder, kFileName))
{
}

// The store's destructor saves and never throws.
AppKeyValStore_impl::~AppKeyValStore_impl() = default;
