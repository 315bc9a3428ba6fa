/*
 * Starts external programs with posix_spawnp, which searches PATH for argv[0], with standard input
 * read from /dev/null. RunTool sends standard output to a fresh temporary file, waits for the
 * exit, then reads the file back and deletes it. RunningTool only starts the program and leaves
 * its output where the test's goes; Wait or the destructor reaps it.
 */
#include "tests/support/ExternalTool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::vector<char*> ArgvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    // The pointers point into argv's strings, so argv must outlive the spawn; the final nullptr
    // ends the list as exec expects.
    for (const auto& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int Spawn(const std::vector<std::string>& argv, const std::string* stdoutPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    auto args = ArgvPointers(argv);
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int Reap(int pid)
{
    int status = 0;
    // Retries when a signal interrupts the wait; any other error gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A program ended by a signal also gives -1, the same as a failed wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ToolAvailable(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Only existence and execute permission are checked; empty PATH entries are skipped.
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

ToolResult RunTool(const std::vector<std::string>& argv)
{
    char outTemplate[] = "/tmp/dorvane-tool-out-XXXXXX";
    // mkstemp creates the file under a unique name. The descriptor is closed at once because the
    // child opens the path itself and truncates it.
    const int fd = mkstemp(outTemplate);
    ToolResult result;
    if (fd < 0)
        return result;
    close(fd);
    const std::string outPath = outTemplate;
    const int pid = Spawn(argv, &outPath);
    if (pid > 0)
        result.exitCode = Reap(pid);
    std::ifstream out(outPath, std::ios::binary);
    std::stringstream text;
    text << out.rdbuf();
    result.output = text.str();
    unlink(outPath.c_str());
    return result;
}

RunningTool::RunningTool(const std::vector<std::string>& argv) : pid_(Spawn(argv, nullptr)) {}

RunningTool::~RunningTool()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Reap(pid_);
    }
}

int RunningTool::Wait()
{
    // After a Wait, pid_ is -1, so a second Wait returns -1 and the destructor does nothing.
    if (pid_ <= 0)
        return -1;
    const int code = Reap(pid_);
    pid_ = -1;
    return code;
}
