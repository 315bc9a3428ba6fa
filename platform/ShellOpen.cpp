#include "platform/ShellOpen.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// RAII for the spawn attribute and file-action objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The child starts with no blocked signals and default handling of SIGPIPE, whatever this
// process's threads set for themselves.
bool prepare(SpawnSetup& setup, const std::string& folder)
{
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (posix_spawnattr_setsigmask(&setup.attributes, &none) != 0 ||
        posix_spawnattr_setsigdefault(&setup.attributes, &defaults) != 0 ||
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0) {
        return false;
    }
    return folder.empty() || posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str()) == 0;
}

// Waits up to waitMs for the child. True when it ended with status 0 or is still running.
// (Through the system call: the C library's declaration is not usable from C++.)
bool awaitOpener(pid_t child, int waitMs)
{
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool ended = false;
    if (pidFd >= 0) {
        pollfd entry{pidFd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&entry, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        close(pidFd);
        ended = ready > 0;
    }
    if (!ended) {
        std::thread([child] {
            int ignored;
            while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // Without the status (children reaped elsewhere) the started opener counts as success.
    return reaped < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

bool ShellOpenWith(const std::string& opener, const std::string& file, const std::vector<std::string>& parameters,
                   const std::string& folder, int waitMs)
{
    if (opener.empty() || file.empty()) {
        return false;
    }
    // A file name that starts with "-" would be read as an option of the opener.
    std::vector<std::string> arguments{opener, file[0] == '-' ? "./" + file : file};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (!prepare(setup, folder)) {
        return false;
    }
    pid_t child = 0;
    if (posix_spawnp(&child, opener.c_str(), &setup.actions, &setup.attributes, argv.data(), environ) != 0) {
        return false;
    }
    return awaitOpener(child, waitMs);
}

bool ShellOpen(const std::string& file, const std::vector<std::string>& parameters, const std::string& folder)
{
    return ShellOpenWith("xdg-open", file, parameters, folder);
}

}  // namespace platform
