/*
 * Backs a line-based store file with POSIX descriptors wrapped in stdio streams, each opened
 * close-on-exec and created with mode 0600. OpenStoreFile gives the stream that the readers,
 * EndsWithPartialLine and AppendWhole work on. The readers split bytes at line feeds and hold back
 * any text after the last feed. AppendWhole writes through the descriptor and cuts the file back
 * when only part of the text got in. A whole replacement is WriteLinesSynced on a temporary path,
 * then RenameOverSynced onto the real path.
 */
#include "pc_clients/dorvane/dataAndCtrl/history/HistStoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <utility>

namespace {

// Read and write for the owner only: open applies it when O_CREAT creates the file, and fchmod
// applies it to an existing file.
constexpr mode_t kOwnerOnly = 0600;

UniqueFile OpenWithMode(const std::string& path, int flags, const char* mode)
{
    // O_CLOEXEC keeps the descriptor out of any program started by exec; the mode argument only
    // counts when the file is created.
    const int fd = open(path.c_str(), flags | O_CLOEXEC, kOwnerOnly);
    if (fd < 0)
        return nullptr;
    UniqueFile file(fdopen(fd, mode));
    // When fdopen fails no stream owns the descriptor, so it is closed here; after success,
    // closing the stream closes it.
    if (!file)
        close(fd);
    return file;
}

}  // namespace

// With "a+b" reads follow any seek, but every write lands at the end whatever the position.
UniqueFile OpenStoreFile(const std::string& path) { return OpenWithMode(path, O_RDWR | O_APPEND | O_CREAT, "a+b"); }

bool ReadCompleteLines(std::FILE* file, std::vector<std::string>& lines, std::string* partialLastLine)
{
    lines.clear();
    // The stream may stand at the end after an append, so reading starts with a seek back to byte
    // 0.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    std::string current;
    char buffer[4096];
    std::size_t n;
    // Example: the bytes "a\nb\nc" give lines {"a","b"} and the partial line "c"; "a\n" gives
    // {"a"} and an empty partial line.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(buffer[i]);
            }
        }
    }
    if (partialLastLine)
        *partialLastLine = std::move(current);
    // End of file is not a failure, only the error flag is; lines read before an error stay in
    // lines.
    return std::ferror(file) == 0;
}

bool ReadLastCompleteLines(std::FILE* file, std::size_t limit, std::vector<std::string>& lines,
                           std::string* partialLastLine, bool& earlierLines)
{
    constexpr long kBlock = 64 * 1024;
    lines.clear();
    earlierLines = false;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    long start = std::ftell(file);
    if (start < 0)
        return false;
    // Blocks from the end until the text holds one line feed more than the lines wanted: the one
    // that ends the line before the oldest wanted line.
    std::string tail;
    std::size_t feeds = 0;
    // The loop stops once feeds exceeds limit or the file start is reached. Example: limit 2 and
    // the 6-byte file "a\nb\nc\n" fit one block with 3 feeds; start is 0, the lines are a, b, c,
    // and the trim below keeps {b,c} with earlierLines true.
    while (start > 0 && feeds <= limit) {
        // The block at the file start may be shorter than kBlock.
        const long size = std::min(start, kBlock);
        start -= size;
        std::string block(static_cast<std::size_t>(size), '\0');
        // A short read counts as a failure, just like a seek error.
        if (std::fseek(file, start, SEEK_SET) != 0 || std::fread(block.data(), 1, block.size(), file) != block.size())
            return false;
        feeds += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
        tail.insert(0, block);
    }
    const std::size_t lastFeed = tail.rfind('\n');
    if (partialLastLine)
        *partialLastLine = tail.substr(lastFeed == std::string::npos ? 0 : lastFeed + 1);
    // Since feeds > limit implies at least one feed, no feed can only mean that start reached 0:
    // the file is empty or one partial line, and earlierLines stays false.
    if (lastFeed == std::string::npos)
        return true;
    std::size_t from = 0;
    // Text before the first line feed read belongs to a line that began before the tail.
    if (start > 0)
        from = tail.find('\n') + 1;
    // Each turn takes one line ending at a feed; the turn for the line that lastFeed ends is the
    // last.
    while (from <= lastFeed) {
        const std::size_t end = tail.find('\n', from);
        lines.push_back(tail.substr(from, end - from));
        from = end + 1;
    }
    // When start > 0 the skipped first fragment ends a complete line that is not returned.
    earlierLines = start > 0;
    if (lines.size() > limit) {
        // With limit 0 every line is erased.
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(limit));
        earlierLines = true;
    }
    return true;
}

bool EndsWithPartialLine(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    // An empty file, or an ftell error, gives false.
    if (std::ftell(file) <= 0)
        return false;
    if (std::fseek(file, -1, SEEK_END) != 0)
        return false;
    return std::fgetc(file) != '\n';
}

int AppendWhole(std::FILE* file, const std::string& text)
{
    // The stream only ever reads, so writing through its descriptor leaves no buffered text that a
    // later flush could still put into the file after a failure.
    const int fd = fileno(file);
    // The length before writing is the length to cut back to.
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return errno;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        // An interrupted write is retried without counting anything as written.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO is reported instead.
            const int error = n < 0 ? errno : EIO;
            // Cutting back is only needed when bytes went in; if it fails, its errno replaces the
            // write's.
            if (written > 0 && ftruncate(fd, info.st_size) != 0)
                return errno;
            return error;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

WriteLinesResult WriteLinesSynced(const std::string& path, const std::vector<std::string>& lines)
{
    // O_TRUNC empties a file already at path.
    UniqueFile file = OpenWithMode(path, O_WRONLY | O_CREAT | O_TRUNC, "wb");
    if (!file)
        return WriteLinesResult::kOpenFailed;
    // An old file keeps its mode through O_TRUNC; this one replaces the store.
    fchmod(fileno(file.get()), kOwnerOnly);
    for (const auto& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fputc('\n', file.get()) == EOF) {
            // The stream is closed before the unlink, and the result of that close is not checked.
            file.reset();
            unlink(path.c_str());
            return WriteLinesResult::kWriteFailed;
        }
    }
    // fflush moves the stdio buffer into the kernel, and fsync moves the kernel's copy to the
    // disk; both must succeed.
    const bool synced = std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    // release hands the stream to fclose, so UniqueFile does not close it a second time.
    const bool closed = std::fclose(file.release()) == 0;
    if (!synced || !closed) {
        // An unsynced or badly closed file is removed, so nothing half-written stays at path.
        unlink(path.c_str());
        return WriteLinesResult::kCloseFailed;
    }
    return WriteLinesResult::kOk;
}

void SyncFolder(const std::string& folder)
{
    // O_DIRECTORY makes the open fail for anything but a folder, and every failure is dropped
    // silently.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

int RenameOverSynced(const std::string& temp, const std::string& path, const std::string& folder)
{
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // errno is saved before unlink, which could overwrite it.
        const int error = errno;
        unlink(temp.c_str());
        return error;
    }
    // The folder is synced so that the renamed entry itself reaches the disk.
    SyncFolder(folder);
    return 0;
}
