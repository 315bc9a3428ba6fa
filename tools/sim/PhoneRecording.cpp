/*
 * Runs call recording for one simulated phone. A Conduct behaviour is made for each connection and
 * takes the start and stop commands. PhoneRecording keeps one list of streams, shared by every
 * connection and guarded by mutex_. Start checks the call, parses and vets the recorder text,
 * stops any earlier stream for that call, starts an RtpStreamer and then moves the call to the
 * recording state. Every stop path (a stop command, a call leaving that state, a disconnect,
 * destruction) ends in Stop, which marks entries stopped and halts their streamers outside the
 * lock. Tests read the list through Streams and WaitForPackets.
 */
#include "tools/sim/PhoneRecording.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <optional>

#include "tools/sim/PhoneFrame.h"
#include "tools/sim/SimLog.h"

namespace dvsim {
namespace {

// What the PC names as its recorder for a PC that controls the phone from this address.
constexpr std::string_view kControllingPc = "0.0.0.0";
// Five digits cover 65535, and the check runs before std::stoul, so a longer run of digits is
// refused before it is converted.
constexpr std::size_t kMaxPortDigits = 5;

// The parsed target; the address is still text, and Start checks it for loopback.
struct Recorder {
    std::string address;
    std::uint16_t port = 0;
};

bool OnLoopback(const std::string& address)
{
    in_addr parsed{};
    return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

// "address:port" with a dotted address and a port of 1 to 65535; the controlling PC's stand-in
// becomes the address it connected from.
std::optional<Recorder> ParseRecorder(const std::string& text, const std::string& pcAddress)
{
    // The last colon splits address from port, so in 'a:b:4000' the address is 'a:b', which then
    // fails the loopback test.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > kMaxPortDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long port = std::stoul(digits);
    // '99999' passes the digit check and is refused here, and so is '0'.
    if (port == 0 || port > 0xFFFF)
        return std::nullopt;
    Recorder recorder{text.substr(0, colon), static_cast<std::uint16_t>(port)};
    if (recorder.address == kControllingPc)
        recorder.address = pcAddress;
    return recorder;
}

}  // namespace

class PhoneRecording::Conduct : public PhoneBehaviour {
public:
    explicit Conduct(PhoneRecording& recording) : recording_(recording) {}

    // Takes only the two recording codes; every other frame returns false, so behaviours added
    // after this one still see it.
    bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override
    {
        if (frame.code == phonecmd::kStartRecord) {
            recording_.Start(session, frame);
            return true;
        }
        if (frame.code == phonecmd::kStopRecord) {
            recording_.StopCommand(session, frame);
            return true;
        }
        return false;
    }

    // Ends only the streams that this connection's commands started, matched by the session ID
    // stored with each.
    void OnDisconnect(PhoneSession& session) override { recording_.StopSession(session.Id()); }

private:
    PhoneRecording& recording_;
};

PhoneRecording::PhoneRecording(PhoneCalls& calls) : calls_(calls)
{
    // Any state other than recording, including no state at all once the call is gone, stops that
    // call's stream. This is also how a stop command ends the stream.
    calls_.Watch([this](std::uint32_t callId, std::optional<std::uint8_t> state) {
        if (state != phonestate::kRecording)
            Stop([callId](const Stream& stream) { return stream.callId == callId; });
    });
}

PhoneRecording::~PhoneRecording()
{
    // The watcher captures this, so it is replaced with an empty one before the streams are
    // stopped.
    calls_.Watch({});
    Stop([](const Stream&) { return true; });
}

PhoneBehaviourFactory PhoneRecording::Factory()
{
    // Each connection gets its own Conduct, all pointing back at this object, which therefore has
    // to outlive every session made from the factory.
    return [this] { return std::make_unique<Conduct>(*this); };
}

std::optional<std::uint32_t> PhoneRecording::CallIn(PhoneSession& session, const PhoneFrame& command,
                                                    std::initializer_list<std::uint8_t> states) const
{
    const std::optional<std::uint32_t> callId = calls_.CallFor(command);
    const std::optional<std::uint8_t> state = callId ? calls_.StateOf(*callId) : std::nullopt;
    if (!state) {
        // A frame that names no known call is refused with ID 0 in the error, since there is no ID
        // to echo.
        session.Send(CallErrorEvent(callId.value_or(0), phonereason::kInvalidCallId));
        return std::nullopt;
    }
    if (std::find(states.begin(), states.end(), *state) == states.end()) {
        session.Send(CallErrorEvent(*callId, phonereason::kInvalidCallState));
        return std::nullopt;
    }
    return callId;
}

void PhoneRecording::Start(PhoneSession& session, const PhoneFrame& command)
{
    // Recording is accepted too, so a second start for the same call restarts its stream, possibly
    // toward another recorder.
    const std::optional<std::uint32_t> callId = CallIn(session, command, {phonestate::kActive, phonestate::kRecording});
    if (!callId)
        return;
    const std::string text = command.Text(phonetag::kRecorderAddress).value_or("");
    const std::optional<Recorder> recorder = ParseRecorder(text, session.PeerAddress());
    // The simulator never sends anything off this machine.
    if (!recorder || !OnLoopback(recorder->address)) {
        SimLog("phone %s: refuses to record to '%s'\n", session.Phone().name.c_str(), text.c_str());
        session.Send(CallErrorEvent(*callId, phonereason::kInvalidCallCommand));
        return;
    }

    const std::uint32_t id = *callId;
    // At most one stream runs per call: the earlier one is stopped and finishes sending before the
    // new streamer is built.
    Stop([id](const Stream& stream) { return stream.callId == id; });
    auto streamer = std::make_shared<RtpStreamer>(recorder->address, recorder->port,
                                                  RtpStreamOptions{.sourceAddress = session.Phone().phoneAddress});
    if (!streamer->Start()) {
        SimLog("phone %s: cannot stream to '%s'\n", session.Phone().name.c_str(), text.c_str());
        session.Send(CallErrorEvent(id, phonereason::kInvalidCallCommand));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The entry stays after it stops, so Streams lists every start in order. The notify below
        // wakes WaitForPackets callers waiting for this call.
        streams_.push_back(Stream{id, session.Id(), text, std::move(streamer), true});
    }
    changed_.notify_all();
    // The call may have left the phone meanwhile; then there is nothing to record.
    if (!calls_.SetState(session, id, phonestate::kRecording)) {
        Stop([id](const Stream& stream) { return stream.callId == id; });
    }
}

void PhoneRecording::StopCommand(PhoneSession& session, const PhoneFrame& command)
{
    const std::optional<std::uint32_t> callId = CallIn(session, command, {phonestate::kRecording});
    if (!callId)
        return;
    // Leaving the recording state stops the stream (through the calls' watcher) before the PC
    // hears the call is active again.
    calls_.SetState(session, *callId, phonestate::kActive);
}

void PhoneRecording::StopSession(std::uint64_t sessionId)
{
    Stop([sessionId](const Stream& stream) { return stream.session == sessionId; });
}

void PhoneRecording::Stop(const std::function<bool(const Stream&)>& which)
{
    // Matches are marked stopped under the lock, but their streamers stop after it is released.
    // Each Stop waits for its last packet and would otherwise hold up Streams and WaitForPackets.
    std::vector<std::shared_ptr<RtpStreamer>> stopping;
    {
        std::lock_guard lock(mutex_);
        for (Stream& stream : streams_) {
            if (stream.running && which(stream)) {
                stream.running = false;
                stopping.push_back(stream.streamer);
            }
        }
    }
    // Each returns once its last packet is out, so nothing follows what the caller reports next.
    for (const auto& streamer : stopping)
        streamer->Stop();
}

std::vector<RecordingStream> PhoneRecording::Streams() const
{
    std::lock_guard lock(mutex_);
    std::vector<RecordingStream> streams;
    for (const Stream& stream : streams_) {
        // A snapshot: packet counts are read now, and stopped streams report running false with
        // their final counts.
        streams.push_back({stream.callId, stream.recorder, stream.streamer->PacketsSent(), stream.running});
    }
    return streams;
}

bool PhoneRecording::WaitForPackets(std::uint32_t callId, std::uint64_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::shared_ptr<RtpStreamer> streamer;
    {
        std::unique_lock lock(mutex_);
        // The predicate keeps the last running stream for the call and is checked again on each
        // notify from Start until the deadline.
        const bool started = changed_.wait_until(lock, deadline, [&] {
            for (const Stream& stream : streams_) {
                if (stream.running && stream.callId == callId)
                    streamer = stream.streamer;
            }
            return streamer != nullptr;
        });
        if (!started)
            return false;
    }
    // The first wait's time comes off the budget. With 500 ms and a stream appearing after 200 ms,
    // about 300 ms remain; the value is clamped to zero if the deadline has passed.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return streamer->WaitForPackets(count, std::max(left, std::chrono::milliseconds(0)));
}

}  // namespace dvsim
