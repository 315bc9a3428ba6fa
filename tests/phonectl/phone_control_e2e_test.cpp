// The phone-control API end to end: the phone link against the simulated desk phone of a
// generated site, with its reports carried to test windows by the callback manager.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <functional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/phonectl/PhoneControl_impl.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "tests/phonectl/FakeAuthClock.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

using namespace phonekit;
namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;
namespace ev = dvsim::phoneevent;

// Upper bound for every wait on a window or on the phone's received frames.
constexpr int kPatienceMs = 10000;
// A call id of the phone's own making. It lies outside the range NewCallId draws from, which
// starts at 0x10000001.
constexpr std::uint32_t kIncoming = 0x00000A01;

dvsim::Site MakeSite()
{
    // Tests index the front handset and user, outsideLines[0], callQueues[0] and callMonitors[0].
    // The configuration test also expects one queue and one monitor appearance and as many line
    // appearances as outside lines, so these counts are tied to those checks.
    dvsim::SiteShape shape;
    shape.extensions = 3;
    shape.users = 1;
    shape.outsideLines = 2;
    shape.parkingOrbits = 1;
    shape.callQueues = 1;
    shape.agentsPerQueue = 1;
    shape.callMonitors = 1;
    shape.phoneAddress = kPhoneAddress;
    // The first user's desk phone takes a port of the system's choice.
    shape.firstPhonePort = 0;
    return dvsim::GenerateSite(shape);
}

// A port on the phone's address where nothing listens.
int UnusedPort()
{
    // Binding on the phone's address to port 0 lets the system choose a port free there, read back
    // with getsockname. Once the socket is closed nothing listens on it, so a connect there is
    // refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, kPhoneAddress, &address.sin_addr);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A received command's tags as "id=value" in frame order, each read as its id's kind.
std::string Describe(const dvsim::PhoneFrame& frame)
{
    // Call id tags print as hexadecimal without leading zeros, so 0x00000A01 reads a01 and
    // 0x10000001 reads 10000001. Flag tags print true for the single byte 0x69, false for a single
    // zero byte and ? otherwise. Every other tag prints as quoted text.
    std::string out;
    for (const dvsim::PhoneTag& t : frame.tags) {
        out += out.empty() ? "" : " ";
        out += std::to_string(t.id) + "=";
        switch (t.id) {
        case tag::kCallId:
        case tag::kTransferCallId:
        case tag::kConferenceCallId: {
            char hex[16];
            // The value is looked up by the tag's id; a missing number prints as 0.
            std::snprintf(hex, sizeof hex, "%x", frame.Number(t.id).value_or(0));
            out += hex;
            break;
        }
        case tag::kPhysicalPfk:
        case tag::kIntercom:
            out += t.data.size() == 1 && t.data[0] == 0x69  ? "true"
                   : t.data == std::vector<std::uint8_t>{0} ? "false"
                                                            : "?";
            break;
        default:
            out += "'" + frame.Text(t.id).value_or("<no text>") + "'";
        }
    }
    return out;
}

class PhoneControlE2ETest : public PcpLogTest {
protected:
    // Members are built in declaration order, not the order written here. handset_ copies from
    // site_, phone_ uses handset_, and control_, declared last, reads authClock_ and pingClock_
    // through Options, so those must stay declared before it.
    PhoneControlE2ETest()
        : site_(MakeSite()),
          handset_(site_.handsets.front()),
          phone_(handset_),
          auth_(dvsim::PhoneAuth::ForHandset(site_, handset_)),
          control_(std::make_unique<PhoneControl_impl>(Options()))
    {
        // StartDeskPhone starts the phone with auth_ and calls_ as its behaviours; the phone's
        // threads use them until the destructor stops it.
        StartDeskPhone(phone_, auth_, calls_);
        // Reports go to manager_. Only the login window is registered here, so main-window reports
        // wait in the manager's backlog until a test registers main_.
        control_->SetCallback(&manager_);
        manager_.SetLoginWindow(login_.Handle());
    }

    ~PhoneControlE2ETest() override
    {
        // The phone's threads call the behaviours declared after it: they end first.
        phone_.Stop();
        // control_, declared last, is destroyed first among the members, before the manager it
        // reports into.
        control_->ClearCallback();
    }

    PCPNetworkOptions Options()
    {
        PCPNetworkOptions options;
        // Authentication timers come from authClock_, so a test fires the timeout with Expire
        // instead of waiting. The ping supervision takes pingClock_, which no test here advances.
        options.authTimers = authClock_.Factory();
        options.pingTiming = DrivenTiming(pingClock_);
        return options;
    }

    // The handset's MAC text as bytes, for the expected-MAC argument and for comparing with the
    // station configuration.
    std::vector<std::uint8_t> Mac() const { return dvsim::MacBytes(handset_.mac).value(); }

    bool Connect(const dvsim::Key8& key, std::vector<std::uint8_t> expectedMac = {}, int port = -1)
    {
        // A negative port stands for the desk phone's own port; the one case that needs a refused
        // connect passes UnusedPort instead.
        return control_->ConnectToStation(kPhoneAddress, port < 0 ? phone_.Port() : port, key.data(), key.size(), true,
                                          nullptr, expectedMac);
    }

    // The authentication result that the login window receives.
    std::unique_ptr<PCPAuthResParams> AuthResult() { return TakeAuthResult(login_, manager_); }

    void Authenticate()
    {
        // A failed ASSERT in this helper returns from the helper only; the test that called it
        // goes on. Success is result 0 on the login window.
        ASSERT_TRUE(Connect(site_.adminKeySecret, Mac()));
        auto result = AuthResult();
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->result, 0);
    }

    // The next report the main window receives, as its message number.
    std::uint32_t NextMainMessage(std::uint32_t& id)
    {
        TestWindow::Msg message;
        // On timeout it returns 0, a number no expected message has, so the caller's ASSERT_EQ
        // fails instead of hanging. id is then left as it was.
        if (!main_.WaitForMessage(message, kPatienceMs)) {
            return 0;
        }
        id = static_cast<std::uint32_t>(message.lParam);
        return message.msg;
    }

    // From now on Received looks only at frames that arrive later.
    void Mark() { mark_ = std::chrono::steady_clock::now(); }

    // The first frame with the code that the phone received since the mark, waiting for it.
    std::optional<dvsim::PhoneFrame> Received(std::uint8_t code)
    {
        // Frames are matched on receive time against the mark, on being decoded at all (f.frame
        // set) and on the code. The first match is returned, or nothing after kPatienceMs.
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) { return f.time >= mark_ && f.frame && f.frame->code == code; },
            std::chrono::milliseconds(kPatienceMs));
        return received ? received->frame : std::nullopt;
    }

    // Frames the phone received since the mark.
    std::size_t ReceivedSinceMark() const
    {
        // Counts frames by time alone, undecoded ones included, so a refused command that still
        // sent anything would show.
        std::size_t count = 0;
        for (const auto& f : phone_.Received().All()) {
            count += f.time >= mark_ ? 1 : 0;
        }
        return count;
    }

    // Starts at the steady clock's epoch, so before any Mark every received frame counts.
    std::chrono::steady_clock::time_point mark_{};
    dvsim::Site site_;
    dvsim::Handset handset_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    FakeAuthClock authClock_;
    ManualClock pingClock_;
    PhoneControlCBMgr manager_;
    TestWindow login_;
    TestWindow main_;
    std::unique_ptr<PhoneControl_impl> control_;
};

TEST_F(PhoneControlE2ETest, AuthenticationSucceedsAndFillsTheStationConfiguration)
{
    Authenticate();
    EXPECT_EQ(auth_.LastConstant(), 1);
    StationAppearanceConfig copy;
    // Read after the success result was taken, so the configuration is filled by the time that
    // result reaches the login window.
    StationConfig()->GetStationAppearanceConfig(copy);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.phoneAddress, kPhoneAddress);
    EXPECT_EQ(std::vector<std::uint8_t>(copy.mac.begin(), copy.mac.end()), Mac());
    EXPECT_EQ(copy.phoneDesc.appearanceName, "station");
    EXPECT_EQ(copy.phoneDesc.extension, handset_.extension);
    EXPECT_EQ(copy.phoneDesc.ownerName, site_.users.front().name);
    EXPECT_EQ(copy.phoneDesc.ownerDetail, handset_.number);
    EXPECT_EQ(copy.phoneDesc.field5, handset_.name);
    EXPECT_EQ(copy.phoneDesc.field6, handset_.mac) << "the description's last field, without its line end";
    ASSERT_EQ(copy.callAppearances.size(), 2u);
    EXPECT_EQ(copy.callAppearances[0].label, "Line 1");
    EXPECT_EQ(copy.callAppearances[0].extension, handset_.extension);
    ASSERT_EQ(copy.lineAppearances.size(), site_.outsideLines.size());
    EXPECT_EQ(copy.lineAppearances[0].appearanceName, site_.outsideLines[0].appearanceName);
    EXPECT_EQ(copy.lineAppearances[0].lineName, site_.outsideLines[0].name);
    EXPECT_TRUE(copy.lineAppearances[0].ringing);
    ASSERT_EQ(copy.queueAppearances.size(), 1u);
    EXPECT_EQ(copy.queueAppearances[0].displayName, site_.callQueues[0].name);
    ASSERT_EQ(copy.monitorAppearances.size(), 1u);
    EXPECT_EQ(copy.monitorAppearances[0].displayName, site_.callMonitors[0].name);
    EXPECT_EQ(copy.softwareVersion, "simdesk1.0");
}

TEST_F(PhoneControlE2ETest, EveryFailureResultIsReached)
{
    // The key's first byte and the MAC's last byte are altered, so each differs from the right
    // value in one place.
    dvsim::Key8 wrongKey = site_.adminKeySecret;
    wrongKey[0] ^= 0xFF;
    std::vector<std::uint8_t> otherMac = Mac();
    otherMac[5] ^= 0x01;
    const struct {
        const char* what;
        dvsim::PhoneAuthOutcome outcome;
        std::function<bool()> connect;
        bool connected;
        std::uint8_t result;
    } cases[] = {
        {"nothing listens", dvsim::PhoneAuthOutcome::Welcome,
         [&] { return Connect(site_.adminKeySecret, {}, UnusedPort()); }, false, 1},
        {"wrong credential", dvsim::PhoneAuthOutcome::Welcome, [&] { return Connect(wrongKey); }, true, 2},
        {"another phone's MAC", dvsim::PhoneAuthOutcome::Welcome,
         [&] { return Connect(site_.adminKeySecret, otherMac); }, true, 2},
        {"welcome without configuration", dvsim::PhoneAuthOutcome::WelcomeWithoutConfig,
         [&] { return Connect(site_.adminKeySecret); }, true, 2},
        {"too many connections", dvsim::PhoneAuthOutcome::TooManyConnections,
         [&] { return Connect(site_.adminKeySecret); }, true, 3},
        {"reset by the phone", dvsim::PhoneAuthOutcome::ResetOnAnswer, [&] { return Connect(site_.adminKeySecret); },
         true, 4},
    };
    // All cases run on one control_ and one phone. Each case sets the phone's next outcome, and
    // each, even the refused connect, posts one authentication result carrying the phone's
    // address.
    for (const auto& c : cases) {
        auth_.SetOutcome(c.outcome);
        EXPECT_EQ(c.connect(), c.connected) << c.what;
        auto result = AuthResult();
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->result, c.result) << c.what;
        EXPECT_EQ(result->phoneAddress, kPhoneAddress) << c.what;
    }
    // Counts answers the phone turned down: the wrong-key case alone.
    EXPECT_EQ(auth_.WrongAnswers(), 1u);
    // Only the expected phone's MAC had the credential's answer.
    EXPECT_TRUE(Logged("Error", "Authenticator: Authenticator::Challenge() failed -- phone MAC"));
}

TEST_F(PhoneControlE2ETest, UnansweredAuthenticationTimesOutWithSeven)
{
    auth_.SetOutcome(dvsim::PhoneAuthOutcome::NoWelcome);
    ASSERT_TRUE(Connect(site_.adminKeySecret));
    // Waits until the phone has the answer to its challenge; by then the 120000 ms timer is armed
    // and can be read and fired.
    ASSERT_TRUE(Received(cmd::kAuthResponse));
    EXPECT_EQ(authClock_.ArmedMs(), 120000);
    // Expire fires the armed timer at once; the test expects result 7 for the unanswered
    // authentication.
    ASSERT_TRUE(authClock_.Expire());
    auto result = AuthResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->result, 7);
}

TEST_F(PhoneControlE2ETest, CommandsBeforeTheWelcomeReturnOneAndSendNothing)
{
    auth_.SetOutcome(dvsim::PhoneAuthOutcome::NoWelcome);
    ASSERT_TRUE(Connect(site_.adminKeySecret));
    ASSERT_TRUE(Received(cmd::kAuthResponse));
    // A valid own id, so the commands are refused for the missing welcome and not for a bad id.
    const std::uint32_t own = control_->NewCallId();
    const std::vector<std::uint8_t> results = {
        control_->AnswerLine(own, "L1", false, nullptr),
        control_->SeizeLine(own, "L1", false, nullptr),
        control_->AnswerCall(kIncoming),
        control_->DialCall(own, "ca1"),
        control_->DialCallAppearance(own, "ca1", "5551234", false, nullptr, true),
        control_->IgnoreCall(kIncoming),
        control_->SpeedDialRequest(kIncoming, "12"),
        control_->EndCall(kPcpNoCallId),
        control_->HoldCall(kIncoming),
        control_->ResumeCall(kIncoming),
        control_->ParkCall(kIncoming),
        control_->BlindTransferCall(kIncoming, "1001"),
        control_->AttendedTransferCall(kIncoming, own),
        control_->AddToConferenceCall(own, kIncoming),
        control_->StartRecordCall(kIncoming, 0x7F000002, 5004),
        control_->StopRecordCall(kIncoming),
    };
    // All sixteen commands must return 1; k in the message is the command's place in the list.
    for (std::size_t k = 0; k < results.size(); ++k) {
        EXPECT_EQ(results[k], 1) << "command " << k;
    }
    EXPECT_TRUE(Logged("Debug", "PCPNetwork::Send(end call) unauthenticated - ignoring"));
    // The phone received the answer to its challenge and nothing else.
    const auto frames = phone_.Received().All();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frame->code, cmd::kAuthResponse);
}

TEST_F(PhoneControlE2ETest, EveryCommandSendsItsFrameAndReturnsThePhonesResult)
{
    Authenticate();
    // Four ids drawn in a row. The first is 0x10000001, and the tag strings below show b, c and d
    // as 0x10000002 to 0x10000004.
    const std::uint32_t a = control_->NewCallId();
    const std::uint32_t b = control_->NewCallId();
    const std::uint32_t c = control_->NewCallId();
    const std::uint32_t d = control_->NewCallId();
    ASSERT_EQ(a, 0x10000001u);
    // The phone gets a call with id kIncoming for the cases that act on it.
    calls_.IncomingCall(kIncoming, "ca2", "1001", "Bob");
    const std::string line = site_.outsideLines[0].appearanceName;

    const struct {
        const char* what;
        std::function<std::uint8_t()> run;
        std::uint8_t code;
        std::string tags;
        std::uint8_t result;
    } cases[] = {
        {"dial on an appearance", [&] { return control_->DialCallAppearance(a, "ca1", "5551234", false, "Ann", true); },
         cmd::kDialCall, "0='ca1' 1=10000001 2='5551234' 3='Ann' 4=true 5=false", 0},
        {"dial", [&] { return control_->DialCall(b, "ca2"); }, cmd::kDialCall, "0='ca2' 1=10000002 4=false 5=false", 0},
        {"answer line", [&] { return control_->AnswerLine(c, line.c_str(), false, nullptr); }, cmd::kAnswerLine,
         "0='" + line + "' 1=10000003 4=false", 0},
        {"seize line", [&] { return control_->SeizeLine(d, line.c_str(), true, "Desk"); }, cmd::kSeizeLine,
         "0='" + line + "' 1=10000004 4=true 3='Desk'", 0},
        {"answer call", [&] { return control_->AnswerCall(kIncoming); }, cmd::kAnswerCall, "1=a01", 0},
        {"hold", [&] { return control_->HoldCall(kIncoming); }, cmd::kHoldCall, "1=a01", 0},
        {"resume", [&] { return control_->ResumeCall(kIncoming); }, cmd::kOffHold, "1=a01", 0},
        {"conference", [&] { return control_->AddToConferenceCall(a, kIncoming); }, cmd::kConferenceCall,
         "1=10000001 18=a01", 0},
        {"speed dial", [&] { return control_->SpeedDialRequest(kIncoming, "123"); }, cmd::kSpeedDial, "1=a01 2='123'",
         0},
        {"start recording", [&] { return control_->StartRecordCall(kIncoming, 0x0A010203, 5004); }, cmd::kStartRecord,
         "1=a01 20='10.1.2.3:5004'", 0},
        {"stop recording", [&] { return control_->StopRecordCall(kIncoming); }, cmd::kStopRecord, "1=a01", 0},
        {"blind transfer", [&] { return control_->BlindTransferCall(b, nullptr); }, cmd::kTransferCall,
         "1=10000002 2=''", 0},
        {"attended transfer", [&] { return control_->AttendedTransferCall(c, d); }, cmd::kTransferCall,
         "1=10000003 17=10000004", 0},
        {"park", [&] { return control_->ParkCall(a); }, cmd::kParkCall, "1=10000001", 0},
        {"end", [&] { return control_->EndCall(kIncoming); }, cmd::kEndCall, "1=a01", 0},
        {"hold an unknown call", [&] { return control_->HoldCall(0x0BBB); }, cmd::kHoldCall, "1=bbb", 4},
        {"phone refuses",
         [&] {
             // The phone fails the next ignore with result 5, which the command returns as it is.
             calls_.FailNext(cmd::kIgnoreCall, 5);
             return control_->IgnoreCall(d);
         },
         cmd::kIgnoreCall, "1=10000004", 5},
    };
    // Cases run in list order on shared calls. The answer comes before hold and resume, conference
    // and park act on a, and end comes after everything else on kIncoming, so reordering them
    // changes the states the phone sees.
    for (const auto& t : cases) {
        Mark();
        // Each run returns the phone's result; Received then finds the frame sent since the Mark,
        // and Describe renders its tags. In the first case tags 0 to 5 carry appearance, call id,
        // number, text and the two flags, and DialCall leaves 2 and 3 out. The recording target
        // goes as one host:port text tag 20.
        EXPECT_EQ(t.run(), t.result) << t.what;
        const auto frame = Received(t.code);
        ASSERT_TRUE(frame) << t.what;
        EXPECT_EQ(Describe(*frame), t.tags) << t.what;
    }
    EXPECT_EQ(calls_.StateOf(kIncoming), std::nullopt);
    EXPECT_EQ(calls_.StateOf(a), std::nullopt);  // parked away
}

TEST_F(PhoneControlE2ETest, CallsPassThroughTheirStatesAndCommandsInTheWrongStateAreRefused)
{
    Authenticate();
    // Registered after authentication, so call reports reach main_ directly.
    ASSERT_TRUE(manager_.SetMainWindow(main_.Handle()));
    const std::uint32_t dialled = control_->NewCallId();
    ASSERT_EQ(control_->DialCallAppearance(dialled, "ca1", "5551234", false, "Ann", true), 0);
    std::uint32_t id = 0;
    ASSERT_EQ(NextMainMessage(id), 0x8032u);
    const auto call = manager_.TakeMsg<PCPNewCallParams>(id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->direction, 1);
    // Dialing, ringback, then connected.
    for (const int state : {12, 4, 2}) {
        ASSERT_EQ(NextMainMessage(id), 0x8035u);
        EXPECT_EQ(manager_.TakeMsg<PCPCallStateUpdateParams>(id)->callState, state);
    }

    // Each refusal returns this value and leaves the call as it was, so the hold and resume that
    // follow still succeed.
    const std::uint8_t kInvalidCallState = pcpValue(PCPCommandResult::InvalidCallState);
    EXPECT_EQ(control_->ResumeCall(dialled), kInvalidCallState) << "not on hold";
    EXPECT_EQ(control_->AnswerCall(dialled), kInvalidCallState) << "already active";
    EXPECT_EQ(control_->HoldCall(dialled), 0);
    EXPECT_EQ(control_->HoldCall(dialled), kInvalidCallState) << "already on hold";
    EXPECT_EQ(control_->ResumeCall(dialled), 0);

    // A seized line waits for digits; a speed dial gives them, and the call connects.
    const std::string line = site_.outsideLines[0].appearanceName;
    const std::uint32_t seized = control_->NewCallId();
    ASSERT_EQ(control_->SeizeLine(seized, line.c_str(), true, "Desk"), 0);
    EXPECT_EQ(control_->SpeedDialRequest(seized, "4"), 0);
    // The phone takes commands in order: the hold finds the call connected.
    EXPECT_EQ(control_->HoldCall(seized), 0);
    EXPECT_EQ(calls_.StateOf(seized), 1);
}

TEST_F(PhoneControlE2ETest, CommandWithoutAnAnswerTimesOut)
{
    // A short wait, so the test need not sit through the product's 15 seconds.
    PCPNetworkOptions options = Options();
    options.commandResultWaitMs = 100;
    // Replacing control_ destroys the fixture's object; the new one needs its callback set before
    // Authenticate.
    control_ = std::make_unique<PhoneControl_impl>(std::move(options));
    control_->SetCallback(&manager_);
    Authenticate();
    calls_.IncomingCall(kIncoming, "ca2", "1001", "Bob");
    // The phone drops its answer to the next answer-call command, so the wait runs out, and the
    // test expects 241 then.
    calls_.IgnoreNext(cmd::kAnswerCall);
    EXPECT_EQ(control_->AnswerCall(kIncoming), 241);
}

TEST_F(PhoneControlE2ETest, CommandsForNoCallLeaveTheCallIdOutAndDoNotWait)
{
    Authenticate();
    calls_.IncomingCall(kIncoming, "ca1", "1001", "Bob");
    // The phone acts on its newest call; nothing it reports names "no call", so nothing waits.
    const struct {
        std::function<std::uint8_t()> run;
        std::uint8_t code;
        std::string tags;
    } cases[] = {
        {[&] { return control_->HoldCall(kPcpNoCallId); }, cmd::kHoldCall, ""},
        {[&] { return control_->ResumeCall(kPcpNoCallId); }, cmd::kOffHold, ""},
        {[&] { return control_->SpeedDialRequest(kPcpNoCallId, "9"); }, cmd::kSpeedDial, "2='9'"},
        {[&] { return control_->StartRecordCall(kPcpNoCallId, 0x7F000002, 6000); }, cmd::kStartRecord,
         "20='127.0.0.2:6000'"},
        {[&] { return control_->StopRecordCall(kPcpNoCallId); }, cmd::kStopRecord, ""},
        {[&] { return control_->EndCall(kPcpNoCallId); }, cmd::kEndCall, ""},
    };
    // With kPcpNoCallId the frame carries no call id tag. An empty string means no tags at all;
    // the other cases keep only their own tags.
    for (const auto& t : cases) {
        Mark();
        EXPECT_EQ(t.run(), 0) << int(t.code);
        const auto frame = Received(t.code);
        ASSERT_TRUE(frame) << int(t.code);
        EXPECT_EQ(Describe(*frame), t.tags) << int(t.code);
    }
}

TEST_F(PhoneControlE2ETest, EventWithoutAHandlerIsLoggedAndTheLinkStays)
{
    Authenticate();
    // The first connection's session, used to send events from the phone's side directly.
    const auto session = phone_.WaitForConnection(1, std::chrono::milliseconds(kPatienceMs));
    ASSERT_NE(session, nullptr);
    // An event code with no handler on this side; the link logs it.
    ASSERT_TRUE(session->Send({0x4C, {dvsim::NumberTag(tag::kCallId, 1)}}));
    ASSERT_TRUE(calls_.IncomingCall(kIncoming, "ca1", "1001", "Bob"));
    // The incoming call and its answer afterwards show the link kept working.
    EXPECT_EQ(control_->AnswerCall(kIncoming), 0);
    EXPECT_TRUE(Logged("Error", "No event handler for unrecognized event"));
}

TEST_F(PhoneControlE2ETest, RefusalsComeBeforeAnythingIsBuilt)
{
    Authenticate();
    // Frames after this point would mean a refused command sent something.
    Mark();
    const struct {
        const char* what;
        std::function<std::uint8_t()> run;
        std::uint8_t result;
    } cases[] = {
        {"line with the phone's id", [&] { return control_->AnswerLine(kIncoming, "", false, nullptr); }, 4},
        {"line without appearance", [&] { return control_->SeizeLine(control_->NewCallId(), nullptr, false, nullptr); },
         242},
        {"dial with the phone's id", [&] { return control_->DialCall(kIncoming, "ca1"); }, 4},
        {"dial without appearance",
         [&] { return control_->DialCallAppearance(control_->NewCallId(), "", "1", false, nullptr, false); }, 242},
        {"speed dial without digits", [&] { return control_->SpeedDialRequest(kIncoming, ""); }, 242},
    };
    // kIncoming lies outside the own range, so line and dial commands with it get 4. An empty or
    // null appearance, or empty digits, get 242.
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(), c.result) << c.what;
    }
    EXPECT_EQ(ReceivedSinceMark(), 0u);
}

TEST_F(PhoneControlE2ETest, ReportsReachTheWindowsAndTheBacklogKeepsItsOrder)
{
    Authenticate();
    // Reports made before the main window registers, and after: one order throughout.
    ASSERT_TRUE(calls_.IncomingCall(kIncoming, "ca1", "1001", "Bob"));
    ASSERT_TRUE(calls_.CallerIdUpdate(kIncoming, "ca1", "1002", "Robert"));
    ASSERT_TRUE(calls_.VoiceMessages("ca1", 5, 2));
    ASSERT_EQ(control_->AnswerCall(kIncoming), 0);
    ASSERT_TRUE(calls_.PhoneTime(1700000000));
    ASSERT_TRUE(manager_.SetMainWindow(main_.Handle()));
    ASSERT_TRUE(calls_.RemoteHangup(kIncoming));
    ASSERT_TRUE(calls_.ErrorTerminate(3));

    std::uint32_t id = 0;
    ASSERT_EQ(NextMainMessage(id), 0x8032u);
    auto call = manager_.TakeMsg<PCPNewCallParams>(id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->callId, kIncoming);
    EXPECT_EQ(call->number, "1001");
    EXPECT_EQ(call->callerIdName, "Bob");
    EXPECT_EQ(call->direction, 0);
    // This test expects direction 0 and state 5 for a call the phone offers; the state test
    // expects direction 1 for a dialled call.
    EXPECT_EQ(call->callState, 5);

    ASSERT_EQ(NextMainMessage(id), 0x8034u);
    auto callerId = manager_.TakeMsg<PCPCallIDInfoUpdateParams>(id);
    ASSERT_NE(callerId, nullptr);
    EXPECT_EQ(callerId->callerIdName, "Robert");

    ASSERT_EQ(NextMainMessage(id), 0x8036u);
    auto messages = manager_.TakeMsg<PCPVoiceMsgUpdateParams>(id);
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->total, 5u);
    EXPECT_EQ(messages->newMessages, 2u);

    ASSERT_EQ(NextMainMessage(id), 0x8035u);
    EXPECT_EQ(manager_.TakeMsg<PCPCallStateUpdateParams>(id)->callState, 2);

    ASSERT_EQ(NextMainMessage(id), 0x8037u);
    EXPECT_EQ(manager_.TakeMsg<PCPTimeParams>(id)->time, 1700000000);

    ASSERT_EQ(NextMainMessage(id), 0x8033u);
    auto ended = manager_.TakeMsg<PCPCallEndedParams>(id);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->callId, kIncoming);
    EXPECT_EQ(ended->reason, 17);

    // The phone's error termination after authentication ends the link as a phone-side error.
    ASSERT_EQ(NextMainMessage(id), 0x8031u);
    EXPECT_EQ(manager_.TakeMsg<PCPConnClosedParams>(id)->source, 3);

    // A local hangup is reported even with the link down.
    ASSERT_TRUE(control_->ReportLocalHangup(0x0C0C));
    ASSERT_EQ(NextMainMessage(id), 0x8033u);
    ended = manager_.TakeMsg<PCPCallEndedParams>(id);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->callId, 0x0C0Cu);
    EXPECT_EQ(ended->reason, 16);

    // Only the authentication result went to the login window.
    TestWindow::Msg extra;
    // A zero wait polls the login window once.
    EXPECT_FALSE(login_.WaitForMessage(extra, 0));
}

TEST_F(PhoneControlE2ETest, ConnectingAgainEndsTheAuthenticatedLinkFirst)
{
    Authenticate();
    ASSERT_TRUE(manager_.SetMainWindow(main_.Handle()));
    // The second Authenticate ends the first link, which reaches main_ as a closed connection with
    // source 0.
    Authenticate();
    std::uint32_t id = 0;
    ASSERT_EQ(NextMainMessage(id), 0x8031u);
    EXPECT_EQ(manager_.TakeMsg<PCPConnClosedParams>(id)->source, 0);
    // The phone has seen two connections. The hold of an unknown id, answered with 4, shows the
    // new link works.
    EXPECT_EQ(phone_.ConnectionCount(), 2u);
    EXPECT_EQ(control_->HoldCall(0x0BBB), 4);
}

// Calls this side made live on at the phone when the program ends. The next run's link hears of
// them by the phone's existing-call sync, and its own ids keep clear of them: its new call is a
// call of its own, and the phone keeps every call.
TEST_F(PhoneControlE2ETest, OwnIdsOfARunBeforeAreNotHandedOutWhileThePhoneHasTheirCalls)
{
    Authenticate();
    // dialled is 0x10000001 and held is 0x10000002.
    const std::uint32_t dialled = control_->NewCallId();
    ASSERT_EQ(control_->DialCallAppearance(dialled, "ca1", "5551234", false, nullptr, false), 0);
    const std::uint32_t held = control_->NewCallId();
    ASSERT_EQ(control_->DialCallAppearance(held, "ca2", "5551235", false, nullptr, false), 0);
    ASSERT_EQ(control_->HoldCall(held), 0);

    // The program ends and starts again; the phone tells its calls after the welcome.
    auth_.AfterWelcome([this](dvsim::PhoneSession& session) { calls_.SyncExisting(session); });
    // The old object's callback is cleared before the assignment destroys it.
    control_->ClearCallback();
    control_ = std::make_unique<PhoneControl_impl>(Options());
    // The new object gets the same manager, so the login window receives the second authentication
    // result.
    control_->SetCallback(&manager_);
    Authenticate();
    // Answered after the sync's events, which the link has handled by then.
    ASSERT_EQ(control_->HoldCall(0x0BBB), 4);

    const std::uint32_t next = control_->NewCallId();
    // The sync's events name both earlier calls, so the next id is held + 1, that is 0x10000003,
    // and not 0x10000001 again.
    EXPECT_EQ(next, held + 1);
    EXPECT_EQ(control_->DialCallAppearance(next, "ca1", "5551236", false, nullptr, false), 0);
    // The dial is answered by its first event; the phone takes the next command only once the new
    // call is connected.
    ASSERT_EQ(control_->HoldCall(0x0BBB), 4);
    EXPECT_EQ(calls_.StateOf(dialled), dvsim::phonestate::kActive);
    EXPECT_EQ(calls_.StateOf(held), dvsim::phonestate::kOnHold);
    EXPECT_EQ(calls_.StateOf(next), dvsim::phonestate::kActive);
}

// Whatever event names an own call id of the phone, valid or not, handled here or not, the next
// own id comes after it; ids behind the next one and ids of no own range move nothing.
TEST_F(PhoneControlE2ETest, EveryEventThatNamesAnOwnCallIdMovesTheOwnIdsPastIt)
{
    Authenticate();
    const auto session = phone_.WaitForConnection(1, std::chrono::milliseconds(kPatienceMs));
    ASSERT_NE(session, nullptr);
    const auto id = [](std::uint32_t callId) { return dvsim::NumberTag(tag::kCallId, callId); };
    const struct {
        const char* what;
        dvsim::PhoneFrame event;
        std::uint32_t next;
    } cases[] = {
        {"state update",
         {ev::kCallState,
          {dvsim::TextTag(tag::kAppearance, "ca1"), id(0x10000010), dvsim::NumberTag(tag::kCallState, 2)}},
         0x10000011},
        {"end", {ev::kCallEnded, {id(0x10000020), dvsim::NumberTag(tag::kReason, 17)}}, 0x10000021},
        {"call error", {ev::kCallError, {id(0x10000030), dvsim::NumberTag(tag::kReason, 4)}}, 0x10000031},
        {"caller id", {ev::kCallerIdUpdate, {dvsim::TextTag(tag::kAppearance, "ca1"), id(0x10000040)}}, 0x10000041},
        {"too few tags", {ev::kNewIncomingCall, {id(0x10000050)}}, 0x10000051},
        {"no handler", {0x4C, {id(0x10000060)}}, 0x10000061},
        {"a transfer's other call",
         {ev::kCallState,
          {dvsim::TextTag(tag::kAppearance, "ca1"), id(0x00000A06), dvsim::NumberTag(tag::kTransferCallId, 0x10000070),
           dvsim::NumberTag(tag::kCallState, 11)}},
         0x10000071},
        {"behind the next id", {ev::kCallEnded, {id(0x10000005), dvsim::NumberTag(tag::kReason, 17)}}, 0x10000072},
        {"the phone's own id", {ev::kCallEnded, {id(0x00000A05), dvsim::NumberTag(tag::kReason, 17)}}, 0x10000073},
        {"the other range's", {ev::kCallEnded, {id(0x20000080), dvsim::NumberTag(tag::kReason, 17)}}, 0x10000074},
    };
    // Each case's NewCallId draws one id, so a case that moves nothing expects one more than the
    // last. Traces: 0x10000010 gives 0x10000011, and the transfer's other call 0x10000070 gives
    // 0x10000071. Then 0x10000005, 0x00000A05 and 0x20000080 move nothing, and the ids run
    // 0x10000072, 0x10000073, 0x10000074.
    for (const auto& c : cases) {
        ASSERT_TRUE(session->Send(c.event)) << c.what;
        // Answered after the event, which the link has handled by then.
        ASSERT_EQ(control_->HoldCall(0x0BBB), 4) << c.what;
        EXPECT_EQ(control_->NewCallId(), c.next) << c.what;
    }
}

TEST_F(PhoneControlE2ETest, BadConnectArgumentsAreRefusedWithoutLoggingTheKey)
{
    Authenticate();
    const std::uint8_t key[] = {0xC3, 0x5A, 0x11, 0x22};
    // Empty address, null key and zero key length are each refused while a link is up.
    EXPECT_FALSE(control_->ConnectToStation("", phone_.Port(), key, sizeof key, true, nullptr));
    EXPECT_FALSE(control_->ConnectToStation(kPhoneAddress, phone_.Port(), nullptr, 8, true, nullptr));
    EXPECT_FALSE(control_->ConnectToStation(kPhoneAddress, phone_.Port(), key, 0, true, nullptr));
    EXPECT_TRUE(Logged("Error", "PhoneControl_impl::ConnectToStation() FAILED -- phone IP NOT valid -- admin key "
                                "present -- length: 4"));
    EXPECT_TRUE(Logged("Error", "PhoneControl_impl::ConnectToStation() FAILED -- phone IP valid -- admin key NOT "
                                "present -- length: 8"));
    // The key's first two bytes as hexadecimal text must appear nowhere in the log; the logged
    // lines give only whether a key is there and its length.
    EXPECT_EQ(LogText().find("C35A"), std::string::npos);
    // The current connection is untouched.
    EXPECT_EQ(phone_.ConnectionCount(), 1u);
    EXPECT_EQ(control_->HoldCall(0x0BBB), 4);
}

}  // namespace
