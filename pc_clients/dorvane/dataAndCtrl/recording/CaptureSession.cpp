/*
 * Runs one recording on the capture thread. Process takes over the session's self-hold, and Start
 * binds a UDP socket on a system-chosen port and creates the WAV file. Receive then waits on stop,
 * resume and the socket, and each datagram is decoded as RTP and filtered to PCMU from the locked
 * stream. Its bytes are mapped through the sample table and written under the file lock, which
 * Pause and Resume take too. Finish closes the socket and the file and removes a file without
 * audio, while ReportEnd lets only the first result reach the callback.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/CaptureSession.h"

#include <arpa/inet.h>

#include <cerrno>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/PauseMark.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/RtpPacket.h"
#include "platform/Waitable.h"

namespace {

constexpr const char* kSource = "AudioCapture";
// The largest UDP payload over IPv4.
constexpr std::size_t kMaxDatagramBytes = 65507;
// Datagrams read per wake-up, so that a flood cannot hold off the stop event.
constexpr int kMaxDatagramsPerWake = 64;

std::tm SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local struct, so this thread shares no static result with other callers.
    localtime_r(&now, &local);
    return local;
}

std::string AddressText(std::uint32_t address)
{
    char text[INET_ADDRSTRLEN] = "?";
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// True the first time for the flag: such drops are logged once a recording, not per datagram.
bool FirstTime(bool& logged)
{
    const bool first = !logged;
    logged = true;
    return first;
}

}  // namespace

CaptureSession::CaptureSession(Settings settings, AudioCaptureCallback* callback)
    : settings_(std::move(settings)), callback_(callback)
{
    // An unrecognised format is logged, and the session goes on with IdentitySampleTable instead
    // of failing.
    if (auto table = BuildGainAndConvTable(settings_.format, settings_.volumePercent)) {
        table_ = *table;
    } else {
        log_.Error(kSource, "AudioCapture::createGainAndConvLookupTable(): Unrecognized audio format\n");
        table_ = IdentitySampleTable();
    }
}

CaptureSession::~CaptureSession() = default;

void CaptureSession::Process()
{
    // Moving self_ into a local ends the constructor's hold only when Process returns, so the
    // owner's reset cannot free the session under this thread.
    const std::shared_ptr<CaptureSession> keepAlive = std::move(self_);
    // Start reports its own failure, so only ended_ is set, and the constructor's wait sees index
    // 1.
    if (Start()) {
        // running_ is set only once the socket and file exist, which wakes the constructor's wait
        // at index 0.
        running_.Set();
        log_.Debug(kSource, "AudioCapture::Process(): m_port = %d, audioFmt = %s volPercentChg = %d\n", Port(),
                   AudioFileFormatName(settings_.format), settings_.volumePercent);
        Receive();
        Finish();
        running_.Reset();
    }
    ended_.Set();
}

bool CaptureSession::InitRcvSock()
{
    socket_ = platform::OpenUdpSocket();
    if (!socket_.IsValid()) {
        log_.Error(kSource, "AudioCapture::initRcvSock(): socket() failure (error=%d)\n", errno);
        return false;
    }
    // Port 0 lets the system choose, and getsockname below reads back the port it chose.
    if (!platform::Bind(socket_, platform::MakeAddress(htonl(INADDR_ANY), 0))) {
        log_.Error(kSource, "AudioCapture::initRcvSock(): bind() failure (error=%d)\n", errno);
        socket_.Close();
        return false;
    }
    sockaddr_in local{};
    if (!platform::LocalAddress(socket_, local)) {
        log_.Error(kSource, "AudioCapture::initRcvSock(): getsockname() failure (error=%d)\n", errno);
        socket_.Close();
        return false;
    }
    // port_ stays -1 until here, and it is atomic because the GUI thread reads it.
    port_.store(ntohs(local.sin_port));
    return true;
}

bool CaptureSession::Start()
{
    if (!InitRcvSock()) {
        log_.Error(kSource, "AudioCapture::Process(): initRcvSock() failure\n");
        ReportEnd(kCallRecMiscError);
        return false;
    }
    bool created;
    {
        std::lock_guard lock(fileLock_);
        // A localTime from the settings lets tests fix the file's name.
        const std::tm now = settings_.localTime ? settings_.localTime() : SystemLocalTime();
        created = writer_.Create(settings_.folder, now, settings_.format);
        if (created) {
            std::lock_guard pathLock(pathLock_);
            filePath_ = writer_.Path();
        }
    }
    if (!created) {
        log_.Error(kSource, "AudioCapture::Process(): beginAudioFile() failure\n");
        // Finish will not run after a failed start, so the socket is closed here.
        socket_.Close();
        ReportEnd(kCallRecFileError);
        return false;
    }
    return true;
}

void CaptureSession::Receive()
{
    platform::SocketWaitable socket(socket_.Fd());
    // A resume is served before waiting datagrams, so the pause mark comes before the audio of
    // the resumed stream.
    platform::Waitable* const objects[] = {&stop_, &resume_, &socket};
    for (;;) {
        // stop comes first in the array, so a stop wins over a waiting resume or waiting
        // datagrams.
        switch (platform::WaitForAny(objects, platform::kInfinite)) {
        case 0:
            return;
        case 1:
            resume_.Reset();
            // The phone may start a new stream after a pause.
            stream_.reset();
            // The mark only goes in after audio was written, so a resume before any audio adds
            // nothing.
            if (hasAudio_)
                WritePauseMark();
            break;
        case 2:
            ServiceSocket();
            break;
        default:
            log_.Error(kSource, "AudioCapture::Process(): WSAWaitForMultipleEvents() error\n");
            // Pausing after a failed wait keeps the loop from spinning, and a stop during the
            // pause still ends it.
            if (stop_.Wait(settings_.timing.waitErrorPauseMs))
                return;
            break;
        }
    }
}

void CaptureSession::ServiceSocket()
{
    // One buffer of the largest payload is reused for every datagram of this wake-up.
    std::vector<std::uint8_t> buffer(kMaxDatagramBytes);
    for (int i = 0; i < kMaxDatagramsPerWake; ++i) {
        platform::Datagram datagram;
        const platform::ReceiveStatus status = platform::ReceiveFrom(socket_, buffer, datagram);
        if (status == platform::ReceiveStatus::kNothing)
            return;
        if (status == platform::ReceiveStatus::kFailed) {
            log_.Error(kSource, "AudioCapture::getPacket(): recvfrom() failure (error=%d)\n", errno);
            log_.Error(kSource, "AudioCapture::serviceSockEvent(): getPacket() failure\n");
            return;
        }
        if (datagram.truncated) {
            if (FirstTime(loggedTruncated_)) {
                log_.Warn(kSource, "AudioCapture::getPacket(): oversize datagram from %s dropped\n",
                          AddressText(datagram.from.sin_addr.s_addr).c_str());
            }
            continue;
        }
        // The span covers only the bytes received, not the whole buffer.
        ProcessDatagram(std::span(buffer.data(), datagram.length), datagram.from);
    }
}

// Audio is accepted from any sender: the phone may send from another of its addresses than the
// one its link reports. Only the first stream is recorded, so a second sender cannot mix in.
void CaptureSession::ProcessDatagram(std::span<const std::uint8_t> datagram, const sockaddr_in& sender)
{
    if (datagram.empty()) {
        log_.Error(kSource, "AudioCapture::processPacket(): Invalid packet data/size\n");
        return;
    }
    const auto packet = DecodeRtp(datagram);
    // Datagrams that are not RTP, or carry another payload type, are dropped without a log entry.
    if (!packet || packet->payloadType != kRtpPayloadPcmu)
        return;
    if (!IsRecordedStream(sender, packet->ssrc))
        return;
    WriteAudio(packet->payload);
}

bool CaptureSession::IsRecordedStream(const sockaddr_in& sender, std::uint32_t ssrc)
{
    // The address stays in network order and the port is converted to host order; the sender
    // matches only when address, port and SSRC all match.
    const Stream candidate{sender.sin_addr.s_addr, ntohs(sender.sin_port), ssrc};
    if (!stream_) {
        stream_ = candidate;
        log_.Debug(kSource, "AudioCapture::processPacket(): recording the stream from %s:%u (SSRC 0x%08x)\n",
                   AddressText(candidate.address).c_str(), static_cast<unsigned>(candidate.port), ssrc);
        return true;
    }
    if (stream_->address == candidate.address && stream_->port == candidate.port && stream_->ssrc == ssrc)
        return true;
    if (FirstTime(loggedForeignStream_)) {
        log_.Warn(kSource, "AudioCapture::processPacket(): second RTP stream from %s:%u (SSRC 0x%08x) dropped\n",
                  AddressText(candidate.address).c_str(), static_cast<unsigned>(candidate.port), ssrc);
    }
    return false;
}

void CaptureSession::WriteAudio(std::span<const std::uint8_t> received)
{
    // Mapping happens before the lock is taken, so the file lock is held only for the write
    // itself.
    std::vector<std::uint8_t> samples(received.size());
    for (std::size_t i = 0; i < received.size(); ++i)
        samples[i] = table_[received[i]];

    std::lock_guard lock(fileLock_);
    // After a write failure, audio is dropped until Resume clears the flag; an empty payload
    // writes nothing and leaves hasAudio_ unset.
    if (writeError_ || samples.empty())
        return;
    if (!writer_.WriteSamples(samples)) {
        log_.Error(kSource, "AudioCapture::processPacket(): processAudioData() failed\n");
        writeError_ = true;
        // Called under the file lock, which keeps the order of file lock before report lock.
        ReportEnd(kCallRecFileError);
        return;
    }
    hasAudio_ = true;
}

void CaptureSession::WritePauseMark()
{
    const auto clip = PauseMarkClip();
    std::vector<std::uint8_t> samples(clip.size());
    for (std::size_t i = 0; i < clip.size(); ++i)
        samples[i] = table_[clip[i]];

    std::lock_guard lock(fileLock_);
    // A failed mark is only logged: it sets no write error and reports nothing.
    if (!writer_.WriteSamples(samples)) {
        log_.Error(kSource, "AudioCapture::writePauseMarkAudio(): error writing to audio file\n");
    }
}

void CaptureSession::Finish()
{
    // The socket is closed first, so nothing more is received while the file is finished.
    socket_.Close();
    std::lock_guard lock(fileLock_);
    if (writer_.IsOpen() && !writer_.Finish()) {
        log_.Error(kSource, "AudioCapture::Process(): endAudioFile() failure\n");
        ReportEnd(kCallRecFileError);
    }
    // A recording without audio leaves no file, and is a failure: the user asked for a recording
    // and has none.
    if (!hasAudio_) {
        // When finishing failed as well, result 2 was reported first and this result 3 is dropped
        // by ReportEnd.
        writer_.Remove();
        log_.Error(kSource, "AudioCapture::Process(): no audio received, recording discarded\n");
        ReportEnd(kCallRecMiscError);
    }
}

std::string CaptureSession::FilePath()
{
    std::lock_guard lock(pathLock_);
    return filePath_;
}

void CaptureSession::Pause()
{
    std::lock_guard lock(fileLock_);
    // Rewrites the header while reception goes on; the file lock keeps it between sample writes.
    if (writer_.IsOpen() && !writer_.WriteHeader()) {
        log_.Error(kSource, "AudioCapture::Pause(): writeAudioFileHdr() failure\n");
        ReportEnd(kCallRecFileError);
    }
}

void CaptureSession::Resume()
{
    {
        std::lock_guard lock(fileLock_);
        writeError_ = false;
    }
    // The event is set after the flag is cleared, so audio that follows the pause mark is written.
    resume_.Set();
}

void CaptureSession::ReportEnd(std::uint8_t result)
{
    std::lock_guard lock(reportLock_);
    // Once a result is marked as reported, later results are dropped, even after the callback was
    // detached.
    if (reported_)
        return;
    reported_ = true;
    if (callback_)
        callback_->CaptureEnded(result, FilePath());
}

void CaptureSession::DetachCallback()
{
    std::lock_guard lock(reportLock_);
    callback_ = nullptr;
}
