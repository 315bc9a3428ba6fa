/*
 * Checks at start-up that the data folder exists and can be written to. It creates a uniquely
 * named file there and removes it again, and it throws a StartupError that names the folder and
 * the system's reason.
 */
#include "pc_clients/dorvane/presentation/app/DataFolderCheck.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/presentation/app/StartupError.h"

namespace {

[[noreturn]] void refuse(const std::string& folder, int error)
{
    throw StartupError("The data folder " + folder + " cannot be used: " + std::strerror(error) +
                       ".  Program Terminating.");
}

}  // namespace

void RequireUsableDataFolder(const std::string& folder)
{
    // Cleared first: when makeDirPath fails without setting errno, the reason given is ENOTDIR.
    errno = 0;
    if (!makeDirPath(folder))
        refuse(folder, errno != 0 ? errno : ENOTDIR);
    // mkstemp replaces the trailing XXXXXX in place, so it needs a writable copy that ends in a
    // NUL.
    std::string probe = folder + "/.write-check-XXXXXX";
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        refuse(folder, errno);
    // Only creating the file proves the folder writable, so the close and unlink results are not
    // checked.
    close(fd);
    unlink(name.data());
}
