#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc_clients/common/utilities/LogWriter.h"

// Appends log lines to <folder>/<base>.txt, storing each line feed as CR LF. Before a write that
// finds the file at the size limit or above, the file rotates: <base>_1.txt ... <base>_<n>.txt
// keep the older lines. Used under the logger's lock only.
class FileLogWriter : public LogWriter {
public:
    // Creates the folder when missing. Throws AppError "Unable to create file log writer
    // directory" or "Unable to open log file".
    FileLogWriter(const std::string& folder, const std::string& baseName, std::int32_t maxSizeKb,
                  std::uint32_t backups);
    ~FileLogWriter() override;
    FileLogWriter(const FileLogWriter&) = delete;
    FileLogWriter& operator=(const FileLogWriter&) = delete;

    // A line that finds no open file (it could not be opened again after a rotation) is dropped;
    // the next write tries to open it again.
    void Write(const std::string& line) override;

    // Index 0 is the current file, index n its n-th backup.
    std::string FileName(std::uint32_t index) const;

private:
    bool Open();
    void Rotate();

    std::string folder_;
    std::string baseName_;
    std::int32_t maxSizeKb_;
    std::uint32_t backups_;
    std::string currentPath_;
    std::FILE* file_ = nullptr;
};
