#pragma once
// The real program on a private X server: Xvfb on a display it picks itself, child processes
// with that display and a data folder of their own, xdotool to type and press, screenshots of the
// whole screen as test artefacts. Test thread only.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScopedTempFolder.h"

class ProgramUnderXvfb {
public:
    ProgramUnderXvfb();
    ~ProgramUnderXvfb();
    ProgramUnderXvfb(const ProgramUnderXvfb&) = delete;
    ProgramUnderXvfb& operator=(const ProgramUnderXvfb&) = delete;

    // False when this machine has no Xvfb to start.
    bool Installed() const { return xvfb_ > 0; }
    // True once the X server takes connections.
    bool Ready() const { return display_ >= 0; }
    // The program's application-data folder (Velmora/Dorvane under the private XDG_DATA_HOME).
    std::string DataDir() const;
    // The programs started from now on keep their data under this folder instead (a small disk
    // of the test's own, say).
    void UseDataHome(const std::string& folder) { dataHome_ = folder; }
    void WriteLoginInfo(const std::string& user, const std::string& server) const;
    // Writes a file of the program's data folder (made when missing), before it starts.
    void WriteDataFile(const std::string& name, const std::string& text) const;
    // The program's home folder (its documents folder, and so its recordings, lie under it).
    std::string HomeDir() const { return root_.Path(); }
    // Adds the "key: value" lines to the program's settings (config.ini), before it starts.
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& settings) const;
    // Stores the main window's placement at the screen's corner at this size, so that the points a
    // test clicks stay put.
    void PlaceMainWindow(int width, int height) const;

    // Starts openbox on the display, as a user's desktop has a window manager; true once it runs.
    // It ends with the display.
    bool StartWindowManager();

    // Starts dorvane with the arguments; its pid. Throws when it cannot be started.
    pid_t Start(const std::vector<std::string>& arguments = {});
    // Starts the program at the path instead (an installed copy, say); its pid.
    pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments = {});
    // True while the started process has not ended.
    static bool Running(pid_t pid);
    // Waits for the process's end: its exit status, or -1 when it did not end in time.
    static int WaitExit(pid_t pid, std::chrono::milliseconds patience);
    // True once the log holds the text (polled until the patience runs out).
    bool WaitForLog(const std::string& text, std::chrono::milliseconds patience) const;
    // True once the condition holds (polled until the patience runs out).
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience);
    std::string Log() const;
    // True once a visible window of the process exists; false at once when the process ends.
    bool WaitForWindow(pid_t pid, std::chrono::milliseconds patience) const;
    // xdotool with the arguments, on this display; its exit status.
    int Xdo(const std::vector<std::string>& arguments) const;
    // The titles of the process's visible windows, as the window manager reads them (xdotool
    // reads _NET_WM_NAME, WM_NAME when that is missing).
    std::vector<std::string> WindowTitles(pid_t pid) const;
    // A left click at the point of the screen; its xdotool's exit status.
    int ClickAt(int x, int y) const;
    // A left double click at the point; its xdotool's exit status.
    int DoubleClickAt(int x, int y) const;
    // The pieces of a drag: the left button pressed at the point, the pointer moved with it held,
    // the button released where the pointer is; each gives its xdotool's exit status.
    int PressAt(int x, int y) const;
    int MoveTo(int x, int y) const;
    int Release() const;
    // Presses the key in the window that has the focus (the newest, without a window manager).
    void PressKey(const std::string& key) const;
    // Types the password into the login dialog (the focused window) and presses Return.
    void TypeLogin(const std::string& password) const;
    // The screen into <build>/artefacts/<name>.png; false when it could not be saved.
    bool Screenshot(const std::string& name) const;

private:
    // outputFd, when given, becomes the child's standard output; its error output is then dropped.
    // The child's pid, or -1 with errno set.
    pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd = -1) const;
    // What xdotool with the arguments printed, on this display.
    std::string XdoOutput(const std::vector<std::string>& arguments) const;

    ScopedTempFolder root_;
    std::string dataHome_ = root_.File("data");
    pid_t xvfb_ = -1;
    int display_ = -1;
    std::vector<pid_t> started_;
};
