// The simulated desk phone's dialling by the site's numbering, with its switchboard link as the
// exchange: the states the PC sees, the far party it is shown, the called handset's lamp, and the
// system's record of the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/BlfTestSocket.h"
#include "tests/sim/PhoneCallsFixture.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim::test {
namespace {

constexpr std::uint32_t kCall = 0x51;

// Extensions 1000-1019 (the phone is 1000), orbits 701-704, attendant 801, speed dial 95550101
// ("Speed dial 1"), line access 9.
Site TheSite()
{
    SiteShape shape;
    shape.users = 1;
    shape.phoneAddress = kPhoneAddress;
    shape.firstPhonePort = 0;
    return GenerateSite(shape);
}

PhoneFrame DialCommand(const std::string& number, std::uint32_t callId = kCall)
{
    std::vector<PhoneTag> tags = {NumberTag(phonetag::kCallId, callId), TextTag(phonetag::kAppearance, "ca1")};
    if (!number.empty())
        tags.push_back(TextTag(phonetag::kNumber, number));
    return {phonecmd::kDialCall, tags};
}

PhoneFrame Digits(const std::string& digits)
{
    return {phonecmd::kSpeedDial, {NumberTag(phonetag::kCallId, kCall), TextTag(phonetag::kNumber, digits)}};
}

// The parties a call record names: the originating party (tags 1 and 2), then the destination
// (tags 3 and 4).
struct Parties {
    std::string fromNumber;
    std::string fromName;
    std::string toNumber;
    std::string toName;
    bool operator==(const Parties&) const = default;
};
void PrintTo(const Parties& p, std::ostream* out)
{
    *out << p.fromNumber << " (" << p.fromName << ") to " << p.toNumber << " (" << p.toName << ")";
}

std::string TextOf(const BlfCallState& record, std::uint8_t tag)
{
    const auto tlv =
        std::find_if(record.tlvs.begin(), record.tlvs.end(), [tag](const BlfTlv& t) { return t.tag == tag; });
    if (tlv == record.tlvs.end() || tlv->value.empty())
        return "(no tag " + std::to_string(tag) + ")";
    return {tlv->value.begin(), tlv->value.end() - 1};  // without its NUL
}

Parties PartiesOf(const BlfCallState& record)
{
    return {TextOf(record, 1), TextOf(record, 2), TextOf(record, 3), TextOf(record, 4)};
}

class DialledCallsTest : public PhoneCallsFixture {
protected:
    DialledCallsTest()
        : site_(TheSite()),
          blf_(std::vector<BlfNodeState>{}, BlfServer::OptionsFor(site_, kPhoneAddress)),  // never started
          link_(site_, site_.handsets[0].nodeId, calls_, blf_, [] { return 1700000000u; })
    {
    }
    // The phone's connections use the link: they stop before it goes.
    ~DialledCallsTest() override { phone_.Stop(); }

    PhoneBehaviourFactory CallsFactory() override { return link_.Factory(calls_.Factory()); }

    // The lamp states the link sent for the node since it first left idle.
    std::vector<std::uint8_t> Lamp(NodeId node) const
    {
        std::vector<std::uint8_t> states = link_.StatesSent(node);
        while (!states.empty() && states.front() == blfstate::kIdle)
            states.erase(states.begin());
        return states;
    }

    // The dial, then each digit; the phone's events up to its last state for the call.
    void DialAndExpect(const PhoneFrame& start, const std::vector<std::string>& digits,
                       const std::vector<std::uint8_t>& states)
    {
        ASSERT_TRUE(peer_->Send(start));
        for (const std::string& digit : digits)
            ASSERT_TRUE(peer_->Send(Digits(digit)));
        const std::uint32_t callId = start.Number(phonetag::kCallId).value_or(0);
        ExpectNext(phoneevent::kNewOutgoingCall, callId);
        for (const std::uint8_t state : states)
            ExpectState(callId, state);
    }

    void ExpectCallerId(const std::string& number, const std::string& name, std::uint32_t callId = kCall)
    {
        const auto update = ExpectNext(phoneevent::kCallerIdUpdate, callId);
        if (!update)
            return;
        EXPECT_EQ(update->Text(phonetag::kNumber), number);
        EXPECT_EQ(update->Text(phonetag::kCallerIdName), name);
    }

    // The parties of the call's record that the busy-lamp server keeps sending; nothing once the
    // record has ended.
    std::optional<Parties> Recorded(std::uint32_t callId) const
    {
        for (const BlfCallState& record : blf_.LiveCalls()) {
            if (record.callId == callId)
                return PartiesOf(record);
        }
        return std::nullopt;
    }

    // The phone's user, as the site names its handset.
    const Handset& User() const { return site_.handsets[0]; }

    Site site_;
    BlfServer blf_;
    SwitchboardLink link_;
};

struct DialRow {
    const char* name;
    PhoneFrame start;
    std::vector<std::string> digits;  // sent one by one after the start
    std::vector<std::uint8_t> states;
    std::optional<std::string> callerNumber;   // the far party shown once connected
    std::string callerName;                    // for a handset, its name in the site
    std::optional<std::uint8_t> endReason;     // the phone ends the call
    std::optional<std::size_t> calledHandset;  // index into the site's handsets
};
void PrintTo(const DialRow& c, std::ostream* out) { *out << c.name; }

class DialledNumberTest : public DialledCallsTest, public ::testing::WithParamInterface<DialRow> {
protected:
    // The far party's name: a handset's as the site has it, or the row's.
    std::string FarName() const
    {
        const DialRow& row = GetParam();
        return row.calledHandset ? site_.handsets[*row.calledHandset].name : row.callerName;
    }

    // The row's call, dialled up to the phone's last word on it.
    void DialTheRow()
    {
        const DialRow& row = GetParam();
        DialAndExpect(row.start, row.digits, row.states);
        if (row.callerNumber)
            ExpectCallerId(*row.callerNumber, FarName());
        if (row.endReason)
            ExpectEvent(phoneevent::kCallEnded, kCall, *row.endReason);
        ExpectNothingMore();
    }
};

constexpr std::uint8_t kDialing = phonestate::kDialing;
constexpr std::uint8_t kRingback = phonestate::kRingback;
constexpr std::uint8_t kActive = phonestate::kActive;

TEST_P(DialledNumberTest, ProgressesAsTheNumberBrings)
{
    const DialRow& row = GetParam();
    Connect();
    DialTheRow();
    EXPECT_EQ(calls_.StateOf(kCall), row.endReason ? std::nullopt : std::optional<std::uint8_t>(row.states.back()));
    if (row.calledHandset) {
        const Handset& called = site_.handsets[*row.calledHandset];
        EXPECT_EQ(Lamp(called.nodeId), (std::vector<std::uint8_t>{blfstate::kRinging, blfstate::kBusy}));
    }
    // No other handset's lamp moved.
    for (std::size_t i = 1; i < site_.handsets.size(); ++i) {
        if (row.calledHandset != i) {
            EXPECT_EQ(Lamp(site_.handsets[i].nodeId), std::vector<std::uint8_t>{}) << i;
        }
    }
}

// The system's record of a call the user dialled names the user's extension as its originating
// party and what the user dialled as its destination (the far party's number as the phone shows
// it, else the digits); a wrong number leaves no record.
TEST_P(DialledNumberTest, TheSystemsRecordNamesTheUserAsTheCaller)
{
    const DialRow& row = GetParam();
    Connect();
    DialTheRow();
    if (row.endReason) {
        EXPECT_EQ(Recorded(kCall), std::nullopt);
        return;
    }
    std::string dialled = row.start.Text(phonetag::kNumber).value_or("");
    for (const std::string& digits : row.digits)
        dialled += digits;
    EXPECT_EQ(Recorded(kCall), (Parties{User().extension, User().name, row.callerNumber.value_or(dialled), FarName()}));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DialledNumberTest,
    ::testing::Values(
        DialRow{"ExtensionInOneGo", DialCommand("1002"), {}, {kDialing, kRingback, kActive}, "1002", "", {}, 2},
        DialRow{"ExtensionDigitByDigit",
                DialCommand(""),
                {"1", "0", "0", "2"},
                {kDialing, kRingback, kActive},
                "1002",
                "",
                {},
                2},
        DialRow{
            "PrefixThenCompletion", DialCommand("10"), {"1", "5"}, {kDialing, kRingback, kActive}, "1015", "", {}, 15},
        DialRow{"EmptyOrbit", DialCommand("703"), {}, {kDialing, kRingback, kActive}, {}, "", {}, {}},
        DialRow{
            "Attendant", DialCommand(""), {"8", "01"}, {kDialing, kRingback, kActive}, "801", "Main menu 1", {}, {}},
        DialRow{"OutsideNumber",
                DialCommand("9"),
                {"5", "5", "5", "4", "3", "2", "1"},
                {kDialing, kRingback, kActive},
                "95554321",
                "",
                {},
                {}},
        DialRow{"SpeedDial",
                DialCommand("95550101"),
                {},
                {kDialing, kRingback, kActive},
                "95550101",
                "Speed dial 1",
                {},
                {}},
        DialRow{"SeizedLine",
                {phonecmd::kSeizeLine, {NumberTag(phonetag::kCallId, kCall), TextTag(phonetag::kAppearance, "L1")}},
                {"555", "0199"},
                {phonestate::kCapturingDigits, kDialing, kRingback, kActive},
                "5550199",
                "",
                {},
                {}},
        DialRow{"WrongNumberDigitByDigit",
                DialCommand(""),
                {"1", "2"},
                {kDialing, phonestate::kCongestion},
                {},
                "",
                phonereason::kSipError,
                {}},
        DialRow{"WrongNumberInOneGo",
                DialCommand("5123"),
                {},
                {kDialing, phonestate::kCongestion},
                {},
                "",
                phonereason::kSipError,
                {}}),
    [](const ::testing::TestParamInfo<DialRow>& row) { return std::string(row.param.name); });

// The called handset's lamp rings during ringback, is busy while the call is connected or held,
// and goes idle when the call ends, whichever side ends it.
TEST_F(DialledCallsTest, TheCalledLampFollowsTheCallToItsEnd)
{
    Connect();
    const Handset& called = site_.handsets[2];
    for (const bool farSideEnds : {false, true}) {
        SCOPED_TRACE(farSideEnds ? "the far side ends" : "the phone ends");
        const std::size_t before = link_.StatesSent(called.nodeId).size();
        DialAndExpect(DialCommand(called.extension), {}, {kDialing, kRingback, kActive});
        ExpectCallerId(called.extension, called.name);
        ASSERT_TRUE(peer_->Send({phonecmd::kHoldCall, {NumberTag(phonetag::kCallId, kCall)}}));
        ExpectState(kCall, phonestate::kOnHold);
        if (farSideEnds) {
            ASSERT_TRUE(link_.RemoteHangup(kCall));
            ExpectEvent(phoneevent::kCallEnded, kCall, phonereason::kRemoteHangup);
        } else {
            ASSERT_TRUE(peer_->Send({phonecmd::kEndCall, {NumberTag(phonetag::kCallId, kCall)}}));
            ExpectEvent(phoneevent::kCallEnded, kCall, phonereason::kLocalHangup);
        }
        ExpectNothingMore();
        const std::vector<std::uint8_t> lamp = link_.StatesSent(called.nodeId);
        EXPECT_EQ(std::vector<std::uint8_t>(lamp.begin() + static_cast<std::ptrdiff_t>(before), lamp.end()),
                  (std::vector<std::uint8_t>{blfstate::kRinging, blfstate::kBusy, blfstate::kIdle}));
        EXPECT_EQ(link_.NodeState(site_.handsets[0].nodeId)->state, blfstate::kIdle) << "the phone's own lamp";
    }
}

// A line seized or answered under the id of a call the phone has is refused by the phone, and
// the system goes on showing that call as it was: its parties, and the called handset busy.
TEST_F(DialledCallsTest, ALineCommandUnderTheIdOfACallTheyHaveLeavesThatCallAsItWas)
{
    Connect();
    const Handset& called = site_.handsets[2];
    DialAndExpect(DialCommand(called.extension), {}, {kDialing, kRingback, kActive});
    ExpectCallerId(called.extension, called.name);
    const std::optional<Parties> dialled = Recorded(kCall);
    ASSERT_TRUE(dialled);
    for (const std::uint8_t code : {phonecmd::kSeizeLine, phonecmd::kAnswerLine}) {
        SCOPED_TRACE(code == phonecmd::kSeizeLine ? "seize" : "answer");
        ASSERT_TRUE(peer_->Send({code, {NumberTag(phonetag::kCallId, kCall), TextTag(phonetag::kAppearance, "L1")}}));
        ExpectNext(phoneevent::kCallError, kCall);
        // The phone takes commands in order: once the hold is answered, the link has read the
        // refused command's outcome.
        ASSERT_TRUE(peer_->Send({phonecmd::kHoldCall, {NumberTag(phonetag::kCallId, kCall)}}));
        ExpectState(kCall, phonestate::kOnHold);
        EXPECT_EQ(Recorded(kCall), dialled);
        EXPECT_EQ(link_.NodeState(called.nodeId)->state, blfstate::kBusy);
        ASSERT_TRUE(peer_->Send({phonecmd::kOffHold, {NumberTag(phonetag::kCallId, kCall)}}));
        ExpectState(kCall, kActive);
    }
}

// Calls ring on the first call appearance that has none, and the link knows a caller wherever
// the call goes until it ends; a call that has left the phone has no far end there to hang up,
// and the lamps of the site the phone's calls never moved stay the site's own.
TEST_F(DialledCallsTest, RingsOnFreeAppearancesAndKnowsItsCallersWhereverTheyWait)
{
    Connect();
    EXPECT_EQ(link_.RingOnFreeAppearance(0x71, "5550001", "Ada"), "ca1");
    ExpectNext(phoneevent::kNewIncomingCall, 0x71);
    EXPECT_EQ(link_.RingOnFreeAppearance(0x72, "5550002", "Bo"), "ca2");
    ExpectNext(phoneevent::kNewIncomingCall, 0x72);
    EXPECT_EQ(link_.RingOnFreeAppearance(0x73, "5550003", "Cy"), std::nullopt) << "both appearances have a call";
    ExpectNothingMore();

    // Ada is answered and parked: she waits in the orbit, and ca1 is free again.
    ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, 0x71)}}));
    ExpectState(0x71, kActive);
    ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, 0x71)}}));
    ExpectState(0x71, phonestate::kParked);
    EXPECT_TRUE(link_.HasCaller("5550001"));
    EXPECT_FALSE(link_.RemoteHangup(0x71));
    EXPECT_EQ(link_.RingOnFreeAppearance(0x73, "5550003", "Cy"), "ca1");
    ExpectNext(phoneevent::kNewIncomingCall, 0x73);

    // Bo hangs up: he is gone.
    EXPECT_TRUE(link_.HasCaller("5550002"));
    ASSERT_TRUE(link_.RemoteHangup(0x72));
    ExpectEvent(phoneevent::kCallEnded, 0x72, phonereason::kRemoteHangup);
    EXPECT_FALSE(link_.HasCaller("5550002"));
    ExpectNothingMore();
    EXPECT_EQ(link_.NodeState(site_.handsets[5].nodeId), std::nullopt);
}

// An orbit's number, dialled digit by digit, takes the call parked there.
TEST_F(DialledCallsTest, AnOrbitDialledDigitByDigitTakesItsParkedCall)
{
    Connect();
    constexpr std::uint32_t kParked = 0x61;
    ASSERT_TRUE(link_.Ring(kParked, "ca2", "5550004", "Gina"));
    ExpectNext(phoneevent::kNewIncomingCall, kParked);
    ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, kParked)}}));
    ExpectState(kParked, kActive);
    ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, kParked)}}));
    ExpectState(kParked, phonestate::kParked);
    ExpectNothingMore();
    const ParkingOrbit& orbit = site_.parkingOrbits.front();
    ASSERT_EQ(link_.NodeState(orbit.nodeId)->state, blfstate::kHoldsCall);

    std::vector<std::string> digits;
    for (const char digit : orbit.number)
        digits.emplace_back(1, digit);
    DialAndExpect(DialCommand(""), digits, {kDialing, kRingback, kActive});
    ExpectCallerId("5550004", "Gina");
    ExpectNothingMore();
    EXPECT_EQ(link_.NodeState(orbit.nodeId)->state, blfstate::kIdle);
    // The user took over a call the caller placed.
    EXPECT_EQ(Recorded(kCall), (Parties{"5550004", "Gina", User().extension, User().name}));
}

// A call the user dialled and then sent on is the far party's to the transfer target: the user
// has left it.
TEST_F(DialledCallsTest, ACallTheUserDialledAndTransferredIsTheFarPartysToTheTarget)
{
    Connect();
    DialAndExpect(DialCommand("95554321"), {}, {kDialing, kRingback, kActive});
    ExpectCallerId("95554321", "");
    const AutoAttendant& attendant = site_.autoAttendants.front();
    ASSERT_TRUE(peer_->Send({phonecmd::kTransferCall,
                             {NumberTag(phonetag::kCallId, kCall), TextTag(phonetag::kNumber, attendant.number)}}));
    ExpectState(kCall, phonestate::kTransferred);
    ExpectEvent(phoneevent::kCallEnded, kCall, phonereason::kLocalHangup);
    ExpectNothingMore();
    EXPECT_EQ(Recorded(kCall), (Parties{"95554321", "", attendant.number, attendant.description}));
}

// A park takes the first free orbit; with every orbit taken the system refuses it as a real one
// does: the phone reports the failure as a call error (resource error), and the call stays with
// the user, answered, its caller at the phone and no orbit's lamp changed.
TEST_F(DialledCallsTest, AParkWithEveryOrbitTakenFailsAndTheCallStaysWithTheUser)
{
    Connect();
    std::uint32_t callId = 0x81;
    for (const ParkingOrbit& orbit : site_.parkingOrbits) {
        ASSERT_TRUE(link_.Ring(callId, "ca1", "555010" + orbit.number, "Parked"));
        ExpectNext(phoneevent::kNewIncomingCall, callId);
        ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, callId)}}));
        ExpectState(callId, kActive);
        ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, callId)}}));
        ExpectState(callId, phonestate::kParked);
        ExpectNothingMore();  // the link has seen the park
        const std::optional<BlfNodeState> lamp = link_.NodeState(orbit.nodeId);
        ASSERT_TRUE(lamp && lamp->state == blfstate::kHoldsCall) << orbit.number;
        ++callId;
    }
    ASSERT_TRUE(link_.Ring(callId, "ca1", "5550199", "Quinn Tal"));
    ExpectNext(phoneevent::kNewIncomingCall, callId);
    ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, callId)}}));
    ExpectState(callId, kActive);
    ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, callId)}}));
    ExpectEvent(phoneevent::kCallError, callId, phonereason::kResourceError);
    ExpectNothingMore();
    EXPECT_EQ(calls_.StateOf(callId), kActive);
    EXPECT_TRUE(link_.HasCaller("5550199"));
    const std::optional<BlfNodeState> ownLamp = link_.NodeState(site_.handsets[0].nodeId);
    ASSERT_TRUE(ownLamp.has_value());
    EXPECT_EQ(ownLamp->state, blfstate::kBusy);
    for (const ParkingOrbit& orbit : site_.parkingOrbits) {
        EXPECT_EQ(link_.StatesSent(orbit.nodeId), (std::vector<std::uint8_t>{blfstate::kHoldsCall})) << orbit.number;
    }
}

// A blind transfer to a call queue's number puts the caller in that queue, waiting since the
// transfer: the queue's lamp counts it, and the caller is still the system's.
TEST_F(DialledCallsTest, ATransferToACallQueueLeavesTheCallerWaitingInTheQueue)
{
    Connect();
    ASSERT_TRUE(link_.Ring(0x91, "ca1", "5550135", "Tess Wong"));
    ExpectNext(phoneevent::kNewIncomingCall, 0x91);
    ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, 0x91)}}));
    ExpectState(0x91, kActive);
    const CallQueue& queue = site_.callQueues.front();
    ASSERT_TRUE(peer_->Send(
        {phonecmd::kTransferCall, {NumberTag(phonetag::kCallId, 0x91), TextTag(phonetag::kNumber, queue.number)}}));
    ExpectState(0x91, phonestate::kTransferred);
    ExpectEvent(phoneevent::kCallEnded, 0x91, phonereason::kLocalHangup);
    ExpectNothingMore();

    EXPECT_TRUE(link_.HasCaller("5550135")) << "the caller waits in the queue";
    const std::optional<BlfNodeState> lamp = blf_.NodeState(queue.nodeId);
    ASSERT_TRUE(lamp.has_value());
    BlfTlv waiting = U32Tlv(5, 1700000000);                // waiting since the transfer, by the system's clock
    waiting.value.insert(waiting.value.end(), {1, 0, 0});  // one call waits
    EXPECT_EQ(EncodeNodeRecord(*lamp), EncodeNodeRecord({queue.nodeId, 2, 0, {waiting}}));
}

// Where a caller waits for the user to take the call.
enum class Waits : std::uint8_t { InAnOrbit, AtAHandset, AtAMonitor };

struct TakeRow {
    const char* name;
    Waits where;
    bool digitByDigit;
};
void PrintTo(const TakeRow& row, std::ostream* out) { *out << row.name; }

class TakeOverTest : public DialledCallsTest, public ::testing::WithParamInterface<TakeRow> {
protected:
    // Gina waits where the row says; the digits that take her call.
    std::string GinaWaits()
    {
        switch (GetParam().where) {
        case Waits::InAnOrbit: {
            constexpr std::uint32_t kParked = 0x61;
            EXPECT_TRUE(link_.Ring(kParked, "ca2", "5550004", "Gina"));
            ExpectNext(phoneevent::kNewIncomingCall, kParked);
            EXPECT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, kParked)}}));
            ExpectState(kParked, kActive);
            EXPECT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, kParked)}}));
            ExpectState(kParked, phonestate::kParked);
            return site_.parkingOrbits.front().number;
        }
        case Waits::AtAHandset:
            link_.RingHandset(site_.handsets[4].nodeId, "5550004", "Gina");
            return site_.plans.callPickupPrefix + site_.handsets[4].extension;
        case Waits::AtAMonitor:
            link_.WaitAtMonitor(site_.callMonitors.front().nodeId, "5550004", "Gina");
            return site_.plans.callPickupPrefix + site_.callMonitors.front().number;
        }
        return {};
    }
};

// The system's records of a take, as a busy-lamp client receives them: every one, from the
// first, names the caller as the call's originating party and the user as its destination; none
// shows the user calling the orbit or the pickup code.
TEST_P(TakeOverTest, EveryRecordOfTheTakeNamesItsCaller)
{
    const TestSocket client(kPcAddress);
    blf_.SetClient(kPcAddress, client.Port());
    blf_.Start();
    Connect();
    const std::string digits = GinaWaits();
    if (GetParam().digitByDigit) {
        std::vector<std::string> each;
        for (const char digit : digits)
            each.emplace_back(1, digit);
        DialAndExpect(DialCommand(""), each, {kDialing, kRingback, kActive});
    } else {
        DialAndExpect(DialCommand(digits), {}, {kDialing, kRingback, kActive});
    }
    ExpectCallerId("5550004", "Gina");
    ExpectNothingMore();  // the link has sent what the take moved

    // Datagrams from one socket to another on loopback keep their order: all before the marker
    // have come once it has.
    const Bytes marker = {0xEE};
    ASSERT_TRUE(blf_.SendRaw(marker));
    std::vector<Parties> records;
    std::optional<Bytes> datagram;
    while ((datagram = client.Receive()) && *datagram != marker) {
        for (const BlfCallState& record : CallRecordsIn(*datagram)) {
            if (record.callId == kCall)
                records.push_back(PartiesOf(record));
        }
    }
    ASSERT_TRUE(datagram.has_value()) << "the marker did not come";
    ASSERT_FALSE(records.empty());
    for (const Parties& parties : records)
        EXPECT_EQ(parties, (Parties{"5550004", "Gina", User().extension, User().name}));
}

INSTANTIATE_TEST_SUITE_P(Takes, TakeOverTest,
                         ::testing::Values(TakeRow{"FromAnOrbit", Waits::InAnOrbit, false},
                                           TakeRow{"FromAnOrbitDigitByDigit", Waits::InAnOrbit, true},
                                           TakeRow{"PickupAtAHandset", Waits::AtAHandset, false},
                                           TakeRow{"PickupAtAMonitorDigitByDigit", Waits::AtAMonitor, true}),
                         [](const ::testing::TestParamInfo<TakeRow>& row) { return std::string(row.param.name); });

// How an extension's call the user dialled comes back to the phone.
enum class Back : std::uint8_t { FromAnOrbit, ByAPickup };
const char* NameOf(Back how) { return how == Back::FromAnOrbit ? "FromAnOrbit" : "ByAPickup"; }
void PrintTo(Back how, std::ostream* out) { *out << NameOf(how); }

class TalksAgainTest : public DialledCallsTest, public ::testing::WithParamInterface<Back> {};

// An extension the user talks with is busy, on its lamp and to the rest of the site, for as long as
// its call lasts, however the call came back to the phone: parked and taken from the orbit, or sent
// to another handset and picked up there.
TEST_P(TalksAgainTest, TheExtensionIsBusyUntilItsCallEnds)
{
    Connect();
    const Handset& far = site_.handsets[3];
    const Handset& other = site_.handsets[4];
    const auto expectBusy = [&](const char* when) {
        const std::optional<BlfNodeState> lamp = link_.NodeState(far.nodeId);
        EXPECT_TRUE(lamp && lamp->state == blfstate::kBusy) << when;
        EXPECT_TRUE(link_.Occupies(far.nodeId)) << when;
    };
    DialAndExpect(DialCommand(far.extension), {}, {kDialing, kRingback, kActive});
    ExpectCallerId(far.extension, far.name);
    std::string digits;
    if (GetParam() == Back::FromAnOrbit) {
        ASSERT_TRUE(peer_->Send({phonecmd::kParkCall, {NumberTag(phonetag::kCallId, kCall)}}));
        ExpectState(kCall, phonestate::kParked);
        digits = site_.parkingOrbits.front().number;
    } else {
        ASSERT_TRUE(peer_->Send({phonecmd::kTransferCall,
                                 {NumberTag(phonetag::kCallId, kCall), TextTag(phonetag::kNumber, other.number)}}));
        ExpectState(kCall, phonestate::kTransferred);
        ExpectEvent(phoneevent::kCallEnded, kCall, phonereason::kLocalHangup);
        digits = site_.plans.callPickupPrefix + other.extension;
    }
    ExpectNothingMore();
    expectBusy("away from the phone");

    constexpr std::uint32_t kTaken = 0x52;
    DialAndExpect(DialCommand(digits, kTaken), {}, {kDialing, kRingback, kActive});
    ExpectCallerId(far.extension, far.name, kTaken);
    ExpectNothingMore();
    expectBusy("talking with the user again");
    EXPECT_FALSE(link_.Occupies(other.nodeId)) << "no call rings there any more";

    ASSERT_TRUE(peer_->Send({phonecmd::kEndCall, {NumberTag(phonetag::kCallId, kTaken)}}));
    ExpectEvent(phoneevent::kCallEnded, kTaken, phonereason::kLocalHangup);
    ExpectNothingMore();
    EXPECT_EQ(link_.NodeState(far.nodeId)->state, blfstate::kIdle);
    EXPECT_FALSE(link_.Occupies(far.nodeId));
}

INSTANTIATE_TEST_SUITE_P(Returns, TalksAgainTest, ::testing::Values(Back::FromAnOrbit, Back::ByAPickup),
                         [](const ::testing::TestParamInfo<Back>& row) { return std::string(NameOf(row.param)); });

}  // namespace
}  // namespace dvsim::test
