/*
 * Writes one recording's WAV file through a raw descriptor. Create picks a free name and writes an
 * empty header, and WriteSamples appends samples and counts the bytes. WriteHeader rewrites the
 * header in place from that count, and Finish writes the last header and closes the file. Remove
 * deletes a file that failed. The descriptor, path, format and byte count are the state these
 * calls share.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/WavFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/WavHeader.h"

// Only closes the file; the header keeps whatever was last written.
WavFileWriter::~WavFileWriter() { Close(); }

bool WavFileWriter::Close()
{
    if (fd_ < 0)
        return true;
    const bool closed = close(fd_) == 0;
    // Cleared even when close fails, so the descriptor is never closed twice.
    fd_ = -1;
    return closed;
}

bool WavFileWriter::Create(const std::string& folder, const std::tm& localTime, std::uint8_t format)
{
    Close();
    format_ = format;
    // Reset before the header is first written, so a new file claims no samples.
    dataBytes_ = 0;
    for (int number = 1; number <= kMaxRecordingsPerMinute; ++number) {
        const std::string path = folder + "/" + RecordingFileName(localTime, number);
        // Create-new: a name that exists is never opened, so no recording is overwritten. The
        // recordings are private to the user.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;  // folder missing, no rights: every other name fails the same way
        }
        fd_ = fd;
        path_ = path;
        // The samples follow the header; header rewrites leave this position alone.
        if (WriteHeader() && lseek(fd_, 0, SEEK_END) == static_cast<off_t>(kWavHeaderBytes))
            return true;
        Remove();
        return false;
    }
    return false;
}

bool WavFileWriter::WriteSamples(std::span<const std::uint8_t> samples)
{
    if (fd_ < 0)
        return false;
    std::size_t written = 0;
    while (written < samples.size()) {
        const ssize_t n = write(fd_, samples.data() + written, samples.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Only the bytes the file took are counted: a disk that fills after 300 of 500 bytes counts
    // 300.
    dataBytes_ += static_cast<std::uint32_t>(written);
    return written == samples.size();
}

bool WavFileWriter::WriteHeader()
{
    if (fd_ < 0)
        return false;
    const WavHeader header = BuildWavHeader(format_, dataBytes_);
    return pwrite(fd_, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
}

bool WavFileWriter::Finish()
{
    if (fd_ < 0)
        return false;
    const bool headerWritten = WriteHeader();
    return Close() && headerWritten;
}

void WavFileWriter::Remove()
{
    Close();
    if (!path_.empty())
        unlink(path_.c_str());
    path_.clear();
}
