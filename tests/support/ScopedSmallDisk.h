#pragma once
#include <cstddef>
#include <string>

#include "tests/support/ScopedTempFolder.h"

// A small tmpfs of the test's own, mounted over a fresh folder in a mount namespace private to
// the calling thread, so nothing outside the test sees it. Fill() takes every free byte, Free()
// gives them back: a full disk on demand. Needs the rights to make a mount namespace (the tests
// run as root); Usable() is false, with the reason in Why(), where the kernel refuses them.
// Test thread only; the namespace stays with the thread after the disk is gone.
class ScopedSmallDisk {
public:
    explicit ScopedSmallDisk(std::size_t bytes = 256 * 1024);
    ~ScopedSmallDisk();
    ScopedSmallDisk(const ScopedSmallDisk&) = delete;
    ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;

    bool Usable() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return folder_.Path(); }

    // Writes a filler file until the disk refuses more.
    void Fill();
    // Removes the filler.
    void Free();

private:
    ScopedTempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};
