#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/WavFileWriter.h"
#include "platform/Event.h"
#include "platform/Socket.h"

// The state and thread body behind one AudioCapture.
//
// Threads: Process runs on "AudioCaptureListener" and alone touches the socket, the stream
// lock (source and SSRC) and the has-audio flag. The file, its byte count and the write-failure flag are
// guarded by the file lock, which Pause and Resume take on the GUI thread, so a header rewrite
// never interleaves with sample writes. The report lock (always taken after the file lock)
// guards the callback and lets only the first result through.
//
// Lifetime: the session holds itself until Process starts, and Process holds it until it
// returns, so a thread that outlives its owner's join never runs on freed state.
class CaptureSession : public ThreadExecuter, public std::enable_shared_from_this<CaptureSession> {
public:
    struct Settings {
        std::string folder;
        std::uint8_t format = 0;
        std::int32_t volumePercent = 0;
        AudioCaptureTiming timing;
        LocalTimeSource localTime;
    };

    CaptureSession(Settings settings, AudioCaptureCallback* callback);
    ~CaptureSession() override;

    // Before the thread starts: keeps the session alive until Process takes it over.
    void HoldUntilProcessStarts() { self_ = shared_from_this(); }
    // When the thread could not be started.
    void ReleaseHold() { self_.reset(); }

    // The thread body.
    void Process() override;

    // Owner side (GUI thread).
    platform::Event& Running() { return running_; }
    platform::Event& Ended() { return ended_; }
    void RequestStop() { stop_.Set(); }
    void DetachCallback();
    int Port() const { return port_.load(); }
    std::string FilePath();
    void Pause();
    void Resume();

private:
    bool Start();
    bool InitRcvSock();
    void Receive();
    void ServiceSocket();
    void ProcessDatagram(std::span<const std::uint8_t> datagram, const sockaddr_in& sender);
    bool IsRecordedStream(const sockaddr_in& sender, std::uint32_t ssrc);
    void WriteAudio(std::span<const std::uint8_t> received);
    void WritePauseMark();
    void Finish();
    void ReportEnd(std::uint8_t result);

    const Settings settings_;
    SampleTable table_;
    AppLogger log_;

    platform::Event stop_{true, false};
    platform::Event resume_{true, false};
    platform::Event running_{true, false};
    platform::Event ended_{true, false};
    std::shared_ptr<CaptureSession> self_;

    // Capture thread only.
    platform::Socket socket_;
    std::atomic<int> port_{-1};
    // The stream the recording locked on to: the sender (address and port) and SSRC of its first
    // packet after the start or the last resume.
    struct Stream {
        std::uint32_t address;
        std::uint16_t port;
        std::uint32_t ssrc;
    };
    std::optional<Stream> stream_;
    bool hasAudio_ = false;
    bool loggedForeignStream_ = false;
    bool loggedTruncated_ = false;

    std::mutex fileLock_;
    WavFileWriter writer_;
    bool writeError_ = false;

    // Held across the callback, so that DetachCallback never returns while a report runs.
    std::mutex reportLock_;
    AudioCaptureCallback* callback_;
    bool reported_ = false;

    // The file's path has a lock of its own, never held while calling out: the callback's owner
    // asks for it under its own lock, which the callback takes too.
    std::mutex pathLock_;
    std::string filePath_;
};
