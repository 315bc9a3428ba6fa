/*
 * Builds the application-data path once and keeps it in a process-wide instance under
 * instanceLock; Init creates it, Get hands it out and Fini deletes it.
 */
#include "pc_clients/common/utilities/AppDataDir.h"

#include <memory>
#include <mutex>

#include "pc_clients/common/utilities/AppError.h"
#include "platform/XdgFolders.h"

namespace {

std::mutex instanceLock;
std::unique_ptr<AppDataDir> instance;

bool IsGiven(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

AppDataDir::AppDataDir(const char* company, const char* product)
{
    if (!platform::DataHomeDir(path_))
        THROW_APP_ERROR("Unable to get application data directory path");
    if (!IsGiven(company) && !IsGiven(product)) {
        THROW_APP_ERROR("CompanyName and ProductName must not both be empty");
    }
    // Empty parts are skipped: company "Co" with an empty product gives "<data home>/Co", and both
    // given give "<data home>/Co/App".
    for (const char* part : {company, product}) {
        if (IsGiven(part))
            path_ += std::string("/") + part;
    }
}

bool AppDataDir::Init(const char* company, const char* product)
{
    std::lock_guard lock(instanceLock);
    if (instance)
        return false;
    try {
        // new, not make_unique, because the constructor is private.
        instance.reset(new AppDataDir(company, product));
        return true;
    } catch (...) {
        return false;
    }
}

void AppDataDir::Fini()
{
    std::lock_guard lock(instanceLock);
    instance.reset();
}

AppDataDir& AppDataDir::Get()
{
    std::lock_guard lock(instanceLock);
    if (!instance)
        THROW_APP_ERROR("AppDataDir is not initialized");
    // The reference is used after the lock is released and stays valid only until Fini.
    return *instance;
}
