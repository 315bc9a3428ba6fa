#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/XdgFolders.h"

namespace platform {

InstanceLock::InstanceLock(const std::string& name, const std::string& fallbackFolder)
{
    std::string folder;
    if (!RuntimeDir(folder))
        folder = fallbackFolder;
    path_ = folder + "/" + name + ".lock";
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        alreadyHeld_ = errno == EWOULDBLOCK;
        close(fd_);
        fd_ = -1;
        return;
    }
}

InstanceLock::~InstanceLock()
{
    // Closing the only descriptor releases the lock; the file stays for the next instance.
    if (fd_ >= 0)
        close(fd_);
}

}  // namespace platform
