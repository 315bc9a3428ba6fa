#pragma once
// winHStore.dat in the application-data folder: the 4-byte handle (little-endian) of the last main
// window created, which a second instance reads to find the running one. Failures are logged
// under "Main" only. GUI thread.
#include <string>

#include "platform/WindowMessages.h"

inline constexpr const char* kWinHandleStoreFile = "winHStore.dat";

std::string winHandleStorePath();
void storeWinHandle(platform::WindowHandle handle);
// The stored handle, or 0 when the file cannot be opened or holds fewer than 4 bytes.
platform::WindowHandle getStoredWinHandle();
