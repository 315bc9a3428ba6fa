/*
 * Holds the per-user single-instance lock: the constructor builds an InstanceLock named after the
 * program in the application-data folder, and IsAnotherRunning asks that lock whether another
 * holder exists.
 */
#include "pc_clients/dorvane/presentation/app/SingleAppInstance.h"

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "platform/InstanceLock.h"

SingleAppInstance::SingleAppInstance(const std::string& name)
{
    if (name.empty())
        THROW_APP_ERROR("invalid parameter");
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    makeDirPath(folder);
    lock_ = std::make_unique<platform::InstanceLock>(name + ".Mutex.AppInst", folder);
}

SingleAppInstance::~SingleAppInstance() = default;

bool SingleAppInstance::IsAnotherRunning() const { return lock_->AlreadyHeld(); }
