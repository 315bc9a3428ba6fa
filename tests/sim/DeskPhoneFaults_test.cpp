// The desk phones' fault switches, seen from a PC's side of the connection: a phone that answers
// nothing at login, one that refuses every login, one that drops connection attempts, and the
// names that turn them on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>

#include "tests/sim/PhonePeer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/Faults.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim {
namespace {

using namespace std::chrono_literals;

// The one address the phones listen on and every peer and raw probe connects to, so all traffic
// stays on loopback.
constexpr const char* kAddress = "127.0.5.61";

// Completed means the connect finished without error, Refused means it finished with an error, and
// Unanswered means no outcome came within the wait.
enum class Handshake { Completed, Refused, Unanswered };

// A connect that does not block, and what became of it within the wait.
Handshake ConnectWithin(std::uint16_t port, std::chrono::milliseconds wait)
{
    // SOCK_NONBLOCK lets connect return before the handshake ends, so the poll below bounds how
    // long an unanswered attempt can hold the test.
    const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, kAddress, &address.sin_addr);
    // A non-blocking connect may finish at once on loopback; any other return, an error included,
    // goes on to the poll.
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return Handshake::Completed;
    }
    // POLLOUT is raised once the connect has finished, whether it succeeded or failed.
    pollfd done = {socket.Get(), POLLOUT, 0};
    // A timeout (0) and a failed poll (-1) both count as unanswered; with a 300ms wait, poll gets
    // a timeout of 300.
    if (::poll(&done, 1, static_cast<int>(wait.count())) != 1)
        return Handshake::Unanswered;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    // After POLLOUT, SO_ERROR holds the connect's outcome: 0 is a finished handshake, and any
    // error such as a refusal gives Refused.
    return error == 0 ? Handshake::Completed : Handshake::Refused;
}

class DeskPhoneFaultsTest : public ::testing::Test {
protected:
    DeskPhoneFaultsTest()
    {
        SiteShape shape;
        shape.extensions = 1;
        shape.users = 1;
        shape.phoneAddress = kAddress;
        // Port 0 lets the system pick a free port, which Connect and the drop test read back
        // through Where().
        shape.firstPhonePort = 0;  // the system's choice
        site_ = GenerateSite(shape);
        phones_ = std::make_unique<DeskPhones>(site_);
        // The phones must be started before any test connects to them.
        phones_->Start();
    }

    // Each call opens a new connection to the port of the only phone the one-extension site has.
    test::PhonePeer Connect() const { return test::PhonePeer(kAddress, kAddress, phones_->Where().front().port); }

    Site site_;
    std::unique_ptr<DeskPhones> phones_;
};

TEST_F(DeskPhoneFaultsTest, ASilentPhoneTakesTheConnectionAndSendsNoChallenge)
{
    phones_->SetFaults({.silent = true});
    test::PhonePeer silent = Connect();
    ASSERT_TRUE(silent.Connected());
    // The connection is accepted but no frame arrives within 300ms.
    EXPECT_EQ(silent.Next(300ms), std::nullopt);

    // An empty fault set turns every switch off, and the next connection gets its challenge again.
    phones_->SetFaults({});
    test::PhonePeer normal = Connect();
    const std::optional<PhoneFrame> challenge = normal.Next();
    ASSERT_TRUE(challenge.has_value());
    EXPECT_EQ(challenge->code, phoneevent::kChallenge);
}

TEST_F(DeskPhoneFaultsTest, ARefusingPhoneEndsEveryLoginAsNotAuthenticated)
{
    phones_->SetFaults({.refuseAuthentication = true});
    test::PhonePeer peer = Connect();
    const std::optional<PhoneFrame> challenge = peer.Next();
    ASSERT_TRUE(challenge.has_value());
    ASSERT_EQ(challenge->code, phoneevent::kChallenge);
    ASSERT_TRUE(
        peer.Send({phonecmd::kAuthResponse, {BytesTag(phonetag::kAuthData, std::vector<std::uint8_t>(16, 0))}}));
    const std::optional<PhoneFrame> end = peer.Next();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, phoneevent::kErrorTermination);
    EXPECT_EQ(end->Number(phonetag::kReason), kPhoneReasonNotAuthenticated);
}

TEST_F(DeskPhoneFaultsTest, APhoneThatDropsConnectsLeavesAttemptsUnansweredUntilTheSwitchGoesOff)
{
    // The port is read before the fault is set, for the raw probes that do not go through
    // PhonePeer.
    const std::uint16_t port = phones_->Where().front().port;
    test::PhonePeer earlier = Connect();
    // Reading the challenge shows the earlier connection was accepted before the switch was turned
    // on.
    ASSERT_TRUE(earlier.Next().has_value()) << "the challenge of a connection made before";

    phones_->SetFaults({.dropConnects = true});
    // Loopback answers a connect within microseconds, or refuses it at once.
    EXPECT_EQ(ConnectWithin(port, 300ms), Handshake::Unanswered);
    // A second attempt shows the drop holds for more than one connect.
    EXPECT_EQ(ConnectWithin(port, 300ms), Handshake::Unanswered);
    // The connection made before stays and is still served: its login gets an answer.
    ASSERT_TRUE(
        earlier.Send({phonecmd::kAuthResponse, {BytesTag(phonetag::kAuthData, std::vector<std::uint8_t>(16, 0))}}));
    // Any frame counts as an answer here; its code is not checked.
    EXPECT_TRUE(earlier.Next().has_value());

    phones_->SetFaults({});
    test::PhonePeer later = Connect();
    const std::optional<PhoneFrame> challenge = later.Next();
    ASSERT_TRUE(challenge.has_value());
    EXPECT_EQ(challenge->code, phoneevent::kChallenge);
}

TEST(DeskPhoneFaultNames, EachSwitchTurnsItsFaultOn)
{
    struct Case {
        const char* name;
        // A pointer to the bool member that the name should set, read below as
        // faults.phone.*c.field.
        bool DeskPhoneFaults::*field;
    } cases[] = {
        {"phone-silent", &DeskPhoneFaults::silent},
        {"phone-silent-after-login", &DeskPhoneFaults::silentAfterLogin},
        {"phone-refuse-auth", &DeskPhoneFaults::refuseAuthentication},
        {"phone-drop-connect", &DeskPhoneFaults::dropConnects},
    };
    for (const Case& c : cases) {
        Faults faults;
        // Each name is applied to a fresh Faults; a nullopt result means the name was accepted
        // without error.
        EXPECT_EQ(ApplyFaultName(faults, c.name), std::nullopt) << c.name;
        EXPECT_TRUE(faults.phone.*c.field) << c.name;
        // Each name must also appear in the help text the fault names give.
        EXPECT_NE(FaultNamesHelp().find(c.name), std::string::npos) << c.name;
    }
    Faults faults;
    // A number after a name that takes none is rejected, and the error names the fault.
    EXPECT_EQ(ApplyFaultName(faults, "phone-silent=2"), "fault 'phone-silent' takes no number");
}

}  // namespace
}  // namespace dvsim
