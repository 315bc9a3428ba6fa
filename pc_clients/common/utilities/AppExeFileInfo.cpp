/*
 * Reads the running program's path from /proc/self/exe and keeps its folder with two build-time
 * strings.
 */
#include "pc_clients/common/utilities/AppExeFileInfo.h"

#include <climits>
#include <unistd.h>

#include "AppVersion.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"

AppExeFileInfo::AppExeFileInfo() : fileVersion_(DORVANE_FILE_VERSION), comments_(DORVANE_COMMENTS)
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and truncates silently, so a result that fills the buffer counts
    // as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        THROW_APP_ERROR("GetModuleFileName() failed");
    dirOfPath(std::string(path, static_cast<std::size_t>(length)), exeDir_);
}
