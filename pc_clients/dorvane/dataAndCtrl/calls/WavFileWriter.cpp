/*
 * Writes one WAV recording. Create picks the first free numbered name for the minute and writes a
 * header for zero samples. WriteSamples appends and counts bytes, and WriteHeader rewrites the
 * header at the file start with the count so far. Finish writes the last header and closes the
 * file, and Remove closes and deletes a file that must not stay.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/WavFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pc_clients/dorvane/dataAndCtrl/calls/RecordingFileName.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/WavHeader.h"

WavFileWriter::~WavFileWriter() = default;

bool WavFileWriter::Create(const std::string& folder, const std::tm& localTime, std::uint8_t format) {
    // A file still open from an earlier call is closed here, not removed, and the byte count
    // restarts at zero.
    file_.reset();
    format_ = format;
    dataBytes_ = 0;
    for (int number = 1; number <= kMaxRecordingsPerMinute; ++number) {
        const std::string path = folder + "/" + RecordingFileName(localTime, number);
        // Create-new: a name that exists is never opened, so no recording is overwritten. The
        // recordings are private to the user.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;  // folder missing, no rights: every other name fails the same way
        }
        file_.reset(fdopen(fd, "wb"));
        if (!file_) {
            // fdopen failed, so the descriptor is still ours to close and the empty file just made
            // is deleted.
            close(fd);
            unlink(path.c_str());
            return false;
        }
        path_ = path;
        if (WriteHeader()) return true;
        Remove();
        return false;
    }
    return false;
}

bool WavFileWriter::WriteSamples(std::span<const std::uint8_t> samples) {
    if (!file_) return false;
    const std::size_t written = std::fwrite(samples.data(), 1, samples.size(), file_.get());
    // Counts what fwrite took even on a short write, so the header matches the bytes really in the
    // file.
    dataBytes_ += static_cast<std::uint32_t>(written);
    return written == samples.size();
}

bool WavFileWriter::WriteHeader() {
    if (!file_) return false;
    const WavHeader header = BuildWavHeader(format_, dataBytes_);
    std::FILE* f = file_.get();
    // Seeking back to the end lets later appends follow the samples instead of overwriting them.
    return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
           std::fseek(f, 0, SEEK_END) == 0 && std::fflush(f) == 0;
}

bool WavFileWriter::Finish() {
    if (!file_) return false;
    const bool headerWritten = WriteHeader();
    const bool closed = std::fclose(file_.release()) == 0;
    return headerWritten && closed;
}

void WavFileWriter::Remove() {
    file_.reset();
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}
