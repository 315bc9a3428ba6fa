#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "tests/calls/OwnCallsRecorders.h"
#include "tests/calls/OwnCallsTestEnv.h"
#include "tests/recording/CaptureTestSupport.h"
#include "tests/recording/RtpTestPackets.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/FileBytes.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// The station reports the phone at 127.0.0.1; its audio comes from another of its addresses.
constexpr const char* kPhonesOtherAddress = "127.0.0.16";

class MyCallRecordingTest : public OwnCallsTest {
protected:
    std::unique_ptr<MyCall> ActiveCall() { return std::make_unique<MyCall>(Report(2), &reports_, Clock()); }

    // Streams packets of 160 samples into the call's recording and waits until its file, the only
    // one in the folder, holds them: the call leaving the recording state brings the file's header
    // up to date.
    void StreamAudio(MyCall& call, int packets, const std::string& folder)
    {
        DatagramSender phone(kPhonesOtherAddress);
        RtpTestStream stream(0x5EC0);
        for (int i = 0; i < packets; ++i)
            phone.Send(stream.Next(Bytes(160, 0x45)), call.RecordingPort());
        const auto expected = static_cast<std::uint32_t>(160 * packets);
        for (int tries = 0; tries < 2000; ++tries) {
            call.SetState(call.GetAppearanceId(), mycall::kRecording, now_);
            call.SetState(call.GetAppearanceId(), mycall::kActive, now_);
            WavContents wav;
            if (ReadWav(OnlyFile(folder), wav) && wav.dataSize >= expected)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the recording never held the audio";
    }

    static std::string Soxi(const char* option, const std::string& path)
    {
        std::string text = RunTool({"soxi", option, path}).output;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    RecordingReports reports_;
};

// The unconnected phone refuses the start, but the capture stays ready; audio that then comes
// from another address of the phone is recorded, and the end of the call reports the file.
TEST_F(MyCallRecordingTest, AudioFromAnotherAddressOfThePhoneIsRecordedAndReportedAtDeletion)
{
    auto call = ActiveCall();
    EXPECT_FALSE(call->RecordOn());
    EXPECT_TRUE(call->HasCapture());
    EXPECT_EQ(NewLogLines("MyCall", "Error"), Lines{"RecordOn PCP call[0x10000001] FAILED -- not authenticated"});
    StreamAudio(*call, 25, RecordingFolder());
    const std::string path = OnlyFile(RecordingFolder());
    EXPECT_TRUE(reports_.Reports().empty());

    call.reset();
    EXPECT_TRUE(NewLogLines("MyCall", "Error").empty())
        << "a recording that left the recording state is not stopped again";
    EXPECT_EQ(reports_.Reports(), Lines{"recording 1 Bob (301) [" + path + "]"});
    if (!ToolAvailable("soxi"))
        GTEST_SKIP() << "soxi is not installed (scripts/deps installs it)";
    EXPECT_EQ(Soxi("-r", path), "8000");
    EXPECT_EQ(Soxi("-c", path), "1");
    EXPECT_EQ(Soxi("-s", path), "4000");
}

// A recording that never received audio has no file: that is a failure, never a success.
TEST_F(MyCallRecordingTest, RecordingWithoutAudioReportsFailureAtDeletion)
{
    auto call = ActiveCall();
    call->RecordOn();
    ASSERT_TRUE(call->HasCapture());
    const std::string path = OnlyFile(RecordingFolder());
    call.reset();
    EXPECT_EQ(reports_.Reports(), Lines{"recording 3 Bob (301) [" + path + "]"});
    EXPECT_TRUE(ListFolder(RecordingFolder()).empty());
}

// The result belongs to each capture: after a capture that could not start, a later one that
// records reports its own end.
TEST_F(MyCallRecordingTest, LaterRecordingAfterAFailedStartReportsItsOwnEnd)
{
    const std::string folder = RecordingFolder() + "/later";
    CallRecOpts()->SetAudioFileFolderPath(folder);
    auto call = ActiveCall();
    EXPECT_FALSE(call->RecordOn());
    EXPECT_FALSE(call->HasCapture());
    ASSERT_EQ(reports_.Reports().size(), 1u);
    EXPECT_EQ(reports_.Reports()[0].rfind("recording 2 Bob (301) [", 0), 0u) << reports_.Reports()[0];

    ASSERT_TRUE(makeDirPath(folder));
    call->RecordOn();
    ASSERT_TRUE(call->HasCapture());
    StreamAudio(*call, 2, folder);
    const std::string path = OnlyFile(folder);
    ASSERT_FALSE(path.empty());
    call.reset();
    const Lines reports = reports_.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], "recording 1 Bob (301) [" + path + "]");
}

// A failure comes at once (here from another thread, as from the capture's), and the deletion
// reports nothing more about the recording.
TEST_F(MyCallRecordingTest, CaptureFailureIsReportedOnceAndNotAgainAtDeletion)
{
    auto call = ActiveCall();
    call->RecordOn();
    std::thread capture([&] { call->CaptureEnded(3, "/rec/2024-01-02+03-04+001.wav"); });
    capture.join();
    EXPECT_EQ(reports_.Reports(), Lines{"recording 3 Bob (301) [/rec/2024-01-02+03-04+001.wav]"});
    EXPECT_EQ(reports_.CallIds(), std::vector<std::uint32_t>{kCallId});
    call.reset();
    EXPECT_EQ(reports_.Reports().size(), 1u);
}

// A capture that cannot make its file fails the start: the capture's own report carries the
// result, the call logs the capture line, sends nothing and keeps no capture.
TEST_F(MyCallRecordingTest, CaptureThatCannotStartLeavesTheCallWithoutCapture)
{
    CallRecOpts()->SetAudioFileFolderPath(RecordingFolder() + "/missing/deeper");
    auto call = ActiveCall();
    EXPECT_FALSE(call->RecordOn());
    EXPECT_FALSE(call->HasCapture());
    EXPECT_EQ(NewLogLines("MyCall", "Error"),
              Lines{"RecordOn PCP call[0x10000001] FAILED -- AudioCapture() exception"});
    const Lines reports = reports_.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("recording 2 Bob (301) [", 0), 0u) << reports[0];
    call.reset();
    EXPECT_EQ(reports_.Reports().size(), 1u);
    EXPECT_TRUE(NewLogLines("MyCall", "Error").empty());
}

}  // namespace
