#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"

#include <cerrno>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CaptureSession.h"
#include "platform/Waitable.h"

namespace {
constexpr const char* kSource = "AudioCapture";
}

AudioCapture::AudioCapture(const std::string& folder, std::uint8_t format, std::int32_t volumePercent,
                           AudioCaptureCallback* callback, const AudioCaptureTiming& timing, LocalTimeSource localTime)
    : joinTimeoutMs_(timing.joinTimeoutMs)
{
    CaptureSession::Settings settings{folder, format, volumePercent, timing, std::move(localTime)};
    session_ = std::make_shared<CaptureSession>(std::move(settings), callback);
    session_->HoldUntilProcessStarts();
    try {
        thread_ = std::make_unique<WindowsThread>(session_.get(), "AudioCaptureListener", joinTimeoutMs_);
    } catch (const AppError&) {
        session_->ReleaseHold();
        AppLogger().Error(kSource, "AudioCapture::startCaptureThread(): thread start failure\n");
        THROW_APP_ERROR("Unable to start capture thread");
    }

    // The thread ends at once when it cannot get its socket or file; that failure is not waited
    // out for the full start-up time.
    platform::Waitable* const startOutcome[] = {&session_->Running(), &session_->Ended()};
    const int outcome = platform::WaitForAny(startOutcome, timing.startWaitMs);
    if (outcome == 0)
        return;

    AppLogger log;
    if (outcome == 1) {
        log.Error(kSource, "AudioCapture::startCaptureThread(): capture thread ended before running\n");
    } else if (outcome == platform::kWaitTimeout) {
        log.Error(kSource, "AudioCapture::startCaptureThread(): WaitForSingleObject() timed out\n");
    } else {
        log.Error(kSource, "AudioCapture::startCaptureThread(): WaitForSingleObject() failure (error=%d)\n", errno);
    }
    Shutdown();
    THROW_APP_ERROR("Unable to start capture thread");
}

AudioCapture::~AudioCapture() { Shutdown(); }

void AudioCapture::Shutdown()
{
    session_->RequestStop();
    // Waits up to the join time-out; the thread finishes the file (and may report) before it ends.
    thread_.reset();
    // A thread still running after the time-out keeps the session alive by itself, but must not
    // report to a call that is going away.
    session_->DetachCallback();
    session_.reset();
}

void AudioCapture::GetRcvAddress(std::uint32_t& address, int& port) const
{
    address = 0;
    port = session_->Port();
}

std::string AudioCapture::FilePath() const { return session_->FilePath(); }

void AudioCapture::Pause() { session_->Pause(); }

void AudioCapture::Resume() { session_->Resume(); }
