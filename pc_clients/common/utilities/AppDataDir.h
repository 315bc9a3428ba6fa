#pragma once
#include <string>

// The per-user application-data folder: the XDG data home, then the company, then the product.
// Set up once by Init at start-up and torn down by Fini at shut-down (GUI thread); GetPath may be
// called from any thread in between. The folder is not created here: its first writer creates it
// (makeDirPath, mode 0700).
class AppDataDir {
public:
    // Creates the one instance. False when it already exists (the first path stays) or when the
    // path cannot be made; never throws.
    static bool Init(const char* company, const char* product);
    static void Fini();
    // Throws AppError "AppDataDir is not initialized" before Init.
    static AppDataDir& Get();

    void GetPath(std::string& out) const { out = path_; }

    AppDataDir(const AppDataDir&) = delete;
    AppDataDir& operator=(const AppDataDir&) = delete;

private:
    AppDataDir(const char* company, const char* product);
    std::string path_;
};
