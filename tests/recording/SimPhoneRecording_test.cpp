// The simulated desk phone's RTP stream recorded by a capture, as in a recorded call.
#include <gtest/gtest.h>

#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"
#include "tests/recording/CaptureTestSupport.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"
#include "tools/sim/RtpStreamer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SimPhoneRecording, PausedAndResumedStreamsLandInOneFile)
{
    ScopedDataHome home;
    ScopedTempFolder folder;
    RecordingCallback callback;
    constexpr const char* kPhone = "127.0.0.8";
    AudioCapture capture(folder.Path(), kAudioFmtMuLaw, 100, &callback, {}, FixedMinute);
    std::uint32_t address = 0;
    int port = 0;
    capture.GetRcvAddress(address, port);
    const std::string path = folder.File(RecordingFileName(FixedMinute(), 1));

    // Recording on, then off and on again: after the resume the phone sends a new stream (new SSRC).
    std::uint32_t expected = 0;
    for (int segment = 0; segment < 2; ++segment) {
        if (segment == 1)
            capture.Resume();
        dvsim::RtpStreamer phone("127.0.0.2", static_cast<std::uint16_t>(port), {.sourceAddress = kPhone});
        ASSERT_TRUE(phone.Start());
        ASSERT_TRUE(phone.WaitForPackets(5, std::chrono::seconds(10)));
        phone.Stop();
        expected += static_cast<std::uint32_t>(phone.PacketsSent() * dvsim::RtpStreamer::kSamplesPerPacket);
        if (segment == 1)
            expected += 4006;  // the pause mark
        ASSERT_TRUE(WaitForDataBytes(capture, path, expected));
    }

    WavContents wav;
    ASSERT_TRUE(ReadWav(path, wav));
    EXPECT_EQ(wav.formatTag, 7);
    ASSERT_EQ(wav.samples.size(), expected);
    // Each stream starts with the tone's first packet.
    Bytes first(dvsim::RtpStreamer::kSamplesPerPacket);
    dvsim::RtpStreamer::TonePayload(0, first.data());
    for (auto& b : first)
        b = b == 0x00 ? 0x02 : b == 0x7F ? 0xFF : b;
    EXPECT_TRUE(std::equal(first.begin(), first.end(), wav.samples.begin()));
    EXPECT_TRUE(callback.Reports().empty());
}

}  // namespace
