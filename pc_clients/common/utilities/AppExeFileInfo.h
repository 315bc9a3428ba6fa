#pragma once
#include <string>

// The program's own file: its folder and the version strings the build gives it. Filled
// completely by the constructor; not shared (each user makes its own, on any thread).
class AppExeFileInfo {
public:
    // Throws AppError "GetModuleFileName() failed" when the program's path cannot be read.
    AppExeFileInfo();

    void GetFileVersion(std::string& out) const { out = fileVersion_; }
    void GetComments(std::string& out) const { out = comments_; }
    void GetExeDir(std::string& out) const { out = exeDir_; }

private:
    std::string fileVersion_;
    std::string comments_;
    std::string exeDir_;
};
