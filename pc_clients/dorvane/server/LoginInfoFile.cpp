/*
 * Turns the seven login fields into the file's bytes and back, screens each field read back, and
 * reads and replaces the file itself. The format step strips line ends and writes a marker for an
 * empty field, so that the split, which drops blank lines, still finds seven lines. The two file
 * functions hold their POSIX descriptors in FileDescriptor, so every early return closes them. A
 * write goes to a ".new" file that is synced and then renamed over the old one.
 */
#include "pc_clients/dorvane/server/LoginInfoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// Exactly the white-space bytes of the C locale, compared directly, so no byte above 0x7F ever
// counts as white space.
bool isFileSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Closes the descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now, reporting whether the close (and so the last write) succeeded.
    bool Close()
    {
        const int fd = fd_;
        // Marked closed before the call, so the destructor never closes this number again, even
        // when close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked: for 100 bytes, a return of 60 makes the next call start
// at offset 60 with 40 bytes left. A zero return counts as failure, so the loop cannot spin
// forever.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string formatLoginInfoFile(const LoginInfoLines& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        // A line end inside a field (a user or handset name) would split it and shift every
        // later field: it is left out.
        std::string field;
        for (const char c : line) {
            if (c != '\r' && c != '\n')
                field += c;
        }
        // A field holding only CR LF is empty after stripping and goes out as the marker; left
        // blank, it would be dropped by splitLoginInfoFile and shift every later field.
        bytes += field.empty() ? kLoginInfoEmptyField : field;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> splitLoginInfoFile(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool insideLine = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        // Text mode: CR LF is one line end.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            c = bytes[++i];
        // Blank lines and the leading blanks of a line are skipped here, so a field read back
        // never begins with white space.
        if (!insideLine) {
            if (isFileSpace(c))
                continue;
            insideLine = true;
            line.assign(1, c);
        } else if (c == '\n') {
            lines.push_back(line);
            insideLine = false;
        } else {
            line += c;
        }
    }
    if (insideLine)
        lines.push_back(line);
    return lines;
}

bool isLoginInfoText(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size()) {
        const auto lead = static_cast<unsigned char>(field[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The length of the sequence, and the smallest code it may carry (no overlong forms).
        const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > field.size())
            return false;
        // Keeps only the lead byte's payload bits. For C3 A9 the mask is 0x1F, so the code starts
        // at 0x03, and the loop turns it into 0xE9.
        std::uint32_t code = lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(field[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms (E0 80 80 yields 0, which is below 0x800), codes past 0x10FFFF,
        // UTF-16 surrogates, and the C1 controls 0x80 to 0x9F.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0))
            return false;
        i += length;
    }
    return true;
}

FileReadResult readWholeFile(const std::string& path, std::string& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return FileReadResult::kNotOpened;
    // The caller's bytes are cleared only once the file is open; after kReadError they hold
    // whatever was read so far.
    bytes.clear();
    char block[512];
    for (;;) {
        const ssize_t got = ::read(file.Get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileReadResult::kReadError;
        if (got == 0)
            return FileReadResult::kRead;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

bool replaceFilePrivately(const std::string& path, const std::string& bytes)
{
    const std::string tempPath = path + ".new";
    // O_TRUNC discards a ".new" file left by an earlier failed run; the mode 0600 applies only
    // when the file is created.
    FileDescriptor file(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.Get() < 0)
        return false;
    // An old file of the same name may have other permissions; ours never do.
    const bool written =
        ::fchmod(file.Get(), 0600) == 0 && writeAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close();
    if (!written || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        // The rename has not happened, so the old file is as it was; only the partial copy is
        // removed.
        std::remove(tempPath.c_str());
        return false;
    }
    return true;
}
