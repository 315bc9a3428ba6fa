// What a simulated desk phone tells a PC it has just welcomed, seen from the PC's side of the
// connection: the calls it has (the existing-call sync, each call with its age), then its time;
// and its time again once a period has passed by its clock, the clock its busy-lamp records
// carry. The phones' clock is the test's.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/PhonePeer.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneTimeReports.h"
#include "tools/sim/SimCrypto.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAddress = "127.0.5.64";
// The system's clock, far from the machine's.
constexpr std::uint32_t kSystemTime = 1'900'000'000;

// The PC's answer to the phone's challenge: MD5 over the admin key, the MAC, the first shared
// constant and the nonce.
std::vector<std::uint8_t> Answer(const Site& site, const PhoneFrame& challenge)
{
    std::string message(site.adminKeySecret.begin(), site.adminKeySecret.end());
    message.append(challenge.Find(phonetag::kMac)->data.begin(), challenge.Find(phonetag::kMac)->data.end());
    message.append(builtin::kPhoneAuthConstant1.begin(), builtin::kPhoneAuthConstant1.end());
    message.append(challenge.Find(phonetag::kAuthData)->data.begin(), challenge.Find(phonetag::kAuthData)->data.end());
    const std::string hex = Md5HexLower(message);
    std::vector<std::uint8_t> digest;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        digest.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return digest;
}

class DeskPhoneLoginTest : public ::testing::Test {
protected:
    DeskPhoneLoginTest()
    {
        SiteShape shape;
        shape.extensions = 10;
        shape.users = 1;
        shape.phoneAddress = kAddress;
        shape.firstPhonePort = 0;
        site_ = GenerateSite(shape);
        blf_ = std::make_unique<BlfServer>(std::vector<BlfNodeState>{}, BlfServer::OptionsFor(site_, kAddress));
        phones_ = std::make_unique<DeskPhones>(site_, blf_.get(), [this] { return now_.load(); });
        phones_->Start();
    }

    SwitchboardLink& Phone() const { return *phones_->LinkOf(site_.users.front().handsets.front()); }

    // A PC that has logged in to the phone: the welcome has come, nothing after it is read.
    std::unique_ptr<test::PhonePeer> LogIn() const
    {
        auto pc = std::make_unique<test::PhonePeer>(kAddress, kAddress, phones_->Where().front().port);
        const std::optional<PhoneFrame> challenge = pc->Next();
        EXPECT_TRUE(challenge && challenge->code == phoneevent::kChallenge);
        if (!challenge)
            return pc;
        EXPECT_TRUE(pc->Send({phonecmd::kAuthResponse, {BytesTag(phonetag::kAuthData, Answer(site_, *challenge))}}));
        const std::optional<PhoneFrame> welcome = pc->Next();
        EXPECT_TRUE(welcome && welcome->code == phoneevent::kWelcome);
        return pc;
    }

    static void ExpectTime(test::PhonePeer& pc, std::uint32_t time)
    {
        const std::optional<PhoneFrame> report = pc.Next();
        ASSERT_TRUE(report.has_value()) << "no time report";
        EXPECT_EQ(report->code, phoneevent::kTime);
        EXPECT_EQ(report->Number(phonetag::kPhoneTime), time);
    }

    // The phone sent nothing more before its answer to a ping sent now.
    static void ExpectOnlyPingAnswer(test::PhonePeer& pc)
    {
        ASSERT_TRUE(pc.Send({phonecmd::kPing, {NumberTag(phonetag::kPingData, 7)}}));
        const std::optional<PhoneFrame> frame = pc.Next();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->code, phoneevent::kPingResponse);
    }

    Site site_;
    std::atomic<std::uint32_t> now_{kSystemTime};
    std::unique_ptr<BlfServer> blf_;  // never started: its records are read as it keeps them
    std::unique_ptr<DeskPhones> phones_;
};

// A PC that logs in again (the program restarted) learns the calls ringing at and in progress on
// the phone, each with its state, parties and age, before the phone's time.
TEST_F(DeskPhoneLoginTest, APcThatLogsInLearnsTheCallsThePhoneHasWithTheirAges)
{
    auto first = LogIn();
    ExpectTime(*first, kSystemTime);
    ASSERT_TRUE(Phone().Ring(0x31, "ca1", "5550142", "Nora Quist"));
    ASSERT_EQ(first->Next()->code, phoneevent::kNewIncomingCall);
    ASSERT_TRUE(first->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, 0x31)}}));
    ASSERT_EQ(first->Next()->Number(phonetag::kCallState), phonestate::kActive);
    now_ += 40;
    ASSERT_TRUE(Phone().Ring(0x32, "ca2", "5550187", "Otto Rand"));
    ASSERT_EQ(first->Next()->code, phoneevent::kNewIncomingCall);
    first.reset();  // the program goes away; the phone keeps its calls
    now_ += 200;

    auto again = LogIn();
    struct Synced {
        std::uint32_t callId;
        const char* appearance;
        const char* number;
        const char* name;
        std::uint8_t state;
        std::uint32_t age;
    };
    for (const Synced& call : {Synced{0x31, "ca1", "5550142", "Nora Quist", phonestate::kActive, 240},
                               Synced{0x32, "ca2", "5550187", "Otto Rand", phonestate::kRinging, 200}}) {
        SCOPED_TRACE(call.callId);
        const std::optional<PhoneFrame> sync = again->Next();
        ASSERT_TRUE(sync.has_value()) << "no existing-call sync";
        EXPECT_EQ(sync->code, phoneevent::kCallSync);
        EXPECT_EQ(sync->Number(phonetag::kCallId), call.callId);
        EXPECT_EQ(sync->Text(phonetag::kAppearance), call.appearance);
        EXPECT_EQ(sync->Text(phonetag::kNumber), call.number);
        EXPECT_EQ(sync->Text(phonetag::kCallerIdName), call.name);
        EXPECT_EQ(sync->Text(phonetag::kDialledNumber), "") << "an incoming call";
        EXPECT_EQ(sync->Number(phonetag::kCallState), call.state);
        EXPECT_EQ(sync->Number(phonetag::kCallAge), call.age);
    }
    ExpectTime(*again, now_);
    ExpectOnlyPingAnswer(*again);

    // The synced calls are the PC's to act on.
    ASSERT_TRUE(again->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, 0x32)}}));
    const std::optional<PhoneFrame> answered = again->Next();
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->Number(phonetag::kCallState), phonestate::kActive);
}

// The phone reports its time after the welcome and again once a period has passed by its clock,
// when the PC next sends it something; the time is the one its busy-lamp call records carry.
TEST_F(DeskPhoneLoginTest, ThePhoneReportsTheSystemClockAfterLoginAndNowAndThen)
{
    auto pc = LogIn();
    ExpectTime(*pc, kSystemTime);
    ASSERT_TRUE(Phone().Ring(0x41, "ca1", "5550123", "Pia Sand"));
    ASSERT_EQ(pc->Next()->code, phoneevent::kNewIncomingCall);
    const std::vector<BlfCallState> calls = blf_->LiveCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        EncodeCallRecord(calls.front()),
        EncodeCallRecord({0x41,
                          false,
                          callstate::kRinging,
                          {TextTlv(1, "5550123"), TextTlv(2, "Pia Sand"), TextTlv(3, site_.handsets.front().extension),
                           TextTlv(4, site_.handsets.front().name), U32Tlv(5, kSystemTime), U32Tlv(6, 0)}}))
        << "the call's start by the clock the phone reports";

    now_ += PhoneTimeReports::kPeriodSeconds - 1;
    ExpectOnlyPingAnswer(*pc);
    now_ += 1;
    ASSERT_TRUE(pc->Send({phonecmd::kPing, {NumberTag(phonetag::kPingData, 7)}}));
    ExpectTime(*pc, kSystemTime + PhoneTimeReports::kPeriodSeconds);
    ASSERT_EQ(pc->Next()->code, phoneevent::kPingResponse);
    ExpectOnlyPingAnswer(*pc);
}

}  // namespace
}  // namespace dvsim
