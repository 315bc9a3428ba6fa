#pragma once
// The simulated desk phone's call recording, as the end-to-end tests need it: a start-recording
// command starts an RTP stream (PCMU) from the phone's address to the recorder it names and
// reports the call in the recording state; a stop ends the stream and reports the call active.
// It plugs into the simulated phone as a behaviour, added before the phone's call conduct.
//
// Threads: the behaviour runs on the phone's connection thread; the other operations may be
// called from any thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/sim/PhoneSession.h"
#include "tools/sim/RtpStreamer.h"

class DeskPhoneRecording {
public:
    // The appearance named in the state events it sends.
    explicit DeskPhoneRecording(std::string appearance) : appearance_(std::move(appearance)) {}

    dvsim::PhoneBehaviourFactory Factory();

    // Waits until the stream that runs now has sent count packets; false when none runs or it
    // does not get there in time.
    bool WaitForPackets(std::uint64_t count, std::chrono::milliseconds timeout);
    // The recorder texts ("address:port") of the start commands, in order.
    std::vector<std::string> Recorders() const;

private:
    class Conduct;

    void Started(const std::string& recorder, std::shared_ptr<dvsim::RtpStreamer> stream);
    void Stopped();

    const std::string appearance_;
    mutable std::mutex mutex_;
    std::shared_ptr<dvsim::RtpStreamer> running_;
    std::vector<std::string> recorders_;
};
