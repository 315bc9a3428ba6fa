// The simulated desk phone's recording, seen from the PC's side: the RTP stream a start-recording
// command sets going, and what ends it.
#include "tools/sim/PhoneRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/sim/PhoneCallsFixture.h"
#include "tests/sim/RtpReceiver.h"
#include "tools/sim/RtpStreamer.h"

namespace dvsim::test {
namespace {

constexpr const char* kRecorderAddress = "127.0.0.14";
constexpr std::uint32_t kCall = 0xA1;
// One packet is the streamer's RTP header followed by one byte per sample, as PCMU carries one
// byte per sample.
constexpr std::size_t kPacketBytes = RtpStreamer::kHeaderBytes + RtpStreamer::kSamplesPerPacket;

class PhoneRecordingTest : public PhoneCallsFixture {
protected:
    bool StartRecording(std::uint32_t callId, const std::string& recorder)
    {
        // Returns only whether the command went out; the phone's answer is checked separately by
        // ExpectState or ExpectEvent.
        return peer_->Send({phonecmd::kStartRecord,
                            {NumberTag(phonetag::kCallId, callId), TextTag(phonetag::kRecorderAddress, recorder)}});
    }

    // The next packet is RTP version 2 with PCMU and 160 bytes of audio, from the phone.
    void ExpectAudioPacket(RtpReceiver& recorder)
    {
        std::string from;
        const std::vector<std::uint8_t> packet = recorder.Next(10000, &from);
        ASSERT_EQ(packet.size(), kPacketBytes);
        EXPECT_EQ(from, kPhoneAddress);
        // The top two bits of the first byte hold the RTP version; the low seven bits of the
        // second hold the payload type, where 0 is PCMU.
        EXPECT_EQ(packet[0] >> 6, 2);
        EXPECT_EQ(packet[1] & 0x7F, 0);
    }

    // The call's only stream has stopped, and the recorder got every packet it sent and no more.
    void ExpectStopped(std::uint32_t callId, RtpReceiver& recorder, std::size_t received)
    {
        std::vector<RecordingStream> streams;
        // Streams can hold entries for other calls, as in the test that records several calls in
        // turn, so only this call's entries are kept.
        for (const RecordingStream& stream : recording_->Streams()) {
            if (stream.callId == callId)
                streams.push_back(stream);
        }
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_FALSE(streams[0].running);
        // Packets counted by the stream but not yet read must already be waiting at the recorder.
        // Drain collects them without waiting, and read plus drained must equal packetsSent, which
        // also shows nothing went out after the stream stopped.
        EXPECT_EQ(received + recorder.Drain(), streams[0].packetsSent);
    }
};

TEST_F(PhoneRecordingTest, StartRecordingStreamsPcmuToTheRecorderUntilStopRecording)
{
    Connect(true);
    AnsweredCall(kCall);
    RtpReceiver recorder(kRecorderAddress);
    // The recorder target is text of the form address:port, using the port the receiver's socket
    // was given.
    const std::string target = std::string(kRecorderAddress) + ":" + std::to_string(recorder.Port());
    ASSERT_TRUE(StartRecording(kCall, target));
    ExpectState(kCall, phonestate::kRecording);

    constexpr std::size_t kPackets = 5;
    for (std::size_t k = 0; k < kPackets; ++k)
        ExpectAudioPacket(recorder);
    ASSERT_TRUE(peer_->Send({phonecmd::kStopRecord, {NumberTag(phonetag::kCallId, kCall)}}));
    ExpectState(kCall, phonestate::kActive);
    ExpectStopped(kCall, recorder, kPackets);
    // Streams()[0] is this call's stream, since this test starts only one recording.
    EXPECT_EQ(recording_->Streams()[0].recorder, target);
}

// The recorder 0.0.0.0 is the PC that controls the phone; the stream ends however the call leaves
// the recording state.
TEST_F(PhoneRecordingTest, StreamToTheControllingPcEndsWhenTheCallLeavesTheRecordingState)
{
    Connect(true);
    // Each case names an action, the action that ends the recording, and the events the PC must
    // see for the call afterwards, in order.
    const struct {
        const char* what;
        std::function<void(std::uint32_t)> act;
        std::vector<std::uint8_t> events;  // what the PC hears of the call then
    } cases[] = {
        {"far end hangs up",
         [&](std::uint32_t call) { ASSERT_TRUE(calls_.RemoteHangup(call)); },
         {phoneevent::kCallEnded}},
        {"held",
         [&](std::uint32_t call) {
             ASSERT_TRUE(peer_->Send({phonecmd::kHoldCall, {NumberTag(phonetag::kCallId, call)}}));
         },
         {phoneevent::kCallState}},
        {"transferred",
         [&](std::uint32_t call) {
             ASSERT_TRUE(peer_->Send({phonecmd::kTransferCall,
                                      {NumberTag(phonetag::kCallId, call), TextTag(phonetag::kNumber, "5551234")}}));
         },
         {phoneevent::kCallState, phoneevent::kCallEnded}},
    };
    std::uint32_t call = kCall;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // Each case gets a fresh call id, one above the last, so streams left from earlier cases
        // don't match the filter in ExpectStopped.
        ++call;
        AnsweredCall(call);
        RtpReceiver recorder(kPcAddress);
        ASSERT_TRUE(StartRecording(call, "0.0.0.0:" + std::to_string(recorder.Port())));
        ExpectState(call, phonestate::kRecording);
        ExpectAudioPacket(recorder);

        t.act(call);
        for (const std::uint8_t event : t.events)
            ExpectNext(event, call);
        // Exactly one packet was read before the action, so the drained count must make up the
        // rest of packetsSent.
        ExpectStopped(call, recorder, 1);
    }
}

TEST_F(PhoneRecordingTest, RefusesCallsItCannotRecordAndRecordersOffThisMachine)
{
    Connect(true);
    constexpr std::uint32_t kRinging = 0xA2;
    AnsweredCall(kCall);
    // A second call left ringing gives a call id that exists but whose state can't be recorded.
    ASSERT_TRUE(calls_.IncomingCall(kRinging, "ca2", "306", "Eli"));
    ExpectNext(phoneevent::kNewIncomingCall, kRinging);

    // Rows cover an unknown call id, a ringing call, and recorder texts with no port, port 0, a
    // port above 65535, a non-numeric port, a host name instead of an address, and an address not
    // on this machine.
    const struct {
        std::uint32_t call;
        std::string recorder;
        std::uint8_t reason;
    } cases[] = {
        {0xBB, "127.0.0.14:4000", phonereason::kInvalidCallId},
        {kRinging, "127.0.0.14:4000", phonereason::kInvalidCallState},
        {kCall, "127.0.0.14", phonereason::kInvalidCallCommand},
        {kCall, "127.0.0.14:0", phonereason::kInvalidCallCommand},
        {kCall, "127.0.0.14:70000", phonereason::kInvalidCallCommand},
        {kCall, "127.0.0.14:40a0", phonereason::kInvalidCallCommand},
        {kCall, "phone:4000", phonereason::kInvalidCallCommand},
        {kCall, "192.0.2.1:4000", phonereason::kInvalidCallCommand},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.recorder);
        ASSERT_TRUE(StartRecording(t.call, t.recorder));
        // Each refusal comes back as a call error event carrying the call id and the expected
        // reason.
        ExpectEvent(phoneevent::kCallError, t.call, t.reason);
    }
    // Stopping a call that does not record is refused too.
    ASSERT_TRUE(peer_->Send({phonecmd::kStopRecord, {NumberTag(phonetag::kCallId, kCall)}}));
    ExpectEvent(phoneevent::kCallError, kCall, phonereason::kInvalidCallState);

    // None of the refused commands may start a stream or move the answered call out of its active
    // state.
    EXPECT_TRUE(recording_->Streams().empty());
    EXPECT_EQ(calls_.StateOf(kCall), phonestate::kActive);
    // No event may follow the refusals.
    ExpectNothingMore();
}

}  // namespace
}  // namespace dvsim::test
