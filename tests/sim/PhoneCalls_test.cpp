// The simulated desk phone's transfers, seen from the PC's side of the connection.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/sim/PhoneCallsFixture.h"

namespace dvsim::test {
namespace {

using PhoneCallsTest = PhoneCallsFixture;

constexpr std::uint32_t kFirst = 0xA1;

PhoneFrame AttendedTransfer(std::uint32_t callId, std::uint32_t joinedCallId)
{
    return {phonecmd::kTransferCall,
            {NumberTag(phonetag::kCallId, callId), NumberTag(phonetag::kTransferCallId, joinedCallId)}};
}

// The phone's part in a transferred call is over: it reports the call the transfer names as
// transferred, once, then ends it and the call it was joined to, in that order.
TEST_F(PhoneCallsTest, TransferReportsOneTransferThenEndsEveryCallItLetsGo)
{
    Connect();
    const struct {
        const char* what;
        PhoneFrame transfer;
        std::vector<std::uint32_t> calls;  // answered first; all of them end, the first one transferred
    } cases[] = {
        {"blind",
         {phonecmd::kTransferCall, {NumberTag(phonetag::kCallId, 0xA1), TextTag(phonetag::kNumber, "5551234")}},
         {0xA1}},
        {"attended", AttendedTransfer(0xB1, 0xB2), {0xB1, 0xB2}},
        {"attended to an older call", AttendedTransfer(0xC2, 0xC1), {0xC1, 0xC2}},
    };
    // All cases share one connection, so each case must end every call it answers before the next
    // case runs and before ExpectNothingMore.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        for (const std::uint32_t call : t.calls)
            AnsweredCall(call);
        ASSERT_TRUE(peer_->Send(t.transfer));
        // The call named by kCallId is the one reported as transferred, even when it is the newer
        // call, as in the case with 0xC2 and 0xC1.
        const std::uint32_t named = *t.transfer.Number(phonetag::kCallId);
        ExpectState(named, phonestate::kTransferred);
        ExpectEvent(phoneevent::kCallEnded, named, phonereason::kLocalHangup);
        // A blind transfer has no joined id, so only one call is reported as ended.
        if (const std::optional<std::uint32_t> joined = t.transfer.Number(phonetag::kTransferCallId)) {
            ExpectEvent(phoneevent::kCallEnded, *joined, phonereason::kLocalHangup);
        }
        ExpectNothingMore();
        // A nullopt state means the phone no longer holds the call.
        for (const std::uint32_t call : t.calls)
            EXPECT_EQ(calls_.StateOf(call), std::nullopt);
    }
}

TEST_F(PhoneCallsTest, TransferToACallThePhoneDoesNotHaveChangesNothing)
{
    Connect();
    AnsweredCall(kFirst);
    // 0xBB was never answered. The error names that id, and the first call stays active.
    ASSERT_TRUE(peer_->Send(AttendedTransfer(kFirst, 0xBB)));
    ExpectEvent(phoneevent::kCallError, 0xBB, phonereason::kInvalidCallId);
    EXPECT_EQ(calls_.StateOf(kFirst), phonestate::kActive);
    ExpectNothingMore();
}

// The phone's own events are about calls it has: without a PC to tell, an incoming call does not
// stay on its appearance, and once a call has left the phone its far end has nothing to hang up.
TEST_F(PhoneCallsTest, OwnEventsConcernOnlyCallsThePhoneHas)
{
    // Before Attach there is no PC to tell, so the incoming call is refused and nothing is
    // recorded for it.
    EXPECT_FALSE(calls_.IncomingCall(kFirst, "ca1", "305", "Dana")) << "no PC attached yet";
    EXPECT_FALSE(calls_.HasCallOn("ca1"));
    EXPECT_EQ(calls_.StateOf(kFirst), std::nullopt);

    Connect();
    AnsweredCall(kFirst);
    EXPECT_TRUE(calls_.HasCallOn("ca1"));
    EXPECT_FALSE(calls_.HasCallOn("ca2"));
    // Parking takes the call off ca1. After that, a remote hangup finds no call to end and sends
    // no event.
    ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, kFirst)}}));
    ExpectState(kFirst, phonestate::kParked);
    EXPECT_FALSE(calls_.HasCallOn("ca1"));
    EXPECT_FALSE(calls_.RemoteHangup(kFirst));
    ExpectNothingMore();
}

// A call the phone has keeps its id: a command that would originate a new call under that id is
// refused as a real phone refuses it, and the call goes on where and as it was.
TEST_F(PhoneCallsTest, ACallIsNotOriginatedUnderTheIdOfACallThePhoneHas)
{
    Connect();
    const struct {
        const char* what;
        std::uint8_t command;
    } cases[] = {
        {"dial", phonecmd::kDialCall},
        {"seize a line", phonecmd::kSeizeLine},
        {"answer a line", phonecmd::kAnswerLine},
    };
    // Ids 0x51 to 0x53, one fresh call for each case. Each case ends its call so the next
    // AnsweredCall starts without it.
    std::uint32_t callId = 0x50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++callId;
        AnsweredCall(callId);
        ASSERT_TRUE(peer_->Send({c.command,
                                 {NumberTag(phonetag::kCallId, callId), TextTag(phonetag::kAppearance, "ca2"),
                                  TextTag(phonetag::kNumber, "306")}}));
        ExpectEvent(phoneevent::kCallError, callId, phonereason::kInvalidCallId);
        EXPECT_EQ(calls_.StateOf(callId), phonestate::kActive);
        EXPECT_FALSE(calls_.HasCallOn("ca2"));
        ASSERT_TRUE(peer_->Send({phonecmd::kEndCall, {NumberTag(phonetag::kCallId, callId)}}));
        ExpectEvent(phoneevent::kCallEnded, callId, phonereason::kLocalHangup);
    }
    ExpectNothingMore();
}

}  // namespace
}  // namespace dvsim::test

namespace dvsim::test {

// One row per originating command: its name (also used as the test name), the command frame, and
// the call states expected in order, the last of which the call keeps.
struct ProgressRow {
    const char* name;
    PhoneFrame command;
    std::vector<std::uint8_t> states;
};
// Makes gtest print a row by its name instead of its bytes.
void PrintTo(const ProgressRow& c, std::ostream* out) { *out << c.name; }

class PhoneCallProgressTest : public PhoneCallsFixture, public ::testing::WithParamInterface<ProgressRow> {};

TEST_P(PhoneCallProgressTest, NewOutgoingCallPassesThroughTheStatesOfItsMaking)
{
    Connect();
    ASSERT_TRUE(peer_->Send(GetParam().command));
    // Every row uses call id 31. Each parameter runs in its own fixture and phone, so the id never
    // clashes between rows.
    ExpectNext(phoneevent::kNewOutgoingCall, 31);
    for (const std::uint8_t state : GetParam().states)
        ExpectState(31, state);
    ExpectNothingMore();
    EXPECT_EQ(calls_.StateOf(31), GetParam().states.back());
}

// Without a number, dialling stops at kDialing. Seizing a line waits for digits, and answering a
// line goes straight to kActive.
INSTANTIATE_TEST_SUITE_P(
    Commands, PhoneCallProgressTest,
    ::testing::Values(
        ProgressRow{"Dial",
                    {phonecmd::kDialCall,
                     {NumberTag(phonetag::kCallId, 31), TextTag(phonetag::kAppearance, "ca1"),
                      TextTag(phonetag::kNumber, "305")}},
                    {phonestate::kDialing, phonestate::kRingback, phonestate::kActive}},
        ProgressRow{"DialWithoutNumber",
                    {phonecmd::kDialCall, {NumberTag(phonetag::kCallId, 31), TextTag(phonetag::kAppearance, "ca1")}},
                    {phonestate::kDialing}},
        ProgressRow{"SeizeLine",
                    {phonecmd::kSeizeLine, {NumberTag(phonetag::kCallId, 31), TextTag(phonetag::kAppearance, "L1")}},
                    {phonestate::kCapturingDigits}},
        ProgressRow{"AnswerLine",
                    {phonecmd::kAnswerLine, {NumberTag(phonetag::kCallId, 31), TextTag(phonetag::kAppearance, "L1")}},
                    {phonestate::kActive}}),
    [](const ::testing::TestParamInfo<ProgressRow>& row) { return std::string(row.param.name); });

TEST_F(PhoneCallsTest, SpeedDialDialsTheCallBeingDialledAndNoOther)
{
    Connect();
    // No appearance is given, and the call still starts and waits for digits.
    ASSERT_TRUE(peer_->Send({phonecmd::kSeizeLine, {NumberTag(phonetag::kCallId, 32)}}));
    ExpectNext(phoneevent::kNewOutgoingCall, 32);
    ExpectState(32, phonestate::kCapturingDigits);

    ASSERT_TRUE(
        peer_->Send({phonecmd::kSpeedDial, {NumberTag(phonetag::kCallId, 32), TextTag(phonetag::kNumber, "4")}}));
    for (const std::uint8_t state : {phonestate::kDialing, phonestate::kRingback, phonestate::kActive}) {
        ExpectState(32, state);
    }
    // Connected now: more digits are refused.
    ASSERT_TRUE(
        peer_->Send({phonecmd::kSpeedDial, {NumberTag(phonetag::kCallId, 32), TextTag(phonetag::kNumber, "5")}}));
    ExpectEvent(phoneevent::kCallError, 32, phonereason::kInvalidCallState);
    ExpectNothingMore();
}

TEST_F(PhoneCallsTest, CommandsForACallInTheWrongStateAreRefused)
{
    const struct {
        const char* what;
        std::uint8_t command;
        std::uint8_t stateBefore;  // reached from an answered call
    } cases[] = {
        {"answer an active call", phonecmd::kAnswerCall, phonestate::kActive},
        {"ignore an active call", phonecmd::kIgnoreCall, phonestate::kActive},
        {"hold a held call", phonecmd::kHoldCall, phonestate::kOnHold},
        {"resume an active call", phonecmd::kOffHold, phonestate::kActive},
    };
    Connect();
    // Ids 41 to 44, one per case. Only the hold case first moves its call to kOnHold, and after
    // each refusal the call keeps its earlier state.
    std::uint32_t callId = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++callId;
        AnsweredCall(callId);
        if (c.stateBefore == phonestate::kOnHold) {
            ASSERT_TRUE(peer_->Send({phonecmd::kHoldCall, {NumberTag(phonetag::kCallId, callId)}}));
            ExpectState(callId, phonestate::kOnHold);
        }
        ASSERT_TRUE(peer_->Send({c.command, {NumberTag(phonetag::kCallId, callId)}}));
        ExpectEvent(phoneevent::kCallError, callId, phonereason::kInvalidCallState);
        EXPECT_EQ(calls_.StateOf(callId), c.stateBefore);
    }
    ExpectNothingMore();
}

}  // namespace dvsim::test
