#pragma once
#include <cstdint>
#include <string>

// How an own call reports the end of its recording: once, with result 1 (success), 2 (file
// system error) or 3 (misc error), the call's caller text and the recording's path (only a
// failure report carries it), and the phone's id of the call, so that a failed recording can be
// stopped on that call (MyCallsMaster::StopFailedRecording) rather than on whatever is selected.
// Called on the GUI thread or on a capture thread ("AudioCaptureListener"), while the call holds
// its own lock; the receiver copies the texts.
class MyCallsCallback {
public:
    virtual ~MyCallsCallback() = default;
    virtual void RecCallHasEnded(std::uint8_t result, const std::string& callText, const std::string& filePath,
                                 std::uint32_t callId) = 0;
};
