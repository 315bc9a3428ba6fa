/*
 * Appends lines to a log file, which is opened in the constructor and again after each rotation.
 * Write checks the current file's size on disk before each line. At the limit it closes the file,
 * shifts the backups up one index and lets Open create a fresh current file.
 */
#include "pc_clients/common/utilities/FileLogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"

FileLogWriter::FileLogWriter(const std::string& folder, const std::string& baseName, std::int32_t maxSizeKb,
                             std::uint32_t backups)
    : folder_(folder), baseName_(baseName), maxSizeKb_(maxSizeKb), backups_(backups)
{
    if (!makeDirPath(folder_))
        THROW_APP_ERROR("Unable to create file log writer directory");
    currentPath_ = FileName(0);
    if (!Open())
        THROW_APP_ERROR("Unable to open log file");
}

FileLogWriter::~FileLogWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

std::string FileLogWriter::FileName(std::uint32_t index) const
{
    std::string name = folder_ + "/" + baseName_;
    if (index > 0)
        name += "_" + std::to_string(index);
    return name + ".txt";
}

bool FileLogWriter::Open()
{
    // The log is the user's own: created readable by the user only.
    const int fd = open(currentPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The descriptor is closed when no stream can wrap it, so a failed open keeps nothing open.
    file_ = fdopen(fd, "a");
    if (file_ == nullptr)
        close(fd);
    return file_ != nullptr;
}

void FileLogWriter::Write(const std::string& line)
{
    const std::int32_t size = fileSize(currentPath_);
    // Sizes count in whole KiB. With a limit of 2048, a file of 2097151 bytes (2047 KiB) takes one
    // more line, while one of 2097152 bytes rotates. An unknown size (-1) never rotates.
    if (size >= 0 && (size >> 10) >= maxSizeKb_) {
        if (file_ != nullptr)
            std::fclose(file_);
        file_ = nullptr;
        Rotate();
    }
    if (file_ == nullptr && !Open())
        return;

    std::string text;
    text.reserve(line.size() + 16);
    for (char c : line) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

void FileLogWriter::Rotate()
{
    // Backups beyond the last kept one go first, up to the first gap.
    for (std::uint32_t k = backups_; fileExists(FileName(k)); ++k) {
        std::remove(FileName(k).c_str());
    }
    // Renames run from the highest index down, so with two backups _1 becomes _2 before the
    // current file becomes _1, and nothing is overwritten.
    for (std::uint32_t n = backups_; n-- > 0;) {
        std::rename(FileName(n).c_str(), FileName(n + 1).c_str());
    }
}
