#pragma once
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

// One recording's WAV file: created under the first free name of its minute, owner-only, then
// samples appended and the header kept up to date. Writes go straight to the system, unbuffered,
// so the header counts exactly the bytes the file took, whatever ended the recording (a full disk
// included). Not locked: its owner serialises the calls.

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates folder/<name> for the first number from 1 to 999 whose name is free (never opening
    // an existing file), and writes the header with no samples. False when no name works.
    bool Create(const std::string& folder, const std::tm& localTime, std::uint8_t format);

    // Appends the bytes and counts those the file took. False when not all were written.
    bool WriteSamples(std::span<const std::uint8_t> samples);
    // Rewrites the header with the bytes counted so far.
    bool WriteHeader();
    // The final header, then the file is closed. False when either failed (it is closed anyway).
    bool Finish();
    // Deletes the file (closing it first when still open).
    void Remove();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    std::uint32_t DataBytes() const { return dataBytes_; }

private:
    // Closes the file; false when the system reports a failure.
    bool Close();

    int fd_ = -1;
    std::string path_;
    std::uint8_t format_ = 0;
    std::uint32_t dataBytes_ = 0;
};
