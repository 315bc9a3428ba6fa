#pragma once
// Stand-in for the shell's "open" verb: the desktop's opener program is started directly with an
// argument vector (posix_spawn), never through a shell, so no file name can change the command.
// Reentrant; any thread (the caller blocks for at most kShellOpenWaitMs).
#include <string>
#include <vector>

namespace platform {

// How long the caller waits for the opener to report. An opener still running after that is
// taken as having opened the document; it is reaped in the background.
inline constexpr int kShellOpenWaitMs = 10000;

// Opens the file with the desktop's default application ("xdg-open"), further parameters after
// it, in the given working folder (empty: the current one). True when the opener started and
// did not report failure.
bool ShellOpen(const std::string& file, const std::vector<std::string>& parameters = {},
               const std::string& folder = {});

// The same with the opener program named (found through PATH like a shell would).
bool ShellOpenWith(const std::string& opener, const std::string& file, const std::vector<std::string>& parameters,
                   const std::string& folder, int waitMs = kShellOpenWaitMs);

}  // namespace platform
