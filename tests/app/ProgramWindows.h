#pragma once
// The program's top-level windows on the tests' X server, with or without a window manager: found by
// the process and the title they show, among the windows a window manager would manage; which one
// has the keyboard; where a drag's picture stands; and asked to close as a window manager asks when the user clicks a
// window's close box (WM_DELETE_WINDOW in a WM_PROTOCOLS message). Each call connects to the display the process runs
// on. Test thread only.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The ids of the process's shown top-level windows with that title, in stacking order (the top
// one last); none when the display cannot be reached.
std::vector<std::uint32_t> ShownWindows(pid_t pid, const std::string& title);

// A window's top left corner on the screen.
struct ScreenPlace {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPlace&) const = default;
};

// The places of the process's shown windows that bypass the window manager: while a drag runs,
// the picture that follows the pointer.
std::vector<ScreenPlace> DragPictures(pid_t pid);

// The window that has the keyboard focus on the display the process runs on; 0 when none has or
// the display cannot be reached.
std::uint32_t FocusedWindow(pid_t pid);

// Sends the close box's request to the process's shown top-level window of that title; false when
// there is no such window.
bool AskWindowToClose(pid_t pid, const std::string& title);

// The window's top left corner on the screen, also inside a window manager's frame.
ScreenPlace WindowOnScreen(pid_t pid, std::uint32_t window);

// True once a window manager runs on the display the process runs on.
bool WindowManagerRuns(pid_t pid);

// Waits until the window manager and the program (that of the window) have handled whatever the
// display sent them before, and whatever they asked of each other in turn: a click, the activation
// it asks for, the program's answer to that. False when either did not answer in time. Needs a
// window manager.
bool SettleWindows(pid_t pid, std::uint32_t window, std::chrono::milliseconds patience);
