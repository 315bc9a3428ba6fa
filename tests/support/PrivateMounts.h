#pragma once
#include <string>

// Mounts a test makes for itself, seen only by the calling thread and the processes it starts:
// the thread moves to a mount namespace of its own, whose mounts never travel back. Needs the
// rights to make one (the tests run as root). Test thread only; the thread stays in the namespace.

// Empty on success, else why the kernel refused.
std::string EnterPrivateMountNamespace();

// The folder (which must exist) made read-only for the object's lifetime, by a read-only bind
// mount of it over itself. Usable() is false, with the reason in Why(), when that was refused.
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(std::string path);
    ~ScopedReadOnlyFolder();
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

    bool Usable() const { return mounted_ && why_.empty(); }
    const std::string& Why() const { return why_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};
