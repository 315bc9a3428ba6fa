#pragma once
// Start-up's check of the application-data folder: everything the program keeps (its log, the
// call history, the settings) lives there, so a folder it cannot write ends start-up with a
// message that says which folder and why, before anything is built on it. GUI thread.
#include <string>

// Makes the folder when missing and proves it writable by creating and removing a file in it.
// Throws StartupError naming the folder and the system's reason when either fails.
void RequireUsableDataFolder(const std::string& folder);
