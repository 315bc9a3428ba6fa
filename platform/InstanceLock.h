#pragma once
#include <string>

namespace platform {

// Stand-in for a named mutex whose "already exists" answer tells that another instance runs: a
// lock file, held with flock for the object's lifetime. The lock goes with the process, so a
// crashed instance never blocks the next one. Made and destroyed on one thread.
class InstanceLock {
public:
    // The file <name>.lock in $XDG_RUNTIME_DIR, or in fallbackFolder (which must exist) when
    // there is none. When the file cannot be opened the lock is not held and AlreadyHeld is false.
    InstanceLock(const std::string& name, const std::string& fallbackFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another holder (another process, or another InstanceLock) had the lock.
    bool AlreadyHeld() const { return alreadyHeld_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    bool alreadyHeld_ = false;
};

}  // namespace platform
