#pragma once
#include <arpa/inet.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "platform/Socket.h"

// Helpers of the capture tests. Test thread unless said.

inline std::uint32_t Ipv4(const char* text) { return inet_addr(text); }

// A fixed minute for the file names, so tests can fill it up.
std::tm FixedMinute();

// Records the capture's reports; CaptureEnded may come on the capture thread.
class RecordingCallback : public AudioCaptureCallback {
public:
    void CaptureEnded(std::uint8_t result, const std::string& filePath) override;
    // Waits up to 10 s for the first report; false when none came.
    bool WaitForReport();
    std::vector<std::pair<int, std::string>> Reports();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, std::string>> reports_;
};

// Sends datagrams from a chosen loopback address to a capture's port.
class DatagramSender {
public:
    explicit DatagramSender(const char* fromAddress);
    void Send(const std::vector<std::uint8_t>& datagram, int port);

private:
    platform::Socket socket_;
};

// The parts of a recorded WAV file the tests look at.
struct WavContents {
    std::uint16_t formatTag = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::vector<std::uint8_t> samples;  // everything after the 46-byte header
};
bool ReadWav(const std::string& path, WavContents& out);

// Has the capture bring its header up to date until it counts the expected sample bytes (up to
// 10 s). False when it does not get there, or goes past it.
bool WaitForDataBytes(AudioCapture& capture, const std::string& path, std::uint32_t expected);

// The only file of the folder (empty when there is none or more than one).
std::string OnlyFile(const std::string& folder);
