/*
 * Gives a test mounts only it can see. The thread leaves the shared mount namespace and marks
 * every mount private. ScopedReadOnlyFolder then binds the folder over itself, makes that bind
 * read-only, and detaches it on destruction.
 */
#include "tests/support/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <utility>

std::string EnterPrivateMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("no private mount namespace: ") + std::strerror(errno);
    // Without this a mount could still travel back to the shared namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return {};
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder(std::string path) : path_(std::move(path))
{
    why_ = EnterPrivateMountNamespace();
    if (!why_.empty())
        return;
    // A plain bind mount ignores MS_RDONLY, so read-only needs the separate remount step below.
    if (mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = std::string("bind mount refused: ") + std::strerror(errno);
        return;
    }
    // Set before the remount so that, if the remount is refused, the destructor still detaches the
    // bind; why_ then makes Usable() false.
    mounted_ = true;
    if (mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        why_ = std::string("read-only remount refused: ") + std::strerror(errno);
    }
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    if (mounted_)
        umount2(path_.c_str(), MNT_DETACH);
}
