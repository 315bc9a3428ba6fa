// The simulated desk phone's transfers, seen from the PC's side of the connection.
#include <gtest/gtest.h>

#include <vector>

#include "tests/sim/PhoneCallsFixture.h"

namespace dvsim::test {
namespace {

using PhoneCallsTest = PhoneCallsFixture;

constexpr std::uint32_t kFirst = 0xA1;

PhoneFrame AttendedTransfer(std::uint32_t callId, std::uint32_t joinedCallId) {
  return {phonecmd::kTransferCall,
          {NumberTag(phonetag::kCallId, callId), NumberTag(phonetag::kTransferCallId, joinedCallId)}};
}

// The phone's part in a transferred call is over: it reports each call it let go as transferred,
// then ended.
TEST_F(PhoneCallsTest, TransferEndsEveryCallItLetsGo) {
  Connect();
  const struct {
    const char* what;
    PhoneFrame transfer;
    std::vector<std::uint32_t> calls;  // answered first; all of them end
  } cases[] = {
      {"blind",
       {phonecmd::kTransferCall, {NumberTag(phonetag::kCallId, 0xA1), TextTag(phonetag::kNumber, "5551234")}},
       {0xA1}},
      {"attended", AttendedTransfer(0xB1, 0xB2), {0xB1, 0xB2}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    for (const std::uint32_t call : t.calls) AnsweredCall(call);
    ASSERT_TRUE(peer_->Send(t.transfer));
    for (const std::uint32_t call : t.calls) {
      ExpectState(call, phonestate::kTransferred);
      ExpectEvent(phoneevent::kCallEnded, call, phonereason::kLocalHangup);
      EXPECT_EQ(calls_.StateOf(call), std::nullopt);
    }
  }
  ExpectNothingMore();
}

TEST_F(PhoneCallsTest, TransferToACallThePhoneDoesNotHaveChangesNothing) {
  Connect();
  AnsweredCall(kFirst);
  ASSERT_TRUE(peer_->Send(AttendedTransfer(kFirst, 0xBB)));
  ExpectEvent(phoneevent::kCallError, 0xBB, phonereason::kInvalidCallId);
  EXPECT_EQ(calls_.StateOf(kFirst), phonestate::kActive);
  ExpectNothingMore();
}

}  // namespace
}  // namespace dvsim::test
