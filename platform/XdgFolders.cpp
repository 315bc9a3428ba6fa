/*
 * Finds the user's home, data, documents and runtime folders from the environment, the password
 * database and the user-dirs file. Each function writes `out` only when it returns true.
 * DataHomeDir and DocumentsDir rely on HomeDir. DocumentsDir reads user-dirs.dirs in the config
 * folder through DocumentsEntry before it settles on ~/Documents.
 */
#include "platform/XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {

namespace {

// An environment variable that holds an absolute path; relative values are ignored, as the
// base-directory rules ask.
bool AbsoluteEnv(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    // value[0] is read only after the null check, and an empty value fails the '/' test, so `out`
    // stays untouched in both cases.
    if (value == nullptr || value[0] != '/')
        return false;
    out = value;
    return true;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a quoted path, absolute or starting
// with "$HOME".
bool DocumentsEntry(const std::string& file, const std::string& home, std::string& out)
{
    std::ifstream in(file);
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 tests for a prefix only, so an indented or commented line is
        // skipped. The first line that matches decides the result, even when it fails.
        if (line.rfind(key, 0) != 0)
            continue;
        const auto end = line.find('"', key.size());
        if (end == std::string::npos)
            return false;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) {
            // Only the five letters of "$HOME" are replaced: "$HOME/Docs" with home "/home/u"
            // gives "/home/u/Docs".
            value.replace(0, 5, home);
        } else if (value.empty() || value[0] != '/') {
            return false;
        }
        // Trailing slashes are dropped, but a lone "/" stays: "/data//" becomes "/data".
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        out = value;
        return true;
    }
    return false;
}

}  // namespace

bool HomeDir(std::string& out)
{
    if (AbsoluteEnv("HOME", out))
        return true;
    // sysconf answers -1 when the size has no set limit, and the buffer then takes 16384 bytes. A
    // failing getpwuid_r, or no entry for the user, makes HomeDir return false.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return false;
    }
    out = found->pw_dir;
    return true;
}

bool DataHomeDir(std::string& out)
{
    if (AbsoluteEnv("XDG_DATA_HOME", out))
        return true;
    std::string home;
    if (!HomeDir(home))
        return false;
    out = home + "/.local/share";
    return true;
}

bool DocumentsDir(std::string& out)
{
    std::string home;
    if (!HomeDir(home))
        return false;
    std::string config;
    if (!AbsoluteEnv("XDG_CONFIG_HOME", config))
        config = home + "/.config";
    if (DocumentsEntry(config + "/user-dirs.dirs", home, out))
        return true;
    out = home + "/Documents";
    return true;
}

bool RuntimeDir(std::string& out)
{
    std::string dir;
    struct stat info {};
    // A path that names a file, or nothing at all, counts as no runtime folder.
    if (!AbsoluteEnv("XDG_RUNTIME_DIR", dir) || stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    out = dir;
    return true;
}

}  // namespace platform
