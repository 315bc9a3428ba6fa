/*
 * Gives a test a full disk on demand: a size-capped tmpfs over a fresh temporary folder in the
 * thread's private mount namespace. It is filled by appending to one filler file and emptied by
 * deleting it.
 */
#include "tests/support/ScopedSmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tests/support/PrivateMounts.h"

namespace {

constexpr const char* kFillerName = "/filler";

}  // namespace

ScopedSmallDisk::ScopedSmallDisk(std::size_t bytes)
{
    why_ = EnterPrivateMountNamespace();
    if (!why_.empty())
        return;
    // The size option caps the tmpfs at the given bytes; mode 0700 restricts it to its owner.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("dorvane-test", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

ScopedSmallDisk::~ScopedSmallDisk()
{
    if (mounted_)
        umount2(folder_.Path().c_str(), MNT_DETACH);
}

void ScopedSmallDisk::Fill()
{
    const int fd = open((Path() + kFillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'x');
    // Whole blocks first, then single bytes, until not one more byte fits.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    close(fd);
}

void ScopedSmallDisk::Free() { unlink((Path() + kFillerName).c_str()); }
