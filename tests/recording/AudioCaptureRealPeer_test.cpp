// A real RTP sender (ffmpeg) streams into a capture; real WAV readers (soxi, ffprobe) check the
// result.
#include <gtest/gtest.h>

#include <sstream>

#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"
#include "tests/recording/CaptureTestSupport.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ffmpeg sends from this local address, so the capture sees a sender other than the target
// address.
constexpr const char* kPhone = "127.0.0.5";
// Two seconds of a 440 Hz tone in 160-sample frames: 100 packets as a phone sends them.
constexpr const char* kTone = "sine=frequency=440:sample_rate=8000:duration=2,asetnsamples=n=160";
// Two seconds at 8000 Hz make 16000 samples, one byte each in both formats tested.
constexpr std::uint32_t kToneSamples = 16000;

// Drops trailing newlines and spaces, so the output of soxi and ffprobe compares as a bare value.
std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class AudioCaptureRealPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp skips the test body as well, so a machine without a tool reports a
        // skip, not a failure.
        for (const char* tool : {"ffmpeg", "soxi", "ffprobe"}) {
            if (!ToolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps installs it)";
        }
    }

    // Streams the tone into a new capture and returns the finished file's path.
    std::string Record(std::uint8_t format, std::int32_t volume)
    {
        // FixedMinute fixes the time used for the file name, so the path of recording 1 is known
        // in advance.
        auto capture = std::make_unique<AudioCapture>(folder_.Path(), format, volume, &callback_, AudioCaptureTiming{},
                                                      FixedMinute);
        std::uint32_t address = 0;
        int port = 0;
        capture->GetRcvAddress(address, port);
        // Any 127.x address reaches the local host; RTCP is aimed at the same port, so all of
        // ffmpeg's traffic goes to the capture's one socket.
        const std::string target =
            "rtp://127.0.0.2:" + std::to_string(port) + "?localaddr=" + kPhone + "&rtcp_port=" + std::to_string(port);
        // -re paces the packets at real time; payload type 0 is PCMU; the SDP file is thrown away.
        RunningTool ffmpeg({"ffmpeg",    "-hide_banner", "-nostdin", "-loglevel", "error",         "-re",
                            "-f",        "lavfi",        "-i",       kTone,       "-ac",           "1",
                            "-ar",       "8000",         "-c:a",     "pcm_mulaw", "-payload_type", "0",
                            "-sdp_file", "/dev/null",    "-f",       "rtp",       target});
        EXPECT_TRUE(ffmpeg.Started());
        const std::string path = folder_.File(RecordingFileName(FixedMinute(), 1));
        // The file must hold all 16000 data bytes before ffmpeg's exit code is checked.
        EXPECT_TRUE(WaitForDataBytes(*capture, path, kToneSamples));
        EXPECT_EQ(ffmpeg.Wait(), 0);
        // Destroying the capture finishes the file before soxi and ffprobe read it; no report may
        // have reached the callback.
        capture.reset();
        EXPECT_TRUE(callback_.Reports().empty());
        return path;
    }

    // The same tone as ffmpeg encodes it, without RTP around it.
    Bytes ReferenceMuLaw()
    {
        // Encodes the same lavfi source straight to raw µ-law, with no RTP, to serve as the
        // byte-for-byte reference.
        const std::string path = folder_.File("reference.ul");
        const auto result = RunTool({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                     kTone, "-ac", "1", "-ar", "8000", "-c:a", "pcm_mulaw", "-f", "mulaw", path});
        EXPECT_EQ(result.exitCode, 0);
        return ReadFileBytes(path);
    }

    static std::string Soxi(const char* option, const std::string& path)
    {
        return Trim(RunTool({"soxi", option, path}).output);
    }

    // Mono, 8000 Hz, 8 bits, the tone's two seconds, in the given encoding.
    static void ExpectToneFormat(const std::string& path, const char* encoding)
    {
        EXPECT_EQ(Soxi("-r", path), "8000");
        EXPECT_EQ(Soxi("-c", path), "1");
        EXPECT_EQ(Soxi("-b", path), "8");
        EXPECT_EQ(Soxi("-e", path), encoding);
        EXPECT_EQ(Soxi("-s", path), std::to_string(kToneSamples));
        // 16000 samples at 8000 Hz give a duration of exactly 2 seconds.
        EXPECT_EQ(Soxi("-D", path), "2.000000");
    }

    ScopedDataHome home_;
    ScopedTempFolder folder_;
    RecordingCallback callback_;
};

TEST_F(AudioCaptureRealPeer, MuLawAtVolumeHundredKeepsThePhonesBytes)
{
    const std::string path = Record(kAudioFmtMuLaw, 100);
    ExpectToneFormat(path, "u-law");

    // ffprobe reads the header on its own, as a second check beside soxi.
    const auto probe = RunTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                                "-of", "default=noprint_wrappers=1", path});
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_NE(probe.output.find("codec_name=pcm_mulaw"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("sample_rate=8000"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("channels=1"), std::string::npos) << probe.output;

    Bytes expected = ReferenceMuLaw();
    // The full 16000 bytes make index i of the reference line up with sample i of the file.
    ASSERT_EQ(expected.size(), kToneSamples);
    // At volume 100 the capture writes every byte unchanged except 0x00, written as 0x02, and
    // 0x7F, written as 0xFF, so the reference gets the same substitutions.
    for (auto& b : expected) {
        if (b == 0x00)
            b = 0x02;
        if (b == 0x7F)
            b = 0xFF;
    }
    WavContents wav;
    ASSERT_TRUE(ReadWav(path, wav));
    // Byte-for-byte equality means every packet arrived once and in order.
    EXPECT_EQ(wav.samples, expected);
}

TEST_F(AudioCaptureRealPeer, PcmAtVolumeHundredTwentyIsUnsignedEightBit)
{
    const std::string path = Record(kAudioFmtPcm, 120);
    ExpectToneFormat(path, "Unsigned Integer PCM");

    const auto probe = RunTool(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "default=noprint_wrappers=1", path});
    EXPECT_NE(probe.output.find("codec_name=pcm_u8"), std::string::npos) << probe.output;

    // Each reference µ-law byte is mapped through the same PCM table at volume 120, which gives
    // the unsigned 8-bit sample the capture should have written.
    const auto table = *BuildGainAndConvTable(kAudioFmtPcm, 120);
    Bytes expected;
    for (auto b : ReferenceMuLaw())
        expected.push_back(table[b]);
    WavContents wav;
    ASSERT_TRUE(ReadWav(path, wav));
    EXPECT_EQ(wav.samples, expected);
}

}  // namespace
