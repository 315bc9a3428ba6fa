#pragma once
// The names this process's threads carry now (/proc/self/task/*/comm): whether a part's threads
// are still running. Any thread.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    closedir(tasks);
    return names;
}

// True while a thread's name begins with the prefix (the system keeps 15 characters of a name).
inline bool HasThread(const std::string& prefix)
{
    const auto names = ThreadNames();
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}
