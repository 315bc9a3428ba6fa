#include "pc_clients/common/utilities/AppKeyValStore.h"

#include <string>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/KeyValStore.h"

namespace {

// The singleton's unit state. The lock is never destroyed, so handles released during the
// process's own teardown still find it.
CriticalSection& InstanceLock() {
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}
AppKeyValStore_impl* instance = nullptr;
unsigned referenceCount = 0;

}  // namespace

AppKeyValStoreIF* AppKeyValStore_impl::GetInstance() {
    AutoLock lock(InstanceLock());
    if (instance == nullptr) {
        instance = new AppKeyValStore_impl;
    }
    ++referenceCount;
    return instance->store_.get();
}

void AppKeyValStore_impl::ReleaseInstance() {
    AutoLock lock(InstanceLock());
    if (referenceCount > 0) {
        --referenceCount;
    }
    if (referenceCount == 0) {
        delete instance;
        instance = nullptr;
    }
}

AppKeyValStore_impl::AppKeyValStore_impl() {
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    store_ = std::make_unique<KeyValStore>(folder, kFileName);
}

// The store's destructor saves and never throws.
AppKeyValStore_impl::~AppKeyValStore_impl() = default;
