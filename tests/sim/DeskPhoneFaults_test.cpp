// The desk phones' fault switches, seen from a PC's side of the connection: a phone that answers
// nothing at login, one that refuses every login, and the names that turn them on.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/sim/PhonePeer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/Faults.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/SiteGenerator.h"

namespace dvsim {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAddress = "127.0.5.61";

class DeskPhoneFaultsTest : public ::testing::Test {
 protected:
  DeskPhoneFaultsTest() {
    SiteShape shape;
    shape.extensions = 1;
    shape.users = 1;
    shape.phoneAddress = kAddress;
    shape.firstPhonePort = 0;  // the system's choice
    site_ = GenerateSite(shape);
    phones_ = std::make_unique<DeskPhones>(site_);
    phones_->Start();
  }

  test::PhonePeer Connect() const {
    return test::PhonePeer(kAddress, kAddress, phones_->Where().front().port);
  }

  Site site_;
  std::unique_ptr<DeskPhones> phones_;
};

TEST_F(DeskPhoneFaultsTest, ASilentPhoneTakesTheConnectionAndSendsNoChallenge) {
  phones_->SetFaults({.silent = true});
  test::PhonePeer silent = Connect();
  ASSERT_TRUE(silent.Connected());
  EXPECT_EQ(silent.Next(300ms), std::nullopt);

  phones_->SetFaults({});
  test::PhonePeer normal = Connect();
  const std::optional<PhoneFrame> challenge = normal.Next();
  ASSERT_TRUE(challenge.has_value());
  EXPECT_EQ(challenge->code, phoneevent::kChallenge);
}

TEST_F(DeskPhoneFaultsTest, ARefusingPhoneEndsEveryLoginAsNotAuthenticated) {
  phones_->SetFaults({.refuseAuthentication = true});
  test::PhonePeer peer = Connect();
  const std::optional<PhoneFrame> challenge = peer.Next();
  ASSERT_TRUE(challenge.has_value());
  ASSERT_EQ(challenge->code, phoneevent::kChallenge);
  ASSERT_TRUE(peer.Send({phonecmd::kAuthResponse, {BytesTag(phonetag::kAuthData, std::vector<std::uint8_t>(16, 0))}}));
  const std::optional<PhoneFrame> end = peer.Next();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, phoneevent::kErrorTermination);
  EXPECT_EQ(end->Number(phonetag::kReason), kPhoneReasonNotAuthenticated);
}

TEST(DeskPhoneFaultNames, EachSwitchTurnsItsFaultOn) {
  struct Case {
    const char* name;
    bool DeskPhoneFaults::*field;
  } cases[] = {
      {"phone-silent", &DeskPhoneFaults::silent},
      {"phone-silent-after-login", &DeskPhoneFaults::silentAfterLogin},
      {"phone-refuse-auth", &DeskPhoneFaults::refuseAuthentication},
  };
  for (const Case& c : cases) {
    Faults faults;
    EXPECT_EQ(ApplyFaultName(faults, c.name), std::nullopt) << c.name;
    EXPECT_TRUE(faults.phone.*c.field) << c.name;
    EXPECT_NE(FaultNamesHelp().find(c.name), std::string::npos) << c.name;
  }
  Faults faults;
  EXPECT_EQ(ApplyFaultName(faults, "phone-silent=2"), "fault 'phone-silent' takes no number");
}

}  // namespace
}  // namespace dvsim
