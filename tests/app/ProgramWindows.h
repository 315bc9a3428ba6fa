#pragma once
// The program's top-level windows on the tests' X server, which has no window manager: found by
// the process and the title they show, among the windows a window manager would manage; which one
// has the keyboard; where a drag's picture stands; and asked to close as a window manager asks when the user clicks a
// window's close box (WM_DELETE_WINDOW in a WM_PROTOCOLS message). Each call connects to the display the process runs
// on. Test thread only.
#include <sys/types.h>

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
