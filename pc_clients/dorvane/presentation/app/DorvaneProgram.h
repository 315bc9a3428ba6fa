#pragma once
// The program entry: builds the process-wide foundation and the services in their order, refuses
// a second instance of the same user (and brings the running one to the front), runs the login
// and then the main window's message loop, and takes it all down again in the reverse order.
//
// The services it takes are held for the whole run, one handle each, so that they live from
// start-up to shut-down whatever the login or the windows do with handles of their own.
//
// GUI thread; a QApplication must exist.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Socket.h"

// What the entry asks of its surroundings; tests bring their own.
struct ProgramHooks {
    // Shows what ended start-up; the text is empty for anything but the start-up messages.
    std::function<void(const std::string& text)> exceptionBox;
    // The sockets layer's granted version (0: it failed to start).
    std::uint16_t socketsVersion = platform::kSocketsVersion;
    // The folder of the display texts; empty: the program's own folder.
    std::string textsFolder;
};

// The framework's exception box: a modal message box with the application's title.
void ShowExceptionBox(const std::string& text);

// The entry. commandLine: the arguments as one text (null: absent). 1 when start-up failed (after
// the exception box, or after the main window's start failed and showed why), else 0.
int WinMain(const char* commandLine, const ProgramHooks& hooks);
// The same with the framework's exception box and the system's sockets and folder.
int WinMain(const char* commandLine);
