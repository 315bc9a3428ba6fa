#pragma once
#include <cstdint>
#include <string>

// Path and file helpers. Paths use "/" between folders. Any thread.

// Creates every missing folder along the path (mode 0700: everything the program creates is
// private to the user). True when all of them exist afterwards; an existing file in place of the
// last folder counts as present. The empty path fails.
bool makeDirPath(const std::string& path);

// The part of the path before its last "/"; empty when it has none.
void dirOfPath(const std::string& path, std::string& folder);

// The file's size in bytes; -1 when it cannot be told (or does not fit the 32-bit result).
std::int32_t fileSize(const std::string& path);

// True when the path names anything in the file system, a folder included.
bool fileExists(const std::string& path);
