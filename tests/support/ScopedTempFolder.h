#pragma once
#include <string>

// A fresh private folder under $TMPDIR (or /tmp) for one test, removed with everything in it at
// the end. Test thread only.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    ~ScopedTempFolder();
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A whole file as bytes in a string (empty when it cannot be read), and the reverse.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
