#pragma once
// winHStore.dat in the application-data folder: the 4-byte handle (little-endian) of the main
// window of the instance that holds the single-instance lock, followed by the token of that run's
// instance channel, which a second instance reads to find the running one. Failures are logged
// under "Main" only. GUI thread.
#include <string>

#include "platform/WindowMessages.h"

inline constexpr const char* kWinHandleStoreFile = "winHStore.dat";

// The running instance as the file names it.
struct StoredWindow {
    platform::WindowHandle handle = 0;
    std::string token;
};

std::string winHandleStorePath();
void storeWinHandle(platform::WindowHandle handle, const std::string& token);
// The stored handle and token; handle 0 when the file cannot be opened or holds fewer than 4
// bytes. A file of the 4 bytes alone gives an empty token.
StoredWindow getStoredWindow();
