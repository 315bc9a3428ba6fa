#pragma once
#include <cstdint>
#include <string>

// How a capture reports its failure to its call: at most once, with result 2 (file system error)
// or 3 (misc error, also a recording that ended without audio) and the recording's path. Called
// on the capture thread "AudioCaptureListener" or on the thread that calls AudioCapture::Pause;
// the receiver copies the path.
class AudioCaptureCallback {
public:
    virtual ~AudioCaptureCallback() = default;
    virtual void CaptureEnded(std::uint8_t result, const std::string& filePath) = 0;
};
