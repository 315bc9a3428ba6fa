#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "pc_clients/dorvane/dataAndCtrl/calls/CallRecOpts.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "tests/calls/OwnCallsRecorders.h"
#include "tests/calls/OwnCallsTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

class MyCallRecordingTest : public OwnCallsTest {
protected:
    std::unique_ptr<MyCall> ActiveCall() { return std::make_unique<MyCall>(Report(2), &reports_, Clock()); }

    RecordingReports reports_;
};

// The unconnected phone refuses the start, but the capture stays ready for the next try, and
// the end of the call finishes it and reports a normal end without a path.
TEST_F(MyCallRecordingTest, RecordingThatEndsNormallyReportsSuccessOnceAtDeletion)
{
    auto call = ActiveCall();
    EXPECT_FALSE(call->RecordOn());
    EXPECT_TRUE(call->HasCapture());
    EXPECT_EQ(NewLogLines("MyCall", "Error"), Lines{"RecordOn PCP call[0x10000001] FAILED -- not authenticated"});
    EXPECT_TRUE(reports_.Reports().empty());

    call.reset();
    EXPECT_EQ(NewLogLines("MyCall", "Error"),
              Lines{"RecordOff PCP call[0x10000001] FAILED -- call is not recording"});
    EXPECT_EQ(reports_.Reports(), Lines{"recording 1 Bob (301) []"});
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
