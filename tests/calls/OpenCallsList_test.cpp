// The calls the program's close leaves at the phone, as the runs after it read them back: a run
// that never heard the phone's calls forgets none of them; a run that heard them forgets those the
// phone no longer has; none outlives the longest a call may run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"
#include "tests/calls/OwnCallsTestEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

using mycall::kActive;
using mycall::kOnHold;
using mycall::kRinging;

constexpr std::uint32_t kSecondCallId = 0x10000002;

// Runs of the program, one after the other, while the phone's calls go on. The calendar and the
// boot clock both run.
class OpenCallsListTest : public OwnCallsTest {
protected:
    // A call the phone reports as it begins.
    MyCall::PhoneCallReport Begins(std::uint8_t state, std::uint32_t callId) const
    {
        MyCall::PhoneCallReport report = Report(state, 0, callId);
        report.mark = boot_;
        return report;
    }
    // A call the phone had when the link came up, begun `age` seconds ago.
    MyCall::PhoneCallReport Had(std::uint8_t state, std::int64_t age, std::uint32_t callId) const
    {
        MyCall::PhoneCallReport report = Begins(state, callId);
        report.mark = boot_ - age;
        return report;
    }

    // A first run answers one caller and hears another ring, and is closed with both at the phone.
    void RunWithTwoCallsLeftAtThePhone()
    {
        MyCallsMaster run(SteppableClocks());
        run.PhoneCallsHeard();
        run.NewCall(Begins(kRinging, kCallId));
        Pass(5);
        run.UpdateCallState(kCallId, "ca1", kActive, boot_);
        run.NewCall(Begins(kRinging, kSecondCallId));
        Pass(10);
        run.Clear();
    }

    static std::string DataFolder()
    {
        std::string folder;
        AppDataDir::Get().GetPath(folder);
        return folder;
    }
    std::vector<HistOpenCall> Remembered() const { return LoadHistOpenCalls(DataFolder(), now_); }

    HistCallsStore history_;
};

// What a run in the middle may have heard of the phone's calls, and not heard all of: nothing (its
// phone was silent after the welcome, or the link never came up, or it was closed first), or
// some of the existing-call sync but not the time report that ends it.
struct MiddleRun {
    const char* what;
    std::vector<std::uint32_t> synced;
};

// Seen with the real program: a middle run whose phone stayed silent forgot the calls, and the
// next run's sync gave each a second line. Each keeps its one line, whatever the middle run heard.
TEST_F(OpenCallsListTest, ARunThatDidNotHearThePhonesCallsForgetsNone)
{
    for (const MiddleRun& middle : {MiddleRun{"nothing heard", {}}, MiddleRun{"part of the sync", {kCallId}}}) {
        SCOPED_TRACE(middle.what);
        const std::size_t linesBefore = History().size();
        RunWithTwoCallsLeftAtThePhone();
        Pass(20);
        {
            MyCallsMaster secondRun(SteppableClocks());
            for (const std::uint32_t callId : middle.synced)
                secondRun.NewCall(Had(kActive, 35, callId));
            Pass(10);
            secondRun.Clear();
        }
        EXPECT_EQ(Remembered().size(), 2u);

        Pass(20);
        MyCallsMaster thirdRun(SteppableClocks());
        thirdRun.NewCall(Had(kOnHold, 65, kCallId));
        thirdRun.NewCall(Had(kRinging, 60, kSecondCallId));
        thirdRun.PhoneCallsHeard();
        Pass(3);
        thirdRun.CallEnded(kCallId);
        thirdRun.CallEnded(kSecondCallId);

        const std::vector<HCStore::HCall> history = History();
        ASSERT_EQ(history.size(), linesBefore + 2);
        EXPECT_TRUE(history[linesBefore].answered);
        EXPECT_EQ(history[linesBefore].duration, 10 + 20 + 10 + 20 + 3);
        EXPECT_FALSE(history[linesBefore + 1].answered);
        thirdRun.Clear();
        EXPECT_TRUE(Remembered().empty());
    }
}

// A run that heard every call the phone had forgets the remembered ones it did not hear of: they
// ended while the program was closed, and their lines stand as the close wrote them.
TEST_F(OpenCallsListTest, ARunThatHeardThePhonesCallsForgetsTheOnesItDidNotFind)
{
    RunWithTwoCallsLeftAtThePhone();
    const HistOpenCall second = Remembered().at(1);
    Pass(20);
    MyCallsMaster secondRun(SteppableClocks());
    secondRun.NewCall(Had(kRinging, 30, kSecondCallId));
    secondRun.PhoneCallsHeard();
    secondRun.Clear();
    EXPECT_EQ(Remembered(), std::vector<HistOpenCall>{second});
    EXPECT_EQ(History().size(), 2u);
}

// A remembered call is looked for no longer than a call may run, however long the phone stays
// silent.
TEST_F(OpenCallsListTest, ARememberedCallIsForgottenOnceTooOldToRunStill)
{
    RunWithTwoCallsLeftAtThePhone();
    Pass(kLongestOpenCallSeconds - 15);
    {
        MyCallsMaster silentRun(SteppableClocks());
        silentRun.Clear();
    }
    EXPECT_EQ(Remembered().size(), 2u);
    Pass(6);
    MyCallsMaster laterSilentRun(SteppableClocks());
    laterSilentRun.Clear();
    EXPECT_TRUE(Remembered().empty());
}

// The phone's call ids come round again after the phone restarts: a run that did not hear all the
// phone's calls, but was told of a new call with the id of a remembered one, remembers the new
// call alone (the old one cannot be at the phone beside it), and the new call keeps one line.
TEST_F(OpenCallsListTest, ANewCallWithTheIdOfARememberedOneReplacesIt)
{
    RunWithTwoCallsLeftAtThePhone();
    Pass(600);
    {
        MyCallsMaster secondRun(SteppableClocks());
        secondRun.NewCall(Begins(kRinging, kCallId));
        Pass(5);
        secondRun.Clear();
    }
    const std::vector<HistOpenCall> remembered = Remembered();
    ASSERT_EQ(remembered.size(), 2u);
    EXPECT_EQ(remembered[0].recordId, 3);
    EXPECT_EQ(remembered[1].callId, kSecondCallId);

    Pass(5);
    MyCallsMaster thirdRun(SteppableClocks());
    thirdRun.NewCall(Had(kRinging, 10, kCallId));
    thirdRun.PhoneCallsHeard();
    thirdRun.CallEnded(kCallId);
    const std::vector<HCStore::HCall> history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[2].id, 3);
    EXPECT_EQ(history[2].duration, 0);
}

// A damaged list's impossible start (the least 64-bit number) is no call's: the call with its id
// gets a line of its own, and nothing overflows on the way.
TEST_F(OpenCallsListTest, AnImpossibleStartInTheListIsNoCallsLine)
{
    WriteFileText(DataFolder() + "/" + kHistOpenCallsFileName, std::to_string(kCallId) + ",1,-9223372036854775808,0\n");
    MyCallsMaster run(SteppableClocks());
    run.NewCall(Had(kActive, 30, kCallId));
    run.PhoneCallsHeard();
    Pass(5);
    run.CallEnded(kCallId);
    const std::vector<HCStore::HCall> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].duration, 35);
}

}  // namespace
