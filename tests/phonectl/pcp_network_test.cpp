// The phone network link against the simulated desk phone: events that were still queued from a
// connection that has ended since reach neither the new authentication nor the calls, nor a link
// that is being destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPNetwork.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "tests/phonectl/FakeAuthClock.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tests/support/WaitUntil.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/SiteGenerator.h"

namespace {

using namespace phonekit;

dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 2;
    shape.users = 1;
    shape.phoneAddress = kPhoneAddress;
    shape.firstPhonePort = 0;
    return dvsim::GenerateSite(shape);
}

// Events as the phone sends them, for handing to the link as "pcp events" would.
std::unique_ptr<CommandBuffer> ChallengeEvent(const std::vector<std::uint8_t>& mac)
{
    const std::vector<std::uint8_t> nonce(16, 0x5A);
    const std::uint8_t version = 1;
    TagGenerator make;
    TagPtrVec tags;
    tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::AuthenticationData), nonce.data(), nonce.size()));
    tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::ProtocolVersion), &version, 1));
    tags.push_back(make.MakeStringTag(pcpTag(PCPTagId::SoftwareVersion), "old phone"));
    tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::MacAddress), mac.data(), mac.size()));
    return std::make_unique<CommandBuffer>(pcpCode(PCPEventCode::AuthenticationChallenge), tags, 0);
}

std::unique_ptr<CommandBuffer> WelcomeEvent(const std::string& config)
{
    TagPtrVec tags;
    tags.push_back(TagGenerator().MakeByteArrayTag(
        pcpTag(PCPTagId::StationConfiguration), reinterpret_cast<const std::uint8_t*>(config.data()), config.size()));
    return std::make_unique<CommandBuffer>(pcpCode(PCPEventCode::Welcome), tags, 0);
}

class PcpNetworkTest : public PcpLogTest {
protected:
    PcpNetworkTest()
        : site_(MakeSite()),
          handset_(site_.handsets.front()),
          mac_(dvsim::MacBytes(handset_.mac).value()),
          phone_(handset_),
          auth_(dvsim::PhoneAuth::ForHandset(site_, handset_))
    {
        phone_.AddBehaviour(auth_.Factory());
        phone_.Start();
        network_.SetCallback(&target_);
    }

    ~PcpNetworkTest() override
    {
        // The phone's threads call the behaviours declared after it: they end first.
        phone_.Stop();
        network_.SetCallback(nullptr);
    }

    PCPNetworkOptions Options()
    {
        PCPNetworkOptions options;
        options.authTimers = authClock_.Factory();
        options.pingTiming = DrivenTiming(pingClock_);
        return options;
    }

    // Connects and waits until the phone has the PC's answer to its challenge on that connection.
    void ConnectAndAnswer(std::uint64_t connection)
    {
        ASSERT_TRUE(network_.Connect(kPhoneAddress, phone_.Port(), site_.adminKeySecret.data(),
                                     site_.adminKeySecret.size(), true, mac_));
        ASSERT_TRUE(phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) {
                return f.connection == connection && f.frame && f.frame->code == dvsim::phonecmd::kAuthResponse;
            },
            kPatience));
    }

    std::size_t AnswersReceived() const
    {
        std::size_t answers = 0;
        for (const auto& f : phone_.Received().All()) {
            answers += f.frame && f.frame->code == dvsim::phonecmd::kAuthResponse ? 1 : 0;
        }
        return answers;
    }

    dvsim::Site site_;
    dvsim::Handset handset_;
    std::vector<std::uint8_t> mac_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    FakeAuthClock authClock_;
    ManualClock pingClock_;
    RecordingCallback target_;
    PCPNetwork network_{Options()};
};

TEST_F(PcpNetworkTest, EventsOfAnEndedConnectionReachNeitherTheNewAuthenticationNorTheCalls)
{
    // The phone challenges and never welcomes, so each authentication waits for its welcome.
    auth_.SetOutcome(dvsim::PhoneAuthOutcome::NoWelcome);
    ConnectAndAnswer(1);
    ConnectAndAnswer(2);
    const std::string config = dvsim::StationConfigText(site_, handset_);

    // Still queued from connection 1 when connection 2's authentication runs.
    network_.HandleEvent(1, ChallengeEvent(mac_));
    network_.HandleEvent(1, WelcomeEvent(config));
    network_.HandleEvent(1, Tags()
                                .Text(pcpTag(PCPTagId::AppearanceName), "ca1")
                                .Number(pcpTag(PCPTagId::CallId), 0x0A01)
                                .Frame(pcpCode(PCPEventCode::NewIncomingCall)));
    EXPECT_FALSE(network_.IsAuthenticated());
    EXPECT_TRUE(Logged("Debug", "PCPNetwork::HandleEvent(authentication challenge) of ended connection[1] - ignoring"));
    EXPECT_TRUE(
        Logged("Debug", "PCPNetwork::HandleEvent(welcome configuration response) of ended connection[1] - ignoring"));
    EXPECT_TRUE(Logged("Debug", "PCPNetwork::HandleEvent(new incoming call) of ended connection[1] - ignoring"));

    // The same welcome on its own connection completes the authentication.
    network_.HandleEvent(2, WelcomeEvent(config));
    EXPECT_TRUE(network_.IsAuthenticated());
    ASSERT_TRUE(target_.WaitForCount(2));
    // Connection 1 ended by the second connect, then connection 2 authenticated; no call.
    EXPECT_EQ(target_.Reports(), (std::vector<std::string>{"AuthResults(127.0.0.2,1)", "AuthResults(127.0.0.2,0)"}));
    EXPECT_EQ(AnswersReceived(), 2u);
}

TEST_F(PcpNetworkTest, DestroyingTheLinkWhileEventsAreQueuedClosesOnlyOnce)
{
    // After the welcome the phone floods the PC with further welcomes until the connection ends.
    // Those still queued when the link is destroyed meet an ended authentication, and each asks
    // for its connection to be closed while the connection itself is being destroyed.
    const std::vector<std::uint8_t> welcome = dvsim::EncodePhoneFrame(
        {dvsim::phoneevent::kWelcome,
         {dvsim::TextTag(dvsim::phonetag::kStationConfig, dvsim::StationConfigText(site_, handset_))}});
    // The phone's connection thread may still be sending when the test ends: it keeps its own.
    auto sent = std::make_shared<std::atomic<int>>(0);
    auth_.OnWelcome([welcome, sent](dvsim::PhoneSession& session) {
        while (session.SendBytes(welcome)) {
            ++*sent;
        }
    });
    for (std::uint64_t round = 1; round <= 10; ++round) {
        auto network = std::make_unique<PCPNetwork>(Options());
        ASSERT_TRUE(network->Connect(kPhoneAddress, phone_.Port(), site_.adminKeySecret.data(),
                                     site_.adminKeySecret.size(), true, mac_));
        const int before = sent->load();
        WaitUntil([&] { return sent->load() >= before + 200; }, kPatience, std::chrono::milliseconds(0));
        ASSERT_GE(sent->load(), before + 200) << "round " << round;
        network.reset();
    }
}

}  // namespace
