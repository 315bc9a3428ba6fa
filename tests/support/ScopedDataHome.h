#pragma once
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

// For the lifetime of the object: a fresh temporary folder as XDG_DATA_HOME and AppDataDir set up
// for "Velmora" / "Dorvane" in it. The destructor tears AppDataDir down, restores XDG_DATA_HOME
// and deletes the folder. Make it before any AppLogger and drop it after the last one.
// Test thread only (it changes the environment).
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    // The temporary XDG_DATA_HOME; tests may use it as scratch space too.
    const std::string& Root() const { return root_.Path(); }
    // The application-data folder inside it (not created until something writes there).
    const std::string& DataDir() const { return dataDir_; }
    // A file of the application-data folder.
    std::string File(const std::string& name) const { return dataDir_ + "/" + name; }

private:
    ScopedTempFolder root_;
    ScopedEnv dataHome_;
    std::string dataDir_;
};
