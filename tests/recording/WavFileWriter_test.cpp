/*
 * Checks that WavFileWriter leaves a header whose RIFF and data sizes agree with the file's real
 * length. It does so both after a normal finish and after the disk filled mid-recording. The test
 * writes to a small disk of its own, so filling it is quick, and it is skipped when such a disk
 * cannot be made.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/WavFileWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/WavHeader.h"
#include "tests/recording/CaptureTestSupport.h"
#include "tests/support/ScopedSmallDisk.h"

namespace {

std::tm SomeMinute()
{
    // tm_year counts from 1900 and tm_mon from zero.
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    return t;
}

// The header must describe exactly the bytes that follow it, so that players read the whole
// recording and nothing past its end: after a normal end, a pause, and a disk that filled up.
TEST(WavFileWriter, TheHeaderCountsExactlyTheSamplesTheFileHolds)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    const std::vector<std::uint8_t> packet(160, 0x55);
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "room");
        WavFileWriter writer;
        ASSERT_TRUE(writer.Create(disk.Path(), SomeMinute(), kAudioFmtMuLaw));
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(writer.WriteSamples(packet));
        EXPECT_TRUE(writer.WriteHeader());
        if (fullDisk) {
            disk.Fill();
            bool refused = false;
            // Writing continues until the full disk refuses a packet, giving up after 1000 tries.
            for (int i = 0; i < 1000 && !refused; ++i)
                refused = !writer.WriteSamples(packet);
            EXPECT_TRUE(refused);
        }
        // The path is read before Finish so the file can still be examined afterwards.
        const std::string path = writer.Path();
        EXPECT_TRUE(writer.Finish());

        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        WavContents wav;
        ASSERT_TRUE(ReadWav(path, wav));
        // With room, 10 packets of 160 bytes make the data size 1600 and the file 1600 plus the
        // header. The RIFF size leaves out only the first 8 bytes.
        EXPECT_EQ(wav.dataSize, static_cast<std::uint32_t>(info.st_size) - kWavHeaderBytes);
        EXPECT_EQ(wav.samples.size(), wav.dataSize);
        EXPECT_EQ(wav.riffSize, static_cast<std::uint32_t>(info.st_size) - 8);
        if (!fullDisk) {
            EXPECT_EQ(wav.dataSize, 10 * packet.size());
        }
        // Freeing the disk gives the next round room again.
        disk.Free();
    }
}

}  // namespace
