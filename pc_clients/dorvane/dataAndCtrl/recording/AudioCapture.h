#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCaptureCallback.h"

class CaptureSession;
class WindowsThread;

// How long a capture waits; tests shorten them.
struct AudioCaptureTiming {
    int startWaitMs = 10000;      // for the thread to report that socket and file are ready
    int joinTimeoutMs = 11000;    // for the thread to finish the file at the end
    int waitErrorPauseMs = 5000;  // before waiting again after a failed wait
};

// The local time that names the file; the system clock unless a test sets one.
using LocalTimeSource = std::function<std::tm()>;

// Records one call: receives the phone's RTP audio (PCMU) on a UDP port of its own and writes it,
// through the volume and format table, into a mono 8-bit 8000 Hz WAV file in the folder. Runs the
// thread "AudioCaptureListener", which owns the socket and does all reception and writing.
//
// Audio is accepted from any sender (the phone may send from another of its addresses); the
// recording locks on to the first stream (sender and SSRC) after the start or the last resume and
// drops others. A recording that never got audio leaves no file and reports result 3.
//
// GUI thread: construction, GetRcvAddress, Pause, Resume, destruction.
class AudioCapture {
public:
    // format 1 PCM, 2 µ-law. Returns with the socket
    // bound and the file created, or throws AppError "Unable to start capture thread" (the thread
    // has then reported result 2 or 3, unless it did not answer in time).
    AudioCapture(const std::string& folder, std::uint8_t format, std::int32_t volumePercent,
                 AudioCaptureCallback* callback, const AudioCaptureTiming& timing = {}, LocalTimeSource localTime = {});
    // Stops the thread, which finishes the file (or deletes it when no audio came).
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // What the phone is to send to: address 0 (any local address) and the bound port.
    void GetRcvAddress(std::uint32_t& address, int& port) const;
    // The recording's file.
    std::string FilePath() const;
    // Brings the header up to date, so the file is complete up to here. Reception goes on.
    void Pause();
    // Clears a write failure and has the thread write the pause mark once audio has been written.
    void Resume();

private:
    void Shutdown();

    std::shared_ptr<CaptureSession> session_;
    std::unique_ptr<WindowsThread> thread_;
    int joinTimeoutMs_;
};
