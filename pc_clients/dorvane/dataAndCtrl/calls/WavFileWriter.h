#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <span>
#include <string>

// One recording's WAV file: created under the first free name of its minute, owner-only, then
// samples appended and the header kept up to date. Not locked: its owner serialises the calls.

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates folder/<name> for the first number from 1 to 999 whose name is free (never opening
    // an existing file), and writes the header with no samples. False when no name works.
    bool Create(const std::string& folder, const std::tm& localTime, std::uint8_t format);

    // Appends the bytes and counts those written. False when not all were written.
    bool WriteSamples(std::span<const std::uint8_t> samples);
    // Rewrites the header with the bytes counted so far and pushes everything to the file.
    bool WriteHeader();
    // The final header, then the file is closed. False when either failed (it is closed anyway).
    bool Finish();
    // Deletes the file (closing it first when still open).
    void Remove();

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    std::uint32_t DataBytes() const { return dataBytes_; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string path_;
    std::uint8_t format_ = 0;
    std::uint32_t dataBytes_ = 0;
};
