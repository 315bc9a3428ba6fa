#pragma once
// The simulated desk phone's call recording. A start-recording command names a recorder
// ("address:port"; the address 0.0.0.0 stands for the PC that controls the phone): the phone
// streams the call's audio there as RTP (PCMU, see RtpStreamer.h), sent from its own address, and
// reports the call in the recording state. A stop-recording command ends the stream and reports
// the call active again. The stream also ends when the call leaves the recording state any other
// way (held, transferred, parked, ended) and when the PC's connection ends.
//
// It refuses with a call error: a call the phone does not have (invalid call ID), a call that is
// neither active nor recording (invalid call state), and a recorder text that is not a dotted
// address and a port, or whose address is off this machine's loopback (invalid call command).
//
// It acts on the calls of a PhoneCalls, which must outlive it, and plugs into the phone through
// Factory, added before the calls' own factory.
//
// Threads: the behaviours run on the phone's connection threads, the calls' watcher on whichever
// thread changed a call; Streams and WaitForPackets may be called from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSession.h"
#include "tools/sim/RtpStreamer.h"

namespace dvsim {

// One stream the phone started, for a test's assertions.
struct RecordingStream {
    std::uint32_t callId = 0;
    std::string recorder;  // as the command named it
    std::uint64_t packetsSent = 0;
    bool running = false;
};

class PhoneRecording {
public:
    explicit PhoneRecording(PhoneCalls& calls);
    // Stops every stream.
    ~PhoneRecording();
    PhoneRecording(const PhoneRecording&) = delete;
    PhoneRecording& operator=(const PhoneRecording&) = delete;

    PhoneBehaviourFactory Factory();

    // Every stream started, in order.
    std::vector<RecordingStream> Streams() const;
    // Waits until a stream runs for the call and has sent count packets; false when that does not
    // happen in time.
    bool WaitForPackets(std::uint32_t callId, std::uint64_t count, std::chrono::milliseconds timeout) const;

private:
    class Conduct;
    struct Stream {
        std::uint32_t callId = 0;
        std::uint64_t session = 0;  // the connection whose command started it
        std::string recorder;
        std::shared_ptr<RtpStreamer> streamer;  // kept once stopped, for its count
        bool running = false;
    };

    // The call the command acts on, when the phone has it in one of the states; otherwise the
    // refusal goes to the PC and there is none.
    std::optional<std::uint32_t> CallIn(PhoneSession& session, const PhoneFrame& command,
                                        std::initializer_list<std::uint8_t> states) const;
    void Start(PhoneSession& session, const PhoneFrame& command);
    void StopCommand(PhoneSession& session, const PhoneFrame& command);
    void StopSession(std::uint64_t sessionId);
    // Stops the running streams that match; those this call stops send nothing after it returns.
    void Stop(const std::function<bool(const Stream&)>& which);

    PhoneCalls& calls_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Stream> streams_;
};

}  // namespace dvsim
