#pragma once
// Stand-in for the shell's "open" verb: the desktop's opener program is started directly with an
// argument vector (posix_spawn), never through a shell, so no file name can change the command.
//
// Nobody waits for the opener: it may take seconds to say that it failed (no viewer for the file),
// and the desktop's generic opener runs the viewer itself, for as long as the user reads. So the
// opener is started and watched on a thread of the job's own ("shell open"), which reports once
// whether the file was opened and reaps the opener when it ends.
//
// Threads: a job is made and destroyed on one thread; its report and its end run on the job's
// thread, and never after the destructor has returned.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"

namespace platform {

// How long an opener may run before it counts as having opened the document.
inline constexpr int kShellOpenWaitMs = 10000;

class ShellOpenJob {
public:
    struct Request {
        std::string file;
        std::vector<std::string> parameters;  // after the file
        std::string folder;                   // the opener's working folder; empty: the current one
        std::string opener = "xdg-open";      // found through PATH like a shell would
        int waitMs = kShellOpenWaitMs;
    };
    // Once: true when the opener ended with status 0, or still runs after the request's waitMs;
    // false when it could not be started or ended otherwise.
    using Report = std::function<void(bool opened)>;
    // Last, when nothing is left to watch: the opener has ended and is reaped, or never started.
    using Ended = std::function<void()>;

    // Starts the job's thread, which starts the opener.
    ShellOpenJob(Request request, Report report, Ended ended = {});
    // Stops watching and joins the thread, at once: a report not made by then is never made. An
    // opener still running is left to itself; the system reaps it when this process has ended.
    ~ShellOpenJob();
    ShellOpenJob(const ShellOpenJob&) = delete;
    ShellOpenJob& operator=(const ShellOpenJob&) = delete;

private:
    Event stop_{true, false};
    std::thread thread_;
};

}  // namespace platform
