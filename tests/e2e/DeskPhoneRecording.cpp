/*
 * Simulates a desk phone's call recording for tests. Conduct handles the phone's start-recording
 * and stop-recording frames. A start splits the recorder text at its last colon, streams RTP from
 * the phone's address to that recorder, reports the stream to the owner and sends a
 * recording-state event. A stop, a disconnect or the Conduct's destruction ends the stream and
 * tells the owner. The owner keeps, under its mutex, the stream that runs now and every recorder
 * text it was given, so another thread can wait on packets or read the list.
 */
#include "tests/e2e/DeskPhoneRecording.h"

#include <optional>

#include "tools/sim/PhoneFrame.h"

namespace {

constexpr std::uint8_t kStateActive = 2;
constexpr std::uint8_t kStateRecording = 14;

dvsim::PhoneFrame StateEvent(std::uint32_t callId, const std::string& appearance, std::uint8_t state)
{
    // The event carries the appearance, the call id and the state, in that order.
    return {dvsim::phoneevent::kCallState,
            {dvsim::TextTag(dvsim::phonetag::kAppearance, appearance),
             dvsim::NumberTag(dvsim::phonetag::kCallId, callId),
             dvsim::NumberTag(dvsim::phonetag::kCallState, state)}};
}

}  // namespace

class DeskPhoneRecording::Conduct : public dvsim::PhoneBehaviour {
public:
    explicit Conduct(DeskPhoneRecording& owner) : owner_(owner) {}
    ~Conduct() override { StopStream(); }

    bool OnFrame(dvsim::PhoneSession& session, const dvsim::PhoneFrame& frame) override
    {
        // Both recording codes return true as handled here; every other code returns false.
        if (frame.code == dvsim::phonecmd::kStartRecord) {
            Start(session, frame);
            return true;
        }
        if (frame.code == dvsim::phonecmd::kStopRecord) {
            StopStream();
            session.Send(
                StateEvent(frame.Number(dvsim::phonetag::kCallId).value_or(0), owner_.appearance_, kStateActive));
            return true;
        }
        return false;
    }

    void OnDisconnect(dvsim::PhoneSession&) override { StopStream(); }

private:
    void Start(dvsim::PhoneSession& session, const dvsim::PhoneFrame& frame)
    {
        // Stopping first means a second start without a stop replaces the old stream, and the
        // owner hears Stopped before the new Started.
        StopStream();
        const std::string recorder = frame.Text(dvsim::phonetag::kRecorderAddress).value_or("");
        const std::size_t colon = recorder.rfind(':');
        std::string address = recorder.substr(0, colon);
        const auto port = static_cast<std::uint16_t>(std::stoul(recorder.substr(colon + 1)));
        // "0.0.0.0" is the PC the phone is linked to, which on loopback is 127.0.0.1.
        if (address == "0.0.0.0") address = "127.0.0.1";
        stream_ = std::make_shared<dvsim::RtpStreamer>(
            address, port, dvsim::RtpStreamOptions{.sourceAddress = session.Phone().phoneAddress});
        // If the stream fails to start, it is dropped, the owner is not told and no state event
        // goes out.
        if (!stream_->Start()) {
            stream_.reset();
            return;
        }
        // The owner gets the stream before the recording state is sent, so anyone who sees that
        // state already finds a running stream.
        owner_.Started(recorder, stream_);
        session.Send(
            StateEvent(frame.Number(dvsim::phonetag::kCallId).value_or(0), owner_.appearance_, kStateRecording));
    }

    // This does nothing without a stream, so a repeated stop, a disconnect and the destructor can
    // all call it safely.
    void StopStream()
    {
        if (stream_) {
            stream_->Stop();
            owner_.Stopped();
            stream_.reset();
        }
    }

    DeskPhoneRecording& owner_;
    std::shared_ptr<dvsim::RtpStreamer> stream_;
};

dvsim::PhoneBehaviourFactory DeskPhoneRecording::Factory()
{
    // The factory captures this object, so it must outlive every Conduct it makes.
    return [this] { return std::make_unique<Conduct>(*this); };
}

void DeskPhoneRecording::Started(const std::string& recorder, std::shared_ptr<dvsim::RtpStreamer> stream)
{
    std::lock_guard lock(mutex_);
    recorders_.push_back(recorder);
    // The list keeps every start, repeats included, while the running stream is replaced.
    running_ = std::move(stream);
}

void DeskPhoneRecording::Stopped()
{
    std::lock_guard lock(mutex_);
    running_.reset();
}

bool DeskPhoneRecording::WaitForPackets(std::uint64_t count, std::chrono::milliseconds timeout)
{
    std::shared_ptr<dvsim::RtpStreamer> stream;
    {
        std::lock_guard lock(mutex_);
        // The stream is copied under the lock and waited on outside it, so Started and Stopped
        // never block behind a wait, and the copy keeps the streamer alive if it stops meanwhile.
        stream = running_;
    }
    return stream != nullptr && stream->WaitForPackets(count, timeout);
}

std::vector<std::string> DeskPhoneRecording::Recorders() const
{
    std::lock_guard lock(mutex_);
    return recorders_;
}
