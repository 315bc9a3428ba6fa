#include "pc_clients/dorvane/dataAndCtrl/recording/AudioCapture.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/PauseMark.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"
#include "tests/recording/CaptureTestSupport.h"
#include "tests/recording/RtpTestPackets.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPhone = "127.0.0.3";
constexpr const char* kStranger = "127.0.0.4";

class AudioCaptureTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioCapture> Start(std::uint8_t format = kAudioFmtMuLaw, std::int32_t volume = 100,
                                        AudioCaptureTiming timing = {})
    {
        return std::make_unique<AudioCapture>(folder_.Path(), format, volume, &callback_, timing, FixedMinute);
    }

    static int PortOf(const AudioCapture& capture)
    {
        std::uint32_t address = 1;
        int port = 0;
        capture.GetRcvAddress(address, port);
        EXPECT_EQ(address, 0u);
        return port;
    }

    std::string FirstName() const { return folder_.File(RecordingFileName(FixedMinute(), 1)); }

    ScopedDataHome home_;
    ScopedTempFolder folder_;
    RecordingCallback callback_;
};

TEST_F(AudioCaptureTest, WritesPhoneAudioThroughTheTable)
{
    auto capture = Start(kAudioFmtMuLaw, 100);
    const int port = PortOf(*capture);
    EXPECT_GT(port, 0);
    // The file exists with its first header as soon as the capture is constructed.
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.dataSize, 0u);

    Bytes payload;
    for (int i = 0; i < 256; ++i)
        payload.push_back(static_cast<std::uint8_t>(i));
    DatagramSender phone(kPhone);
    RtpTestStream stream(0x1111);
    phone.Send(stream.Next(payload), port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 256));
    capture.reset();

    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.formatTag, 7);
    EXPECT_EQ(wav.dataSize, 256u);
    EXPECT_EQ(wav.riffSize, 256u + 38);
    Bytes expected = payload;
    expected[0x00] = 0x02;
    expected[0x7F] = 0xFF;
    EXPECT_EQ(wav.samples, expected);  // 0x0A among them, written as one byte
    EXPECT_TRUE(callback_.Reports().empty());
}

TEST_F(AudioCaptureTest, RecordingsAreOwnerOnly)
{
    auto capture = Start();
    struct stat info {};
    ASSERT_EQ(stat(FirstName().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    DatagramSender phone(kPhone);
    RtpTestStream stream(1);
    phone.Send(stream.Next(Bytes(160, 0x55)), PortOf(*capture));
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 160));
}

// Each row is sent before one good packet; the file must then hold only the good packet.
TEST_F(AudioCaptureTest, DropsWhatIsNotTheRecordedPcmuStream)
{
    struct Case {
        const char* name;
        const char* from;
        Bytes datagram;
    };
    RtpTestStream phoneStream(0xAAAA);
    RtpTestStream otherStream(0xBBBB);
    RtpTestStream alaw(0xAAAA, 8);
    Bytes version1 = phoneStream.Next(Bytes(160, 0x10));
    version1[0] = 0x40;
    Bytes cutCsrc = phoneStream.Next(Bytes(7, 0x10));  // 19 bytes, CC = 2
    cutCsrc[0] = 0x82;

    const Bytes first = phoneStream.Next(Bytes(160, 0x21));
    const std::vector<Case> dropped = {
        {"another sender", kStranger, RtpTestStream(0xAAAA).Next(Bytes(160, 0x31))},
        {"second SSRC from the same sender", kPhone, otherStream.Next(Bytes(160, 0x32))},
        {"A-law payload", kPhone, alaw.Next(Bytes(160, 0x33))},
        {"version 1", kPhone, version1},
        {"19 bytes with two CSRCs", kPhone, cutCsrc},
        {"empty datagram", kPhone, {}},
    };

    auto capture = Start();
    const int port = PortOf(*capture);
    DatagramSender phone(kPhone);
    DatagramSender stranger(kStranger);
    phone.Send(first, port);
    std::uint32_t expected = 160;
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), expected));
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.name);
        (c.from == kPhone ? phone : stranger).Send(c.datagram, port);
        phone.Send(phoneStream.Next(Bytes(160, 0x21)), port);
        expected += 160;
        ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), expected));
    }
    capture.reset();
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.samples, Bytes(expected, 0x21));
}

TEST_F(AudioCaptureTest, HonoursCsrcsExtensionAndPadding)
{
    auto capture = Start();
    const int port = PortOf(*capture);
    DatagramSender phone(kPhone);
    const Bytes header = {0x80 | 0x20 | 0x10 | 0x02, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7};
    Bytes datagram = header;
    for (int i = 0; i < 8; ++i)
        datagram.push_back(0xC5);  // two CSRCs
    for (Bytes ext = {0xBE, 0xDE, 0, 1, 0xE1, 0xE2, 0xE3, 0xE4}; auto b : ext)
        datagram.push_back(b);
    for (int i = 0; i < 160; ++i)
        datagram.push_back(0x44);  // audio
    for (Bytes pad = {0, 0, 0, 4}; auto b : pad)
        datagram.push_back(b);  // padding
    phone.Send(datagram, port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 160));
    capture.reset();
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.samples, Bytes(160, 0x44));
}

TEST_F(AudioCaptureTest, PauseAndResumeKeepTheHeaderRightAtEachStep)
{
    auto capture = Start(kAudioFmtPcm, 100);
    const int port = PortOf(*capture);
    DatagramSender phone(kPhone);
    RtpTestStream stream(0x5151);

    // A resume before any audio writes no pause mark.
    capture->Resume();
    phone.Send(stream.Next(Bytes(160, 0xFF)), port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 160));

    capture->Pause();
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.dataSize, 160u);
    EXPECT_EQ(wav.samples.size(), 160u);

    // The phone starts a new stream after the pause: the mark comes first, then its audio.
    capture->Resume();
    RtpTestStream resumed(0x6262);
    phone.Send(resumed.Next(Bytes(160, 0xFF)), port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 160 + kPauseMarkSamples + 160));
    capture.reset();

    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.formatTag, 1);
    EXPECT_EQ(wav.dataSize, 160 + kPauseMarkSamples + 160);
    ASSERT_EQ(wav.samples.size(), wav.dataSize);
    const auto table = *BuildGainAndConvTable(kAudioFmtPcm, 100);
    const auto clip = PauseMarkClip();
    for (std::size_t i = 0; i < clip.size(); ++i)
        ASSERT_EQ(wav.samples[160 + i], table[clip[i]]) << i;
    EXPECT_EQ(wav.samples.back(), 128);  // µ-law silence as unsigned PCM
}

// No audio is a failed recording: no file, and result 3 rather than a silent success.
TEST_F(AudioCaptureTest, RecordingWithoutAudioLeavesNoFileAndReportsFailure)
{
    auto capture = Start();
    DatagramSender phone(kPhone);
    phone.Send(RtpTestStream(1, 8).Next(Bytes(160, 0x21)), PortOf(*capture));
    capture->Resume();
    capture.reset();
    EXPECT_TRUE(ListFolder(folder_.Path()).empty());
    using Report = std::pair<int, std::string>;
    EXPECT_EQ(callback_.Reports(), std::vector<Report>{Report(kCallRecMiscError, FirstName())});
    EXPECT_EQ(CountLogged(home_.DataDir(), "AudioCapture", "Error",
                          "AudioCapture::Process(): no audio received, recording discarded\n"),
              1);
}

// Any sender's stream is recorded (the phone may send from another of its addresses); once the
// recording has locked on to it, the same SSRC from another sender, or from another port of the
// same address, is dropped with one log line.
TEST_F(AudioCaptureTest, LocksOnToTheFirstStreamFromAnySender)
{
    auto capture = Start();
    const int port = PortOf(*capture);
    DatagramSender first(kStranger);
    DatagramSender otherAddress(kPhone);
    DatagramSender otherPort(kStranger);
    RtpTestStream stream(0x4242);
    first.Send(stream.Next(Bytes(160, 0x21)), port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 160));
    otherAddress.Send(RtpTestStream(0x4242).Next(Bytes(160, 0x31)), port);
    otherPort.Send(RtpTestStream(0x4242).Next(Bytes(160, 0x32)), port);
    first.Send(stream.Next(Bytes(160, 0x21)), port);
    ASSERT_TRUE(WaitForDataBytes(*capture, FirstName(), 320));
    capture.reset();
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.samples, Bytes(320, 0x21));
    EXPECT_TRUE(callback_.Reports().empty());
    EXPECT_TRUE(LoggedStartingWith(home_.DataDir(), "AudioCapture", "Warn",
                                   "AudioCapture::processPacket(): second RTP stream from 127.0.0.3:"));
}

TEST_F(AudioCaptureTest, NextFreeNumberOfTheMinuteIsUsed)
{
    WriteFileBytes(folder_.File(RecordingFileName(FixedMinute(), 1)), {1});
    WriteFileBytes(folder_.File(RecordingFileName(FixedMinute(), 2)), {2});
    auto capture = Start();
    DatagramSender phone(kPhone);
    phone.Send(RtpTestStream(1).Next(Bytes(160, 0x21)), PortOf(*capture));
    const std::string third = folder_.File(RecordingFileName(FixedMinute(), 3));
    ASSERT_TRUE(WaitForDataBytes(*capture, third, 160));
    capture.reset();
    EXPECT_EQ(ReadFileBytes(folder_.File(RecordingFileName(FixedMinute(), 1))), Bytes{1});
}

// The start wait is far longer than the test's own time limit: a failing start must end the
// constructor as soon as the thread gives up.
TEST_F(AudioCaptureTest, FileFailuresReportResultTwoAndFailTheStartAtOnce)
{
    AudioCaptureTiming timing;
    timing.startWaitMs = 3'600'000;
    for (int n = 1; n <= kMaxRecordingsPerMinute; ++n) {
        WriteFileBytes(folder_.File(RecordingFileName(FixedMinute(), n)), {});
    }
    try {
        Start(kAudioFmtMuLaw, 100, timing);
        FAIL() << "the capture started";
    } catch (const AppError& e) {
        EXPECT_EQ(e.GetMessage(), "Unable to start capture thread");
    }
    const auto reports = callback_.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, kCallRecFileError);
    EXPECT_EQ(ListFolder(folder_.Path()).size(), 999u);

    RecordingCallback missingFolderCallback;
    EXPECT_THROW(AudioCapture(folder_.File("missing"), kAudioFmtPcm, 120, &missingFolderCallback, timing), AppError);
    ASSERT_EQ(missingFolderCallback.Reports().size(), 1u);
    EXPECT_EQ(missingFolderCallback.Reports()[0].first, kCallRecFileError);
}

// The socket failure, for a real reason: in a private network namespace whose only ephemeral
// port is taken, the capture's bind to port 0 finds no port. The namespace belongs to the thread
// that made it, and the capture thread started from there inherits it; the rest of the process
// keeps the machine's network.
TEST_F(AudioCaptureTest, SocketFailureReportsResultThreeAndFailsTheStartAtOnce)
{
    AudioCaptureTiming timing;
    timing.startWaitMs = 3'600'000;
    std::optional<std::string> skipped;
    std::optional<std::string> failure;
    std::thread inPrivateNetwork([&] {
        constexpr int kOnlyPort = 40000;
        if (unshare(CLONE_NEWNET) != 0) {
            skipped = "no private network namespace (needs CAP_SYS_ADMIN)";
            return;
        }
        std::ofstream range("/proc/sys/net/ipv4/ip_local_port_range");
        range << kOnlyPort << ' ' << kOnlyPort << std::flush;
        platform::Socket taken = platform::OpenUdpSocket();
        if (!range || !platform::Bind(taken, platform::MakeAddress(htonl(INADDR_ANY), kOnlyPort))) {
            skipped = "cannot narrow the namespace's ephemeral ports";
            return;
        }
        try {
            Start(kAudioFmtMuLaw, 100, timing);
        } catch (const AppError& e) {
            failure = e.GetMessage();
        }
    });
    inPrivateNetwork.join();
    if (skipped)
        GTEST_SKIP() << *skipped;

    EXPECT_EQ(failure, "Unable to start capture thread");
    const auto reports = callback_.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, kCallRecMiscError);
    EXPECT_EQ(reports[0].second, "");  // no file was made
    EXPECT_TRUE(ListFolder(folder_.Path()).empty());
    EXPECT_TRUE(LoggedStartingWith(home_.DataDir(), "AudioCapture", "Error",
                                   "AudioCapture::initRcvSock(): bind() failure (error="));
    EXPECT_EQ(CountLogged(home_.DataDir(), "AudioCapture", "Error", "AudioCapture::Process(): initRcvSock() failure\n"),
              1);
}

// Pause rewrites the header on this thread while the capture thread writes samples; neither may
// corrupt the other's bytes.
TEST_F(AudioCaptureTest, PausesDuringWritesNeverCorruptTheFile)
{
    auto capture = Start();
    const int port = PortOf(*capture);
    constexpr int kPackets = 300;
    std::thread sender([port] {
        DatagramSender phone(kPhone);
        RtpTestStream stream(0x7777);
        for (int i = 0; i < kPackets; ++i)
            phone.Send(stream.Next(Bytes(160, 0x3C)), port);
    });
    std::uint32_t last = 0;
    for (int i = 0; i < 2000 && last < 160u * kPackets; ++i) {
        capture->Pause();
        WavContents wav;
        ASSERT_TRUE(ReadWav(FirstName(), wav));
        EXPECT_GE(wav.dataSize, last);
        last = wav.dataSize;
    }
    sender.join();
    // Loopback may drop datagrams under load; what arrived must be whole and in place.
    capture.reset();
    WavContents wav;
    ASSERT_TRUE(ReadWav(FirstName(), wav));
    EXPECT_EQ(wav.dataSize, wav.samples.size());
    EXPECT_EQ(wav.dataSize % 160, 0u);
    EXPECT_EQ(wav.samples, Bytes(wav.dataSize, 0x3C));
    EXPECT_EQ(wav.riffSize, wav.dataSize + 38);
}

// A write failure (here the file-size limit) reports result 2, and only once.
TEST_F(AudioCaptureTest, WriteFailureReportsResultTwoOnce)
{
    auto capture = Start();
    const int port = PortOf(*capture);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 46 + 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    DatagramSender phone(kPhone);
    RtpTestStream stream(0x9999);
    // Pausing pushes the buffered samples to the file, so the failure shows on the next pause
    // after the limit is passed, at the latest.
    WaitUntil([&] { return !callback_.Reports().empty(); }, std::chrono::seconds(10),
              [&](std::chrono::milliseconds) {
                  phone.Send(stream.Next(Bytes(160, 0x21)), port);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  capture->Pause();
              });
    const bool reported = callback_.WaitForReport();
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(reported);
    phone.Send(stream.Next(Bytes(160, 0x21)), port);
    capture->Pause();
    capture.reset();

    const auto reports = callback_.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, kCallRecFileError);
    EXPECT_EQ(reports[0].second, FirstName());
}

}  // namespace
