/*
 * Implements the capture tests' helpers: a callback that collects reports under a mutex and wakes
 * a waiting test thread, a UDP sender bound to a chosen source address, and a reader that pulls
 * the format tag, RIFF size, data size and samples out of a recorded WAV file. WaitForDataBytes
 * ties capture and reader together: it repeatedly pauses the capture so the header is brought up
 * to date, then reads the file until the data size reaches the expected count.
 */
#include "tests/recording/CaptureTestSupport.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/FileBytes.h"

std::tm FixedMinute()
{
    // tm_year counts from 1900 and tm_mon from zero, as std::tm requires; seconds stay zero.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    return t;
}

void RecordingCallback::CaptureEnded(std::uint8_t result, const std::string& filePath)
{
    {
        std::lock_guard lock(mutex_);
        reports_.emplace_back(result, filePath);
    }
    // Notifying after the lock is released keeps the woken waiter from blocking straight away on
    // the mutex.
    changed_.notify_all();
}

bool RecordingCallback::WaitForReport()
{
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and a report that arrived before the wait began.
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !reports_.empty(); });
}

std::vector<std::pair<int, std::string>> RecordingCallback::Reports()
{
    std::lock_guard lock(mutex_);
    return reports_;
}

DatagramSender::DatagramSender(const char* fromAddress) : socket_(platform::OpenUdpSocket())
{
    // Port 0 lets the system pick the source port; only the address is chosen.
    platform::Bind(socket_, platform::MakeAddress(Ipv4(fromAddress), 0));
}

void DatagramSender::Send(const std::vector<std::uint8_t>& datagram, int port)
{
    platform::SendTo(socket_, datagram, platform::MakeAddress(Ipv4("127.0.0.2"), static_cast<std::uint16_t>(port)));
}

bool ReadWav(const std::string& path, WavContents& out)
{
    const auto bytes = ReadFileBytes(path);
    // A file shorter than its header is reported unreadable instead of being read past its end.
    if (bytes.size() < 46)
        return false;
    // This copies the bytes in host order, which matches the little-endian WAV fields only on a
    // little-endian host.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    out.formatTag = static_cast<std::uint16_t>(bytes[20] | (bytes[21] << 8));
    out.riffSize = u32(4);
    out.dataSize = u32(42);
    out.samples.assign(bytes.begin() + 46, bytes.end());
    return true;
}

bool WaitForDataBytes(AudioCapture& capture, const std::string& path, std::uint32_t expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        capture.Pause();
        WavContents wav;
        if (ReadWav(path, wav)) {
            if (wav.dataSize == expected)
                return true;
            // Once the count has passed the expected value the wait ends as a failure instead of
            // running out the deadline.
            if (wav.dataSize > expected)
                return false;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Each round repeats the Pause, so the header read next reflects packets received since
        // the last poll.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string OnlyFile(const std::string& folder)
{
    const auto names = ListFolder(folder);
    return names.size() == 1 ? folder + "/" + names[0] : std::string();
}
