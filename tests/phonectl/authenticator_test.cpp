#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/MD5.h"
#include "pc_clients/dorvane/phonectl/Authenticator.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPAnnouncementsIF.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "tests/phonectl/FakeAuthClock.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PcpLogTest.h"
#include "tests/phonectl/PhoneLinkTestKit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Digest inputs: ExpectedResponse is fed the same values, so only their agreement with the
// challenge matters; kMac also has to match what StationConfig keeps after the welcome.
const Bytes kCredential = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const Bytes kNonce = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
// Station configuration carried by the welcome; ChallengeResponseAndWelcomeAuthenticate expects
// the owner name "Ann " to keep the blank that separates it from the next key.
const std::string kConfigText = "activecallslimit:4 configfileversion:1 currentphonedescription:own,101,,Ann "
                                "softwareversion:1.0 stationappearances:queue_appearance=Q1,Sales";

// Records what the authenticator writes and starts, and on which connection; the response
// arrives on "auth channel".
class RecordingLink : public AuthLinkIF, private phonekit::Recorder {
public:
    // The writer is counted before the hold, so WaitForWriter sees a write that is stalled. The
    // bytes and connection are kept only after release, so FramesSent stays 0 meanwhile. The
    // result is always true, so no write ever fails here.
    bool SendFrame(PCPConnectionId connection, const CommandBuffer& frame) override
    {
        // Record notifies, which wakes WaitForWriter in the test thread.
        Record([&] { ++writers_; });
        // While held, the response step stops here, and "auth channel" with it.
        WaitUntil([&] { return !held_; });
        // The frame is copied because the authenticator owns it and may reuse it after this call
        // returns.
        Record([&] {
            const auto bytes = frame.Frame();
            sent_.emplace_back(bytes.begin(), bytes.end());
            connections_.push_back(connection);
        });
        return true;
    }
    // Shares connections_ with SendFrame so Connections shows writes and supervision starts
    // interleaved in their real order.
    void StartTrafficCheck(PCPConnectionId connection) override
    {
        Record([&] {
            ++trafficChecks_;
            connections_.push_back(connection);
        });
    }

    void Hold()
    {
        Record([&] { held_ = true; });
    }
    // Goes through Record so the notify wakes the SendFrame stalled in WaitUntil.
    void Release()
    {
        Record([&] { held_ = false; });
    }
    // Waits until a write has begun (and, while held, stopped).
    bool WaitForWriter() const
    {
        return WaitUntil([&] { return writers_ > 0; });
    }
    // The n-th frame written (from 1), waiting for it.
    Bytes WaitForFrame(std::size_t n) const
    {
        // Waits at most kPatience. On timeout an empty Bytes comes back, which fails a hex
        // comparison or an empty() check instead of hanging. n counts from 1, hence n - 1.
        WaitUntil([&] { return sent_.size() >= n; });
        std::lock_guard lock(mutex_);
        return sent_.size() >= n ? sent_[n - 1] : Bytes();
    }
    std::size_t FramesSent() const
    {
        std::lock_guard lock(mutex_);
        return sent_.size();
    }
    int TrafficChecks() const
    {
        std::lock_guard lock(mutex_);
        return trafficChecks_;
    }
    // The connection of every write and ping-supervision start, in order.
    std::vector<PCPConnectionId> Connections() const
    {
        std::lock_guard lock(mutex_);
        return connections_;
    }

private:
    std::vector<Bytes> sent_;
    std::vector<PCPConnectionId> connections_;
    int trafficChecks_ = 0;
    int writers_ = 0;
    bool held_ = false;
};

// Results and shutdowns share one type so a single vector records their relative order; for a
// shutdown the address stays empty.
struct Announcement {
    bool shutdown = false;
    std::string address;
    std::uint8_t value = 0;  // the result, or the shutdown source

    bool operator==(const Announcement&) const = default;
};

// Lets gtest print a mismatched Announcement vector readably.
std::ostream& operator<<(std::ostream& out, const Announcement& a)
{
    return out << (a.shutdown ? "shutdown " : "result ") << int(a.value) << " " << a.address;
}

class RecordingAnnouncements : public PCPAnnouncementsIF, private phonekit::Recorder {
public:
    void AnnounceShutdown(std::uint8_t source) override
    {
        Record([&] { made_.push_back({true, "", source}); });
    }
    void AnnounceAuthResults(const char* phoneAddress, std::uint8_t result) override
    {
        // A null address is stored as "" so comparisons never touch a null pointer.
        Record([&] { made_.push_back({false, phoneAddress != nullptr ? phoneAddress : "", result}); });
    }

    // Returns the list as it stands when the wait ends, so a timeout shows up as a shorter list in
    // the comparison.
    std::vector<Announcement> WaitFor(std::size_t count) const
    {
        WaitUntil([&] { return made_.size() >= count; });
        return Made();
    }
    std::vector<Announcement> Made() const
    {
        std::lock_guard lock(mutex_);
        return made_;
    }

private:
    std::vector<Announcement> made_;
};

// The defaults make a complete challenge; a test clears one field to leave out that tag.
struct ChallengeTags {
    Bytes nonce = kNonce;
    Bytes protocolVersion = {1};
    std::string softwareVersion = "9.1";
    Bytes mac = kMac;
};

// An empty byte field drops its tag. The software version tag is always written, even when empty,
// which is how the "swVer: empty" case arises.
std::unique_ptr<CommandBuffer> ChallengeFrame(const ChallengeTags& t = {})
{
    TagGenerator make;
    TagPtrVec tags;
    if (!t.nonce.empty()) {
        tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::AuthenticationData), t.nonce.data(), t.nonce.size()));
    }
    if (!t.protocolVersion.empty()) {
        tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::ProtocolVersion), t.protocolVersion.data(),
                                             t.protocolVersion.size()));
    }
    tags.push_back(make.MakeStringTag(pcpTag(PCPTagId::SoftwareVersion), t.softwareVersion.c_str()));
    if (!t.mac.empty()) {
        tags.push_back(make.MakeByteArrayTag(pcpTag(PCPTagId::MacAddress), t.mac.data(), t.mac.size()));
    }
    return std::make_unique<CommandBuffer>(0x40, tags, 1);
}

std::unique_ptr<CommandBuffer> WelcomeFrame(const std::string& text)
{
    TagPtrVec tags;
    tags.push_back(TagGenerator().MakeByteArrayTag(pcpTag(PCPTagId::StationConfiguration),
                                                   reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return std::make_unique<CommandBuffer>('A', tags, 1);
}

std::unique_ptr<CommandBuffer> TaglessFrame(std::uint8_t code)
{
    return std::make_unique<CommandBuffer>(code, TagPtrVec(), 1);
}

// A received frame whose tags cannot be read (a string without its NUL).
std::unique_ptr<CommandBuffer> BrokenFrame(std::uint8_t code)
{
    // PcpReceive splits header and body the way the receiver does, so the authenticator gets the
    // frame as it would come off the wire.
    return PcpReceive(PcpWrap(code, PcpBytes("22 00 02 61 62")));
}

// The frame the phone expects back: command 0 with tag 32 holding the digest.
Bytes ExpectedResponse(const Bytes& credential, const Bytes& mac, const builtin::Bytes32& constant, const Bytes& nonce)
{
    MD5 md5;
    // The order is credential, MAC, constant, nonce; any other order gives another digest. No 0xFF
    // substitution happens here, so callers pass it explicitly for an empty credential.
    for (const Bytes* part : {&credential, &mac}) {
        md5.Update(part->data(), part->size());
    }
    md5.Update(constant.data(), constant.size());
    md5.Update(nonce.data(), nonce.size());
    md5.Finish();
    std::uint8_t digest[MD5::kDigestBytes];
    md5.GetDigest(digest);
    Bytes tag = {0x20, 0x00, 0x10};
    tag.insert(tag.end(), digest, digest + sizeof digest);
    return PcpWrap(0x00, tag);
}

class AuthenticatorTest : public PcpLogTest {
protected:
    static constexpr PCPConnectionId kConnection = 1;

    // link_, announcements_ and clock_ are declared before auth_, so they outlive it; the timer
    // that auth_ destroys still reaches clock_. StationConfig is shared between tests, so it is
    // reset before each one.
    AuthenticatorTest() : auth_(link_, announcements_, clock_.Factory()) { StationConfig()->Reset(); }

    void Start(const Bytes& credential = kCredential, bool choice = true, const Bytes& expectedMac = {})
    {
        StartOn(kConnection, credential, choice, expectedMac);
    }
    void StartOn(PCPConnectionId connection, const Bytes& credential = kCredential, bool choice = true,
                 const Bytes& expectedMac = {})
    {
        // An empty expected MAC, as most tests pass, lets any phone MAC through.
        auth_.Start(connection, "10.0.0.7", credential.data(), credential.size(), choice, expectedMac);
    }

    bool Offer(std::unique_ptr<CommandBuffer> frame, std::string* errorOut = nullptr,
               PCPConnectionId connection = kConnection)
    {
        bool handled = false;
        std::string error;
        const bool result = auth_.HandleMessage(connection, *frame, handled, error);
        // Every frame offered here is one the authenticator must claim; OtherEventsAreNotTaken
        // calls HandleMessage directly for that reason.
        EXPECT_TRUE(handled);
        if (errorOut != nullptr) {
            *errorOut = error;
        }
        return result;
    }

    // Challenge, response and welcome: the link ends authenticated.
    void Authenticate()
    {
        Start();
        ASSERT_TRUE(Offer(ChallengeFrame()));
        // Waiting for the written answer makes sure the response step has finished before the
        // welcome arrives.
        ASSERT_FALSE(link_.WaitForFrame(1).empty());
        ASSERT_TRUE(Offer(WelcomeFrame(kConfigText)));
        ASSERT_EQ(auth_.State(), AuthState::Authenticated);
    }

    RecordingLink link_;
    RecordingAnnouncements announcements_;
    FakeAuthClock clock_;
    Authenticator auth_;
};

TEST_F(AuthenticatorTest, ChallengeResponseAndWelcomeAuthenticate)
{
    Start();
    EXPECT_EQ(auth_.State(), AuthState::WaitingForChallenge);
    // The real limit of two minutes, read from what Start armed; nothing expires unless the test
    // calls Expire.
    EXPECT_EQ(clock_.ArmedMs(), 120000);

    ASSERT_TRUE(Offer(ChallengeFrame()));
    EXPECT_EQ(PcpHex(link_.WaitForFrame(1)),
              PcpHex(ExpectedResponse(kCredential, kMac, builtin::kPhoneAuthConstant1, kNonce)));
    EXPECT_EQ(auth_.State(), AuthState::RespondedToChallenge);

    ASSERT_TRUE(Offer(WelcomeFrame(kConfigText)));
    EXPECT_EQ(auth_.State(), AuthState::Authenticated);
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 0}}));
    EXPECT_EQ(link_.TrafficChecks(), 1);
    // Success disarms the time limit.
    EXPECT_FALSE(clock_.Armed());

    StationAppearanceConfig copy;
    StationConfig()->GetStationAppearanceConfig(copy);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.phoneAddress, "10.0.0.7");
    EXPECT_EQ(Bytes(copy.mac.begin(), copy.mac.end()), kMac);
    EXPECT_EQ(copy.phoneDesc.ownerName, "Ann ");
}

TEST_F(AuthenticatorTest, DigestUsesTheChosenConstantAndTheCredential)
{
    const struct {
        const char* what;
        Bytes credential;
        bool choice;
        Bytes digestCredential;
        builtin::Bytes32 constant;
    } cases[] = {
        {"first constant", kCredential, true, kCredential, builtin::kPhoneAuthConstant1},
        {"second constant", kCredential, false, kCredential, builtin::kPhoneAuthConstant2},
        {"no credential is one byte 0xFF", {}, true, {0xFF}, builtin::kPhoneAuthConstant1},
    };
    // link_ is not cleared between cases, so each case's answer is the next frame written.
    std::size_t frames = 0;
    for (const auto& c : cases) {
        Start(c.credential, c.choice);
        ASSERT_TRUE(Offer(ChallengeFrame())) << c.what;
        EXPECT_EQ(PcpHex(link_.WaitForFrame(++frames)),
                  PcpHex(ExpectedResponse(c.digestCredential, kMac, c.constant, kNonce)))
            << c.what;
    }
}

TEST_F(AuthenticatorTest, ConstantsComeFromTheSettingsWhenASiteSetsThem)
{
    builtin::Bytes32 siteConstant{};
    siteConstant.fill(0xA5);
    {
        AppKeyValStore settings;
        std::string hex;
        // 32 bytes as 64 hex digits, all A5, stored before Start reads the constant.
        for (int k = 0; k < 32; ++k) {
            hex += "A5";
        }
        settings.SetString(builtin::kPhoneAuthConstant2Setting, hex);
    }
    Start(kCredential, false);
    ASSERT_TRUE(Offer(ChallengeFrame()));
    EXPECT_EQ(PcpHex(link_.WaitForFrame(1)), PcpHex(ExpectedResponse(kCredential, kMac, siteConstant, kNonce)));
    // The site's constant must never reach the log.
    EXPECT_EQ(LogText().find("A5A5A5"), std::string::npos);
}

TEST_F(AuthenticatorTest, ChallengeWithoutARequiredTagFailsWithOne)
{
    const struct {
        const char* what;
        ChallengeTags tags;
        const char* line;
    } cases[] = {
        {"no nonce", {.nonce = {}}, "[nonce: empty] [pcpVer: ok] [mac: ok] [swVer: ok]"},
        {"no protocol version", {.protocolVersion = {}}, "[nonce: ok] [pcpVer: empty] [mac: ok] [swVer: ok]"},
        {"empty software version", {.softwareVersion = ""}, "[nonce: ok] [pcpVer: ok] [mac: ok] [swVer: empty]"},
        {"no MAC", {.mac = {}}, "[nonce: ok] [pcpVer: ok] [mac: empty] [swVer: ok]"},
    };
    // Announcements accumulate across cases, so each case waits for one more and checks the last.
    std::size_t announced = 0;
    for (const auto& c : cases) {
        Start();
        std::string error;
        EXPECT_FALSE(Offer(ChallengeFrame(c.tags), &error)) << c.what;
        EXPECT_EQ(error, "error handling authentication challenge") << c.what;
        EXPECT_EQ(announcements_.WaitFor(++announced).back(), (Announcement{false, "10.0.0.7", 1})) << c.what;
        EXPECT_EQ(auth_.State(), AuthState::Unauthenticated) << c.what;
        EXPECT_TRUE(
            Logged("Error", std::string("Authenticator: Authenticator::Challenge() missing param -- ") + c.line))
            << c.what;
    }
    // No broken challenge produced an answer.
    EXPECT_EQ(link_.FramesSent(), 0u);
}

TEST_F(AuthenticatorTest, TagsThatCannotBeReadFailWithOne)
{
    const struct {
        const char* what;
        std::uint8_t code;
        // A welcome is read only after a challenge was answered, so that case responds first.
        bool respondFirst;
    } cases[] = {{"challenge", 0x40, false}, {"welcome", 'A', true}};
    std::size_t announced = 0;
    for (const auto& c : cases) {
        Start();
        if (c.respondFirst) {
            ASSERT_TRUE(Offer(ChallengeFrame()));
            link_.WaitForFrame(1);
        }
        std::string error;
        EXPECT_FALSE(Offer(BrokenFrame(c.code), &error)) << c.what;
        EXPECT_EQ(error, "tag extraction failed during authentication") << c.what;
        EXPECT_EQ(announcements_.WaitFor(++announced).back().value, 1) << c.what;
    }
}

TEST_F(AuthenticatorTest, WelcomeWithoutConfigurationFailsWithTwo)
{
    Start();
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(1);
    std::string error;
    EXPECT_FALSE(Offer(TaglessFrame('A'), &error));
    EXPECT_EQ(error, "error handling authentication welcome");
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 2}}));
    EXPECT_TRUE(Logged("Error", "Authenticator::Welcome() failed - empty config stream."));
    // A failed welcome starts no ping supervision.
    EXPECT_EQ(link_.TrafficChecks(), 0);
}

TEST_F(AuthenticatorTest, ChallengesAreAnsweredInEveryRunningState)
{
    Start();
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(1);
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(2);
    EXPECT_EQ(auth_.State(), AuthState::RespondedToChallenge);
    ASSERT_TRUE(Offer(WelcomeFrame(kConfigText)));
    // A second welcome changes nothing.
    ASSERT_TRUE(Offer(WelcomeFrame(kConfigText)));
    EXPECT_EQ(link_.TrafficChecks(), 1);
    EXPECT_EQ(announcements_.Made().size(), 1u);
}

TEST_F(AuthenticatorTest, FramesWhileUnauthenticated)
{
    Start();
    // Abort(1) itself announces result 1, which is why one announcement is already counted below.
    auth_.Abort(1);
    // A challenge is ignored; a welcome is an error, with nothing more announced since no
    // authentication runs.
    EXPECT_TRUE(Offer(ChallengeFrame()));
    std::string error;
    EXPECT_FALSE(Offer(WelcomeFrame(kConfigText), &error));
    EXPECT_EQ(error, "error handling authentication welcome");
    EXPECT_EQ(link_.FramesSent(), 0u);
    EXPECT_EQ(announcements_.Made().size(), 1u);
}

TEST_F(AuthenticatorTest, FramesOfAnEarlierConnectionAreNeverTakenForTheNewOne)
{
    StartOn(1);
    // Starting on connection 2 replaces connection 1, whose frames are then claimed but ignored.
    StartOn(2);
    EXPECT_FALSE(auth_.ServesConnection(1));
    EXPECT_TRUE(auth_.ServesConnection(2));

    // The old connection's challenge is not answered: the first write is the new one's answer.
    EXPECT_TRUE(Offer(ChallengeFrame(), nullptr, 1));
    EXPECT_EQ(auth_.State(), AuthState::WaitingForChallenge);
    ASSERT_TRUE(Offer(ChallengeFrame(), nullptr, 2));
    EXPECT_EQ(PcpHex(link_.WaitForFrame(1)),
              PcpHex(ExpectedResponse(kCredential, kMac, builtin::kPhoneAuthConstant1, kNonce)));
    ASSERT_EQ(auth_.State(), AuthState::RespondedToChallenge);

    // Nor does its welcome authenticate the new connection.
    EXPECT_TRUE(Offer(WelcomeFrame(kConfigText), nullptr, 1));
    EXPECT_EQ(auth_.State(), AuthState::RespondedToChallenge);
    EXPECT_TRUE(announcements_.Made().empty());
    ASSERT_TRUE(Offer(WelcomeFrame(kConfigText), nullptr, 2));
    EXPECT_EQ(auth_.State(), AuthState::Authenticated);
    EXPECT_EQ(link_.FramesSent(), 1u);
    // The answer and the ping supervision went to the new connection only.
    EXPECT_EQ(link_.Connections(), (std::vector<PCPConnectionId>{2, 2}));
}

TEST_F(AuthenticatorTest, OtherEventsAreNotTaken)
{
    for (std::uint8_t code : {0x42, 0x46, 0x4C, 0x7F}) {
        // handled and error are preset to the opposite values to show that HandleMessage resets
        // both for codes it does not take.
        bool handled = true;
        std::string error = "x";
        auto frame = TaglessFrame(code);
        EXPECT_TRUE(auth_.HandleMessage(kConnection, *frame, handled, error));
        EXPECT_FALSE(handled) << int(code);
        EXPECT_EQ(error, "");
    }
}

TEST_F(AuthenticatorTest, TimeLimitEndsTheAuthenticationWithSeven)
{
    Start();
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(1);
    clock_.Expire();
    // WaitFor because the abort can land after Expire returns, behind other queued work.
    EXPECT_EQ(announcements_.WaitFor(1), (std::vector<Announcement>{{false, "10.0.0.7", 7}}));
    EXPECT_EQ(auth_.State(), AuthState::Unauthenticated);
    // A welcome after the time-out is an error, and announces nothing more.
    EXPECT_FALSE(Offer(WelcomeFrame(kConfigText)));
    EXPECT_EQ(announcements_.Made().size(), 1u);
}

TEST_F(AuthenticatorTest, RealTimerEndsTheAuthenticationOnItsOwnThread)
{
    // The product's timer, with the limit shortened.
    Authenticator timed(link_, announcements_, realAuthTimers(), 20);
    timed.Start(kConnection, "10.0.0.8", kCredential.data(), kCredential.size(), true);
    EXPECT_EQ(announcements_.WaitFor(1), (std::vector<Announcement>{{false, "10.0.0.8", 7}}));
}

TEST_F(AuthenticatorTest, LateTimeOutLeavesTheAuthenticatedLinkAlone)
{
    Start();
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(1);
    // The expiry was taken just before the welcome finished the authentication.
    TimerAction& expiry = clock_.LastAction();
    ASSERT_TRUE(Offer(WelcomeFrame(kConfigText)));
    // Runs the stale expiry after success; the authenticated link must stay as it is.
    expiry.Run();
    // A challenge queued behind the abort shows that the abort has run.
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(2);
    EXPECT_EQ(auth_.State(), AuthState::Authenticated);
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 0}}));
}

TEST_F(AuthenticatorTest, TimeOutOfAnEarlierAuthenticationLeavesTheNewOneAlone)
{
    Start();
    // The held write stalls the response step, and "auth channel" with it, so the time-out below
    // queues behind it.
    link_.Hold();
    ASSERT_TRUE(Offer(ChallengeFrame()));
    ASSERT_TRUE(link_.WaitForWriter());
    // The first authentication's time-out is queued behind the stalled response ...
    clock_.Expire();
    // ... when a new authentication begins.
    Start();
    link_.Release();
    link_.WaitForFrame(1);
    // The first answer became frame 1 on release; this second challenge proves the new
    // authentication still runs.
    ASSERT_TRUE(Offer(ChallengeFrame()));
    link_.WaitForFrame(2);
    EXPECT_EQ(auth_.State(), AuthState::RespondedToChallenge);
    EXPECT_TRUE(announcements_.Made().empty());
}

TEST_F(AuthenticatorTest, EndingNeverWaitsForATakenExpiryUnderTheLock)
{
    // A taken expiry may be stuck posting its abort to a full "auth channel", whose thread waits
    // for the authenticator's lock; ending the authentication must not wait for it under that lock.
    Start();
    // The expiry stops after incrementing running_ and before its action, so a timer destructor
    // called under the authenticator's lock would block here.
    clock_.HoldExpiries();
    std::thread expiry([&] { clock_.Expire(); });
    ASSERT_TRUE(clock_.WaitForRunningExpiry(phonekit::kPatience));

    auto ended = std::async(std::launch::async, [&] { auth_.ConnectionEnded(2, 0); });
    const bool returned = ended.wait_for(phonekit::kPatience) == std::future_status::ready;
    // Released before join whatever the outcome, so a hang shows as a failed expectation and not a
    // stuck test.
    clock_.ReleaseExpiries();
    expiry.join();
    EXPECT_TRUE(returned) << "the connection end waited for the expiry";
    ended.get();
    // Ending a waiting authentication announces its result; the stalled expiry adds nothing once
    // released.
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 1}}));
    EXPECT_EQ(auth_.State(), AuthState::Unauthenticated);
}

TEST_F(AuthenticatorTest, ConnectionEndWhileAuthenticatingGivesTheMappedResult)
{
    const struct {
        std::uint8_t source;
        std::uint8_t reason;
        std::uint8_t result;
    } cases[] = {
        {3, 1, 2}, {0, 1, 2}, {3, 8, 3},   {0, 2, 6}, {2, 3, 6}, {1, 2, 5},   {3, 2, 4},
        {4, 2, 1}, {9, 3, 1}, {1, 241, 4}, {2, 0, 1}, {0, 0, 1}, {3, 255, 1}, {1, 17, 1},
    };
    // Each case starts afresh and ends it, adding exactly one announcement, which the count after
    // the loop checks.
    for (const auto& c : cases) {
        Start();
        auth_.ConnectionEnded(c.source, c.reason);
        const Announcement last = announcements_.Made().back();
        EXPECT_EQ(last, (Announcement{false, "10.0.0.7", c.result}))
            << "source " << int(c.source) << " reason " << int(c.reason);
    }
    EXPECT_EQ(announcements_.Made().size(), std::size(cases));
}

TEST_F(AuthenticatorTest, ConnectionEndAfterAuthenticationAnnouncesTheShutdownOnly)
{
    Authenticate();
    // After success, an end announces only a shutdown with its source and invalidates the station
    // configuration.
    auth_.ConnectionEnded(2, 0);
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 0}, {true, "", 2}}));
    EXPECT_EQ(auth_.State(), AuthState::Unauthenticated);
    StationAppearanceConfig copy;
    StationConfig()->GetStationAppearanceConfig(copy);
    EXPECT_FALSE(copy.valid);
    // Closed while not authenticated: nothing is announced.
    auth_.ConnectionEnded(0, 0);
    EXPECT_EQ(announcements_.Made().size(), 2u);
}

TEST_F(AuthenticatorTest, PhoneWithAnotherMacThanExpectedFailsWithTwo)
{
    Start(kCredential, true, Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F});
    std::string error;
    EXPECT_FALSE(Offer(ChallengeFrame(), &error));
    EXPECT_EQ(error, "error handling authentication challenge");
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 2}}));
    // The log names both MACs as hex, the phone's first.
    EXPECT_TRUE(Logged("Error", "Authenticator: Authenticator::Challenge() failed -- phone MAC 001A2B3C4D5E, "
                                "expected 001A2B3C4D5F"));
    EXPECT_EQ(link_.FramesSent(), 0u);

    // With the matching MAC the same challenge is answered.
    Start(kCredential, true, kMac);
    ASSERT_TRUE(Offer(ChallengeFrame()));
    EXPECT_FALSE(link_.WaitForFrame(1).empty());
}

TEST_F(AuthenticatorTest, AbortEndsOnlyARunningAuthentication)
{
    Start();
    auth_.Abort(1);
    EXPECT_EQ(announcements_.Made(), (std::vector<Announcement>{{false, "10.0.0.7", 1}}));
    // A second Abort finds nothing running and announces nothing; Abort(7) after success leaves
    // the state Authenticated.
    auth_.Abort(1);
    Authenticate();
    auth_.Abort(7);
    EXPECT_EQ(auth_.State(), AuthState::Authenticated);
    EXPECT_EQ(announcements_.Made().size(), 2u);
}

}  // namespace
