// The demo site's life, stepped by the test's clock, with a PC on the demo user's desk phone that
// answers the calls ringing there, parks some of them and calls an extension of its own: a caller
// is on one call at a time, wherever that call is, each call rings on an appearance that has none,
// and the site's own calls keep their handsets and callers apart, and off the extension the user
// talks to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/PhoneCallsFixture.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/DemoLife.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim::test {
namespace {

constexpr std::uint32_t kStartTime = 1'800'000'000;
constexpr std::uint32_t kOwnCall = 0x77;
constexpr int kSteps = 300;
// The PC keeps this many callers parked, and makes a call of its own between these steps.
constexpr std::size_t kParkedAtOnce = 2;
constexpr int kOwnCallFrom = 100;
constexpr int kOwnCallTo = 200;

// A demo site of that many extensions, users with desk phones and call queues.
Site DemoSiteOf(std::size_t extensions, std::size_t users, std::size_t callQueues)
{
    SiteShape shape;
    shape.extensions = extensions;
    shape.users = users;
    shape.callQueues = callQueues;
    shape.phoneAddress = kPhoneAddress;
    shape.firstPhonePort = 0;
    shape.statusTime = kStartTime;
    return GenerateSite(shape);
}

// The README's demo site: 60 extensions, 5 users with desk phones, 3 call queues.
Site DemoSite() { return DemoSiteOf(60, 5, 3); }

SimServerOptions NeverStarted()
{
    SimServerOptions options;
    options.address = kPhoneAddress;
    return options;
}

class DemoLifeTest : public PhoneCallsFixture {
protected:
    explicit DemoLifeTest(Site site = DemoSite())
        : site_(std::move(site)),
          server_(site_, NeverStarted()),
          blf_(std::vector<BlfNodeState>{}, BlfServer::OptionsFor(site_, kPhoneAddress)),  // never started
          link_(site_, site_.users.front().handsets.front(), calls_, blf_, [this] { return now_; })
    {
    }
    // The phone's connections use the link: they stop before it goes.
    ~DemoLifeTest() override { phone_.Stop(); }

    PhoneBehaviourFactory CallsFactory() override { return link_.Factory(calls_.Factory()); }

    // Everything the phone has said, up to its answer to a ping sent now.
    std::vector<PhoneFrame> EventsSoFar()
    {
        std::vector<PhoneFrame> events;
        commandsInFlight_ = false;
        EXPECT_TRUE(peer_->Send({phonecmd::kPing, {NumberTag(phonetag::kPingData, 1)}}));
        for (std::optional<PhoneFrame> frame = peer_->Next(); frame; frame = peer_->Next()) {
            if (frame->code == phoneevent::kPingResponse)
                return events;
            events.push_back(*frame);
        }
        ADD_FAILURE() << "the phone did not answer the ping";
        return events;
    }

    void Send(std::uint8_t command, std::uint32_t callId, std::vector<PhoneTag> more = {})
    {
        more.push_back(NumberTag(phonetag::kCallId, callId));
        EXPECT_TRUE(peer_->Send({command, more}));
        commandsInFlight_ = true;
    }

    // One step of the demo, three seconds on; the phone's events it brought.
    std::vector<PhoneFrame> StepOn(DemoLife& life)
    {
        now_ += 3;
        life.Step(now_);
        return EventsSoFar();
    }

    Site site_;
    SimServer server_;
    BlfServer blf_;
    SwitchboardLink link_;
    std::uint32_t now_ = kStartTime;
    // A command went to the phone since it last answered a ping.
    bool commandsInFlight_ = false;
};

class DemoLifeSeedTest : public DemoLifeTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // The phone's calls as the PC knows them: appearance and caller (none for its own).
    struct PhoneCall {
        std::string appearance;
        std::string caller;
    };

    // Follows what the phone says, checking each new call against the calls that live on, and
    // plays the user: answers every call that rings and parks the first few answered.
    void Follow(const std::vector<PhoneFrame>& events, const Site& site)
    {
        for (const PhoneFrame& event : events) {
            const std::uint32_t id = event.Number(phonetag::kCallId).value_or(0);
            const std::string appearance = event.Text(phonetag::kAppearance).value_or("");
            if (event.code == phoneevent::kNewIncomingCall || event.code == phoneevent::kNewOutgoingCall) {
                const std::string caller =
                    event.code == phoneevent::kNewIncomingCall ? event.Text(phonetag::kNumber).value_or("") : "";
                EXPECT_TRUE(appearance == CallAppearanceName(1) || appearance == CallAppearanceName(2)) << appearance;
                for (const auto& [other, call] : atPhone_) {
                    EXPECT_NE(call.appearance, appearance) << "calls " << other << " and " << id;
                    if (!caller.empty()) {
                        EXPECT_NE(call.caller, caller) << "calls " << other << " and " << id;
                    }
                }
                EXPECT_FALSE(parked_.contains(caller)) << caller << " is parked";
                for (const ActiveCall& call : site.activeCalls)
                    EXPECT_NE(call.fromNumber, caller) << caller << " is on the site's call " << call.callId;
                atPhone_[id] = {appearance, caller};
                if (!caller.empty()) {
                    ++rung_;
                    Send(phonecmd::kAnswerCall, id);
                }
            } else if (event.code == phoneevent::kCallEnded) {
                atPhone_.erase(id);
            } else if (event.code == phoneevent::kCallState && atPhone_.contains(id)) {
                const auto state = event.Number(phonetag::kCallState);
                if (state == phonestate::kParked) {
                    parked_.insert(atPhone_[id].caller);
                    atPhone_.erase(id);
                } else if (state == phonestate::kActive && !atPhone_[id].caller.empty() && parking_ < kParkedAtOnce) {
                    ++parking_;
                    Send(phonecmd::kParkCall, id);
                }
            }
        }
    }

    // The user's own call, to an extension without a desk phone that is on no call now, on an
    // appearance that has no call, once the phone has heard of it.
    bool DialOnAFreeAppearance(const Site& site)
    {
        const auto called = std::find_if(site.handsets.begin(), site.handsets.end(), [&](const Handset& handset) {
            return !handset.extension.empty() && handset.phoneAddress.empty() &&
                   !ringingThere_.contains(handset.extension) &&
                   std::none_of(site.activeCalls.begin(), site.activeCalls.end(), [&](const ActiveCall& call) {
                       return call.fromNumber == handset.extension || call.toNumber == handset.extension;
                   });
        });
        if (called == site.handsets.end())
            return false;
        for (const int k : {1, 2}) {
            const std::string appearance = CallAppearanceName(k);
            if (std::none_of(atPhone_.begin(), atPhone_.end(),
                             [&](const auto& entry) { return entry.second.appearance == appearance; })) {
                Send(phonecmd::kDialCall, kOwnCall,
                     {TextTag(phonetag::kAppearance, appearance), TextTag(phonetag::kNumber, called->extension)});
                ownCallTo_ = called->extension;
                Follow(EventsSoFar(), site);
                return true;
            }
        }
        return false;
    }

    // The site's calls: each handset and each outside caller on one call at most, none of the
    // callers at the user's phone or parked, nor the extension the user talks to, and every time
    // of the site's present.
    void ExpectTheSiteApart(const Site& site) const
    {
        std::set<std::string> parties;
        if (atPhone_.contains(kOwnCall))
            parties.insert(ownCallTo_);
        for (const ActiveCall& call : site.activeCalls) {
            EXPECT_TRUE(parties.insert(call.fromNumber).second) << call.fromNumber << " on two calls";
            EXPECT_TRUE(parties.insert(call.toNumber).second) << call.toNumber << " on two calls";
            EXPECT_FALSE(parked_.contains(call.fromNumber)) << call.fromNumber;
            for (const auto& [id, atThePhone] : atPhone_)
                EXPECT_NE(atThePhone.caller, call.fromNumber) << "call " << id;
            EXPECT_GE(call.startTime, kStartTime);
            EXPECT_LE(call.startTime, now_);
        }
        for (const QueuedCall& waiting : site.queuedCalls) {
            EXPECT_GE(waiting.arrived, kStartTime);
            EXPECT_LE(waiting.arrived, now_);
        }
    }

    std::map<std::uint32_t, PhoneCall> atPhone_;
    // Extensions where the test left calls ringing (transferred there), and the one the user calls.
    std::set<std::string> ringingThere_;
    std::string ownCallTo_;
    std::set<std::string> parked_;
    std::size_t parking_ = 0;
    std::size_t rung_ = 0;
};

TEST_P(DemoLifeSeedTest, ACallerIsOnOneCallAtATimeAndEachCallRingsOnAFreeAppearance)
{
    Connect();
    DemoLife life(server_, blf_, &link_, GetParam());
    // Calls the user left ringing at every other handset (transferred there): the demo's own
    // calls stay off those handsets.
    for (std::size_t i = 1; i < site_.handsets.size(); i += 2) {
        const Handset& handset = site_.handsets[i];
        if (handset.nodeId == site_.users.front().handsets.front() || handset.extension.empty())
            continue;
        link_.RingHandset(handset.nodeId, "555" + std::to_string(9000 + i), "Transferred");
        ringingThere_.insert(handset.extension);
    }
    ASSERT_FALSE(ringingThere_.empty());
    bool ownCallMade = false;
    for (int step = 1; step <= kSteps; ++step) {
        now_ += 3;
        life.Step(now_);
        const auto site = server_.CurrentSite();
        Follow(EventsSoFar(), *site);
        if (step >= kOwnCallFrom && !ownCallMade)
            ownCallMade = DialOnAFreeAppearance(*site);
        if (step == kOwnCallTo)
            Send(phonecmd::kEndCall, kOwnCall);
        // The user's commands are done before the demo steps on: one still in flight could free an
        // appearance the demo rings on before the phone says it is free.
        while (commandsInFlight_)
            Follow(EventsSoFar(), *site);
        ExpectTheSiteApart(*site);
        for (const ActiveCall& call : site->activeCalls) {
            EXPECT_FALSE(ringingThere_.contains(call.fromNumber)) << call.fromNumber << " rings with a transfer";
            EXPECT_FALSE(ringingThere_.contains(call.toNumber)) << call.toNumber << " rings with a transfer";
        }
    }
    EXPECT_TRUE(ownCallMade);
    EXPECT_GT(rung_, 5u) << "the demo rings the user";
    EXPECT_EQ(parked_.size(), kParkedAtOnce) << "the PC parked callers";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoLifeSeedTest, ::testing::Values(1u, 7u, 2024u));

// The demo's callers at the user's phone: how long after its first ring the user answers a call,
// if at all.
struct AnswerRow {
    const char* name;
    std::optional<int> answerAfterSteps;
};
void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }

class DemoCallerTest : public DemoLifeTest, public ::testing::WithParamInterface<AnswerRow> {};

// An unanswered caller hangs up after about two minutes of ringing; an answered one talks for half
// a minute to four minutes from the answer, however long the call rang before it.
TEST_P(DemoCallerTest, HangsUpAtTheWaitsEndOrAfterTalkingAWhile)
{
    Connect();
    DemoLife life(server_, blf_, &link_, 1);
    std::optional<std::uint32_t> call;
    for (int step = 0; step < 100 && !call; ++step) {
        for (const PhoneFrame& event : StepOn(life)) {
            if (event.code == phoneevent::kNewIncomingCall)
                call = event.Number(phonetag::kCallId);
        }
    }
    ASSERT_TRUE(call.has_value()) << "nobody rang the user";
    const std::uint32_t rang = now_;
    std::optional<std::uint32_t> answered;
    std::optional<std::uint32_t> ended;
    for (int step = 1; step < 200 && !ended; ++step) {
        if (step - 1 == GetParam().answerAfterSteps) {
            Send(phonecmd::kAnswerCall, *call);
            answered = now_;
        }
        for (const PhoneFrame& event : StepOn(life)) {
            if (event.code == phoneevent::kCallEnded && event.Number(phonetag::kCallId) == call)
                ended = now_;
        }
    }
    ASSERT_TRUE(ended.has_value()) << "the caller never hung up";
    if (!answered) {
        EXPECT_GE(*ended - rang, 120u);
        EXPECT_LE(*ended - rang, 150u);
        return;
    }
    EXPECT_LT(*answered, *ended) << "the caller hung up before the answer";
    // The demo sees the answer at its next step, three seconds on at most.
    EXPECT_GE(*ended - *answered, 30u) << "talked for " << *ended - *answered << " s";
    EXPECT_LE(*ended - *answered, 4u * 60u + 3u) << "talked for " << *ended - *answered << " s";
}

INSTANTIATE_TEST_SUITE_P(Answers, DemoCallerTest,
                         ::testing::Values(AnswerRow{"Unanswered", std::nullopt}, AnswerRow{"AnsweredAtOnce", 1},
                                           AnswerRow{"AnsweredJustBeforeTheWaitsEnd", 38}),
                         [](const ::testing::TestParamInfo<AnswerRow>& row) { return std::string(row.param.name); });

// A site of four extensions: the user's 1000 with its desk phone, and 1001 to 1003 without; no
// call queues, so no agents.
Site FourExtensions() { return DemoSiteOf(4, 1, 0); }

// How a call the user dialled to an extension comes back to the phone.
enum class Back : std::uint8_t { FromAnOrbit, ByAPickup };
const char* NameOf(Back how) { return how == Back::FromAnOrbit ? "FromAnOrbit" : "ByAPickup"; }
void PrintTo(Back how, std::ostream* out) { *out << NameOf(how); }

class DemoTakeTest : public DemoLifeTest, public ::testing::WithParamInterface<Back> {
protected:
    DemoTakeTest() : DemoLifeTest(FourExtensions()) {}
};

// The user calls 1001 and takes the call back after parking it or sending it to 1002: while the
// user talks with 1001 again, the demo's own calls keep off 1001 (only 1002 and 1003 talk to each
// other) and its lamp stays busy.
TEST_P(DemoTakeTest, TheDemoKeepsItsCallsOffTheExtensionTheUserTalksWith)
{
    Connect();
    const Handset& far = site_.handsets[1];
    const Handset& other = site_.handsets[2];
    constexpr std::uint32_t kTaken = 0x78;
    Send(phonecmd::kDialCall, kOwnCall,
         {TextTag(phonetag::kAppearance, CallAppearanceName(1)), TextTag(phonetag::kNumber, far.extension)});
    std::string digits;
    if (GetParam() == Back::FromAnOrbit) {
        Send(phonecmd::kParkCall, kOwnCall);
        digits = site_.parkingOrbits.front().number;
    } else {
        Send(phonecmd::kTransferCall, kOwnCall, {TextTag(phonetag::kNumber, other.number)});
        digits = site_.plans.callPickupPrefix + other.extension;
    }
    Send(phonecmd::kDialCall, kTaken,
         {TextTag(phonetag::kAppearance, CallAppearanceName(1)), TextTag(phonetag::kNumber, digits)});
    const std::vector<PhoneFrame> events = EventsSoFar();
    ASSERT_TRUE(std::any_of(events.begin(), events.end(), [&](const PhoneFrame& event) {
        return event.code == phoneevent::kCallState && event.Number(phonetag::kCallId) == kTaken &&
               event.Number(phonetag::kCallState) == phonestate::kActive;
    })) << "the user took the call";

    DemoLife life(server_, blf_, &link_, 1);
    std::size_t demoCalls = 0;
    for (int step = 1; step <= 60; ++step) {
        StepOn(life);
        const auto site = server_.CurrentSite();
        for (const ActiveCall& call : site->activeCalls) {
            ++demoCalls;
            EXPECT_NE(call.fromNumber, far.extension) << "step " << step;
            EXPECT_NE(call.toNumber, far.extension) << "step " << step;
        }
        const std::optional<BlfNodeState> lamp = blf_.NodeState(far.nodeId);
        ASSERT_TRUE(lamp.has_value());
        EXPECT_EQ(lamp->state, blfstate::kBusy) << "step " << step;
    }
    EXPECT_GT(demoCalls, 0u) << "the demo's extensions talked";
}

INSTANTIATE_TEST_SUITE_P(Returns, DemoTakeTest, ::testing::Values(Back::FromAnOrbit, Back::ByAPickup),
                         [](const ::testing::TestParamInfo<Back>& row) { return std::string(NameOf(row.param)); });

}  // namespace
}  // namespace dvsim::test
