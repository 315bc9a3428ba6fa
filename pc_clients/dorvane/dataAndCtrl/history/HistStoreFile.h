#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// File steps of the call-history store. Files are binary (no line-end translation) and created
// owner-only. Not locked: the store serialises the calls.

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the store for reading and appending, creating it when missing. Null on failure.
UniqueFile OpenStoreFile(const std::string& path);

// The complete lines of the file from its start, without their line feeds: text after the last
// line feed is left out, and given in partialLastLine when asked for (empty when there is none).
// False on a read error.
bool ReadCompleteLines(std::FILE* file, std::vector<std::string>& lines, std::string* partialLastLine = nullptr);

// The newest `limit` complete lines of the file, oldest first, read from its end so that a huge
// file costs no more than its tail; partialLastLine as for ReadCompleteLines. earlierLines tells
// whether the file holds more complete lines than those. False on a read error.
bool ReadLastCompleteLines(std::FILE* file, std::size_t limit, std::vector<std::string>& lines,
                           std::string* partialLastLine, bool& earlierLines);

// True when the file is not empty and does not end with a line feed.
bool EndsWithPartialLine(std::FILE* file);

// Appends the text at the end of the file, straight to the system (nothing stays buffered), and
// all of it or nothing: when the disk takes only part, the file is cut back to its old length so
// no half line stays behind. 0 on success, otherwise the errno of the failure.
int AppendWhole(std::FILE* file, const std::string& text);

// Writes the lines, each with a line feed, to a new file at path (an old one is emptied), and
// pushes them to the disk before closing. Each failure says which step failed.
enum class WriteLinesResult { kOk, kOpenFailed, kWriteFailed, kCloseFailed };
WriteLinesResult WriteLinesSynced(const std::string& path, const std::vector<std::string>& lines);

// Pushes a folder's entries (a rename in it) to the disk; best effort.
void SyncFolder(const std::string& folder);

// Renames the written temporary file over the file at path, in one step, and pushes the folder
// to the disk: there is no moment without a whole file. 0, or the rename's errno after the
// temporary file was removed.
int RenameOverSynced(const std::string& temp, const std::string& path, const std::string& folder);
