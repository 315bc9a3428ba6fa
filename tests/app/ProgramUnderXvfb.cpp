/*
 * Runs Xvfb on a display it picks itself, then starts the program, xdotool, openbox and the
 * screenshot tool as children that get that display and a private environment rooted in a
 * temporary folder. The constructor starts the server and reads its display number. Installed and
 * Ready report whether that worked, and spawn hands display_ to every later child. Started
 * programs and the window manager are kept in started_, so the destructor can kill the ones still
 * running before it stops the server. Log, DataDir and the Write helpers work on the folder under
 * dataHome_, so UseDataHome must come before them and before Start.
 */
#include "tests/app/ProgramUnderXvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/app/ProgramWindows.h"
#include "tests/support/WaitUntil.h"

// Xvfb alone gets the test's own environment; every other child gets only the list that spawn
// builds.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(100);

// The pointers point into the strings of `words`, so those strings must outlive the spawn call.
// The trailing null ends the list, as exec requires.
std::vector<char*> argv(std::vector<std::string>& words)
{
    std::vector<char*> out;
    for (std::string& word : words)
        out.push_back(word.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProgramUnderXvfb::ProgramUnderXvfb()
{
    int displayPipe[2];
    // Without the pipe, xvfb_ stays -1 and Installed reports false.
    if (pipe(displayPipe) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb gets the pipe's write end as descriptor 3, the one named by -displayfd 3, and its error
    // output is dropped.
    posix_spawn_file_actions_adddup2(&actions, displayPipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: by default the server resets whenever its last client leaves (an xdotool call, a
    // program that ended), and a client connecting meanwhile is refused, which under load is
    // a program that "could not connect to display" now and then.
    std::vector<std::string> words = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                      "1280x800x24", "-nolisten",  "tcp", "-noreset"};
    const int spawned = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv(words).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end at once, so the read end sees end of file when
    // Xvfb ends.
    close(displayPipe[1]);
    if (spawned != 0) {
        // posix_spawnp may have written a pid. Setting -1 keeps Installed false and keeps the
        // destructor from signalling it.
        xvfb_ = -1;
        close(displayPipe[0]);
        return;
    }
    // Xvfb picks a free display itself (its lock file settles a race between servers started at
    // once) and writes the number only once it takes connections; the wait is bounded, as a
    // loaded machine may take its time. An Xvfb that ends closes the pipe: no number then.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // The number may arrive in pieces, so the loop reads until a newline arrives or the 60 seconds
    // pass.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{displayPipe[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        char chunk[16];
        // A poll timeout, or a poll error other than EINTR, gives got 0 and ends the loop. A read
        // of 0 at end of file does the same.
        const ssize_t got = polled == 1 ? read(displayPipe[0], chunk, sizeof chunk) : 0;
        if (got <= 0)
            break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    if (number.find('\n') != std::string::npos)
        display_ = std::atoi(number.c_str());
    close(displayPipe[0]);
    // The run folder becomes the children's XDG_RUNTIME_DIR. The suppression file reaches
    // LeakSanitizer through LSAN_OPTIONS, so leaks reported in libdbus are not counted.
    mkdir(root_.File("run").c_str(), 0700);
    std::ofstream(root_.File("lsan.supp")) << "leak:libdbus-1.so\n";
}

ProgramUnderXvfb::~ProgramUnderXvfb()
{
    for (pid_t pid : started_) {
        // Only a child still running: a pid already reaped may belong to another process by now.
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The check skips the case where no server was started.
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

// The path follows dataHome_, so it changes with UseDataHome.
std::string ProgramUnderXvfb::DataDir() const { return dataHome_ + "/Velmora/Dorvane"; }

void ProgramUnderXvfb::WriteDataFile(const std::string& name, const std::string& text) const
{
    // The path is wrapped in single quotes for the shell, and -p also makes any missing parent
    // folders.
    std::system(("mkdir -p -m 0700 '" + DataDir() + "'").c_str());
    std::ofstream(DataDir() + "/" + name, std::ios::binary) << text;
}

void ProgramUnderXvfb::WriteLoginInfo(const std::string& user, const std::string& server) const
{
    std::system(("mkdir -p -m 0700 '" + DataDir() + "'").c_str());
    // This marker fills the fields that have no value, and every line ends in CR LF. The seven
    // lines hold the user first, the server third and "local" sixth, with the marker in the other
    // four.
    const std::string empty = "%%###---NO_INFO_HERE---###%%";
    std::ofstream(DataDir() + "/loginInfo.ini", std::ios::binary) << user << "\r\n"
                                                                  << empty << "\r\n"
                                                                  << server << "\r\n"
                                                                  << empty << "\r\n"
                                                                  << empty << "\r\nlocal\r\n"
                                                                  << empty << "\r\n";
}

void ProgramUnderXvfb::WriteSettings(const std::vector<std::pair<std::string, std::string>>& settings) const
{
    std::system(("mkdir -p -m 0700 '" + DataDir() + "'").c_str());
    // Appending keeps the lines of earlier calls, so PlaceMainWindow and other settings can be
    // written in any order before the start.
    std::ofstream out(DataDir() + "/config.ini", std::ios::app);
    for (const auto& [key, value] : settings)
        out << key << ": " << value << "\n";
}

void ProgramUnderXvfb::PlaceMainWindow(int width, int height) const
{
    // Left and top are 0, and right and bottom are the size, so 800 by 600 gives a window from
    // (0,0) to (800,600).
    WriteSettings({{"WinStateFlags", "0"},
                   {"WinStateShowCmd", "1"},
                   {"WinStateLeft", "0"},
                   {"WinStateTop", "0"},
                   {"WinStateRight", std::to_string(width)},
                   {"WinStateBottom", std::to_string(height)}});
}

pid_t ProgramUnderXvfb::spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd) const
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The child gets only these variables: the private display, data, runtime and home folders,
    // xcb as Qt's platform, and the sanitizer options. PATH is the test's own, or /usr/bin:/bin
    // when the test has none. HOME is the temporary root, so the documents folder lies under
    // HomeDir.
    std::vector<std::string> env = {
        "DISPLAY=:" + std::to_string(display_),
        "XDG_DATA_HOME=" + dataHome_,
        "XDG_RUNTIME_DIR=" + root_.File("run"),
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + root_.Path(),
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        "ASAN_OPTIONS=detect_leaks=1",
        "LSAN_OPTIONS=suppressions=" + root_.File("lsan.supp"),
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without outputFd, the child shares the test's standard output and error.
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        // A window that went between two calls is no news.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv(words).data(), argv(env).data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawnp returns its error instead of setting errno. Copying it into errno lets
        // StartProgram report it with strerror.
        errno = spawned;
        return -1;
    }
    return pid;
}

pid_t ProgramUnderXvfb::Start(const std::vector<std::string>& arguments)
{
    // The program's path comes from the DORVANE_PROGRAM macro.
    return StartProgram(DORVANE_PROGRAM, arguments);
}

pid_t ProgramUnderXvfb::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    const pid_t pid = spawn(program, arguments);
    // A pid of -1 handed on would signal every process there is: the test ends here instead.
    if (pid <= 0)
        throw std::runtime_error(program + " could not be started: " + std::strerror(errno));
    // Only successfully started pids are recorded, so the destructor never signals -1.
    started_.push_back(pid);
    return pid;
}

bool ProgramUnderXvfb::StartWindowManager()
{
    // Its notes on the desktop's menus are no news to the test.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn("openbox", {}, quiet);
    if (quiet >= 0)
        close(quiet);
    if (pid <= 0)
        return false;
    started_.push_back(pid);
    // The wait ends once openbox sets its check property on the root or ends early. The final
    // Running check turns an early end into false.
    return WaitFor([&] { return WindowManagerRuns(pid) || !Running(pid); }, std::chrono::seconds(60)) && Running(pid);
}

bool ProgramUnderXvfb::Running(pid_t pid)
{
    // Looked at, not reaped: WaitExit still collects the status.
    siginfo_t info{};
    // WNOWAIT leaves an ended child waitable, and si_pid stays 0 while the child has not ended. A
    // pid that is not a child of this process makes waitid fail, so Running reports false for it.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int ProgramUnderXvfb::WaitExit(pid_t pid, std::chrono::milliseconds patience)
{
    int status = 0;
    // The loop polls every 100 ms. When the child ends, waitpid reaps it.
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience, kPoll))
        return -1;
    // The result is the exit code, or 128 plus the signal number, so a child killed by SIGKILL (9)
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ProgramUnderXvfb::Log() const
{
    std::ifstream in(DataDir() + "/log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProgramUnderXvfb::WaitForLog(const std::string& text, std::chrono::milliseconds patience) const
{
    // Each poll rereads the whole log file.
    return WaitFor([&] { return Log().find(text) != std::string::npos; }, patience);
}

bool ProgramUnderXvfb::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    return WaitUntil(condition, patience, kPoll);
}

int ProgramUnderXvfb::Xdo(const std::vector<std::string>& arguments) const
{
    const pid_t pid = spawn("xdotool", arguments);
    // A failed spawn gives -1, the same result as a timeout.
    return pid < 0 ? -1 : WaitExit(pid, std::chrono::seconds(30));
}

std::string ProgramUnderXvfb::XdoOutput(const std::vector<std::string>& arguments) const
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = spawn("xdotool", arguments, output[1]);
    // Closing the parent's write end lets read return 0 once xdotool exits. When spawn failed, the
    // read sees end of file at once and the text stays empty.
    close(output[1]);
    std::string text;
    char chunk[256];
    // The loop reads until end of file and retries when a read is interrupted.
    for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    close(output[0]);
    // xdotool is reaped after its output ends, and its status is not used.
    if (pid > 0)
        WaitExit(pid, std::chrono::seconds(30));
    return text;
}

std::vector<std::string> ProgramUnderXvfb::WindowTitles(pid_t pid) const
{
    std::vector<std::string> titles;
    // xdotool search prints one window id per line, and each id then gets its own getwindowname
    // call.
    std::istringstream windows(XdoOutput({"search", "--onlyvisible", "--pid", std::to_string(pid)}));
    for (std::string window; std::getline(windows, window);) {
        std::string title = XdoOutput({"getwindowname", window});
        // Strips the newline that xdotool prints after the name.
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        titles.push_back(title);
    }
    return titles;
}

bool ProgramUnderXvfb::WaitForWindow(pid_t pid, std::chrono::milliseconds patience) const
{
    bool shown = false;
    WaitFor(
        [&] {
            // xdotool search exits with 0 only when it finds a matching window.
            shown = Xdo({"search", "--onlyvisible", "--pid", std::to_string(pid)}) == 0;
            // The wait stops early when the process ends, so a program that ended does not cost
            // the full patience.
            return shown || !Running(pid);
        },
        patience);
    return shown;
}

int ProgramUnderXvfb::ClickAt(int x, int y) const
{
    // Without a window manager every top-level window stands at the screen's corner.
    return Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

int ProgramUnderXvfb::DoubleClickAt(int x, int y) const
{
    // Two clicks of the left button, 80 ms apart.
    return Xdo(
        {"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "80", "1"});
}

int ProgramUnderXvfb::PressAt(int x, int y) const
{
    // The button stays down until Release.
    return Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"});
}

int ProgramUnderXvfb::MoveTo(int x, int y) const
{
    return Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

int ProgramUnderXvfb::Release() const { return Xdo({"mouseup", "1"}); }

void ProgramUnderXvfb::PressKey(const std::string& key) const { Xdo({"key", key}); }

void ProgramUnderXvfb::TypeLogin(const std::string& password) const
{
    PressKey("Tab");
    // There are 20 ms between the typed keys.
    Xdo({"type", "--delay", "20", password});
    Xdo({"key", "Return"});
}

bool ProgramUnderXvfb::Screenshot(const std::string& name) const
{
    // DORVANE_ARTEFACTS is joined to the command text by literal concatenation, so it must be a
    // string literal. The shot counts as saved only when the tool exits with 0.
    std::system("mkdir -p " DORVANE_ARTEFACTS);
    const pid_t pid = spawn(DORVANE_SCREENSHOT, {std::string(DORVANE_ARTEFACTS) + "/" + name + ".png"});
    return pid > 0 && WaitExit(pid, std::chrono::seconds(30)) == 0;
}
