#include "platform/ShellOpen.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/ThreadName.h"
#include "platform/Waitable.h"

extern char** environ;

namespace platform {

namespace {

// Without a process descriptor (an old kernel) the opener's end is looked for this often.
constexpr int kReapTickMs = 100;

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

// The started opener, or -1 when it could not be started.
pid_t spawnOpener(const ShellOpenJob::Request& request)
{
    if (request.opener.empty() || request.file.empty()) {
        return -1;
    }
    // A file name that starts with "-" would be read as an option of the opener.
    std::vector<std::string> arguments{request.opener, request.file[0] == '-' ? "./" + request.file : request.file};
    arguments.insert(arguments.end(), request.parameters.begin(), request.parameters.end());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (!prepare(setup, request.folder)) {
        return -1;
    }
    pid_t child = 0;
    if (posix_spawnp(&child, request.opener.c_str(), &setup.actions, &setup.attributes, argv.data(), environ) != 0) {
        return -1;
    }
    return child;
}

enum class Watched { kEnded, kRunning, kStopped };

// The started opener until it is reaped: its process descriptor (through the system call: the C
// library's declaration is not usable from C++), which becomes readable when the child ends.
class OpenerWatch {
public:
    explicit OpenerWatch(pid_t child) : child_(child), pidFd_(static_cast<int>(syscall(SYS_pidfd_open, child, 0))) {}
    ~OpenerWatch()
    {
        if (pidFd_ >= 0)
            close(pidFd_);
    }
    OpenerWatch(const OpenerWatch&) = delete;
    OpenerWatch& operator=(const OpenerWatch&) = delete;

    // Waits up to timeoutMs (kInfinite: without limit) for the opener's end or the stop. A wait
    // that fails counts as an opener still running.
    Watched Wait(Event& stop, int timeoutMs)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        SocketWaitable ended(pidFd_);
        Waitable* const both[] = {&stop, &ended};
        const std::span<Waitable* const> objects(both, pidFd_ >= 0 ? 2 : 1);
        for (;;) {
            if (Reaped())
                return Watched::kEnded;
            int waitMs = pidFd_ >= 0 ? kInfinite : kReapTickMs;
            if (timeoutMs != kInfinite) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0)
                    return Watched::kRunning;
                waitMs = waitMs == kInfinite ? static_cast<int>(left) : std::min<int>(waitMs, static_cast<int>(left));
            }
            const int signalled = WaitForAny(objects, waitMs);
            if (signalled == 0)
                return Watched::kStopped;
            if (signalled == kWaitFailed)
                return Watched::kRunning;
        }
    }

    // True when the opener ended with status 0, or was reaped elsewhere (then its status is
    // unknown, and the started opener counts as success).
    bool Succeeded() const { return succeeded_; }

private:
    bool Reaped()
    {
        int status = 0;
        pid_t reaped;
        do {
            reaped = waitpid(child_, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == 0)
            return false;
        succeeded_ = reaped < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return true;
    }

    pid_t child_;
    int pidFd_;
    bool succeeded_ = false;
};

void runJob(const ShellOpenJob::Request& request, const ShellOpenJob::Report& report, const ShellOpenJob::Ended& ended,
            Event& stop)
{
    SetCurrentThreadName("shell open");
    const pid_t child = spawnOpener(request);
    if (child < 0) {
        report(false);
    } else {
        OpenerWatch opener(child);
        const Watched first = opener.Wait(stop, request.waitMs);
        if (first == Watched::kStopped)
            return;
        report(first == Watched::kRunning || opener.Succeeded());
        // An opener that runs the viewer itself is reaped when the user closes it.
        if (first == Watched::kRunning && opener.Wait(stop, kInfinite) != Watched::kEnded)
            return;
    }
    if (ended)
        ended();
}

}  // namespace

ShellOpenJob::ShellOpenJob(Request request, Report report, Ended ended)
    : thread_([this, request = std::move(request), report = std::move(report), ended = std::move(ended)] {
          runJob(request, report, ended, stop_);
      })
{
}

ShellOpenJob::~ShellOpenJob()
{
    stop_.Set();
    thread_.join();
}

}  // namespace platform
