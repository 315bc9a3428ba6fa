/*
 * Small file-system helpers over stat and mkdir, used here by the log writer and the settings
 * store.
 */
#include "pc_clients/common/utilities/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <limits>

bool makeDirPath(const std::string& path)
{
    if (path.empty())
        return false;
    // Grow the path one segment (up to and including its "/") at a time; the root needs nothing.
    std::size_t pos = path[0] == '/' ? 1 : 0;
    while (pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        // Example: "/a/b" tries "/a/" and then "/a/b", skipping prefixes that already exist.
        // EEXIST is accepted, so a folder made in between does not fail the call.
        std::size_t end = slash == std::string::npos ? path.size() : slash + 1;
        const std::string prefix = path.substr(0, end);
        pos = end;
        if (fileExists(prefix))
            continue;
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

void dirOfPath(const std::string& path, std::string& folder)
{
    const auto slash = path.rfind('/');
    // A file at the root, such as "/x", gives an empty folder, just as a path with no slash does.
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::int32_t fileSize(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(info.st_size);
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}
