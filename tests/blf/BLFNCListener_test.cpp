// The busy-lamp client end to end over loopback: the simulator's server (or crafted packets
// from chosen source addresses) on one side, the client with its callback manager and a test
// window as 0x8060, 0x8062 and 0x8063 on the other.
#include "pc_clients/dorvane/blf/BLFNCListener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "tests/blf/BlfClientWorld.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/blf/BlfUdpPeer.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfServer.h"

using namespace blftest;
using namespace std::chrono_literals;

namespace {

// Every wait for a window message or a re-broadcast uses this bound; a wait of 0 only looks at
// what has already arrived.
constexpr int kWaitMs = 10000;

// Uses the kTestKey bytes the simulator's server signs with, so the client accepts the server's
// packets.
SiteKey ClientKey()
{
    SiteKey key;
    key.SetKey(kTestKey.data(), kTestKey.size());
    return key;
}

// Ids are kept in report order, so tests compare the order as well as the members.
std::vector<std::uint32_t> NodeIds(const std::vector<BLFNodeInfo>& nodes)
{
    std::vector<std::uint32_t> ids;
    for (const auto& node : nodes)
        ids.push_back(node.GetNodeId());
    return ids;
}

std::vector<std::uint32_t> CallIds(const std::vector<BLFCallInfo>& calls)
{
    std::vector<std::uint32_t> ids;
    for (const auto& call : calls)
        ids.push_back(call.GetCallId());
    return ids;
}

// A signed call packet of one call in state 2, as the server at serverAddress would send it.
Bytes SignedCallPacket(std::uint8_t typeFlags, const char* serverAddress, std::uint32_t callId)
{
    // The server's address goes into the header as the four bytes of s_addr, in network order. The
    // source-check cases vary exactly this field to make another server's packet.
    in_addr server{};
    inet_pton(AF_INET, serverAddress, &server);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&server.s_addr);
    Bytes packet = Packet(typeFlags, {b[0], b[1], b[2], b[3]}, CallRecord(callId, 0, 2, TextTlv(1, "201")));
    // Signed last, after header and record are complete, so any later change to the bytes, like
    // the flip in the wrong-authenticator case, breaks it.
    Sign(packet, kTestKey);
    return packet;
}

// The same, in plain mode: the authenticator is the key's first four bytes.
Bytes PlainCallPacket(std::uint8_t typeFlags, const char* serverAddress, std::uint32_t callId)
{
    Bytes packet = SignedCallPacket(typeFlags, serverAddress, callId);
    // Overwrites bytes 8 to 11, where the signature was, with the key's first four bytes; flipping
    // byte 8 later spoils this form too.
    std::copy(kTestKey.begin(), kTestKey.begin() + 4, packet.begin() + 8);
    return packet;
}

// The client, its callback manager, a test window, a fake legend and a world the test drives.
// The server sits at the given loopback address, never 127.0.0.1.
class ClientFixture : public ::testing::Test {
protected:
    // Port 0 lets the listener pick a free port, read back with GetPort. The server and mode are
    // kept so Barrier signs its packets the way this client expects.
    void StartClient(const char* serverAddress, bool noReuse = false, bool secure = true)
    {
        server_ = serverAddress;
        secure_ = secure;
        client = std::make_unique<BLFNCListener>(serverAddress, 0, secure, ClientKey(), &manager, noReuse,
                                                 OptionsFor(world, legend));
    }

    // The next message, which must be the given one, with its report taken from the manager.
    template <typename Params>
    std::unique_ptr<Params> Next(std::uint32_t message)
    {
        TestWindow::Msg got;
        if (!window.WaitForMessage(got, kWaitMs)) {
            ADD_FAILURE() << "no message 0x" << std::hex << message;
            return nullptr;
        }
        EXPECT_EQ(got.msg, message);
        const auto id = static_cast<std::uint32_t>(got.lParam);
        if constexpr (std::is_same_v<Params, UpdateBLFNodesParams>)
            return manager.GetUpdateBLFNodesParams(id);
        else if constexpr (std::is_same_v<Params, UpdateBLFCallsParams>)
            return manager.GetUpdateBLFCallsParams(id);
        else
            return manager.GetUpdateBLFUserInfosParams(id);
    }
    std::vector<std::uint32_t> NextNodeIds()
    {
        auto params = Next<UpdateBLFNodesParams>(blf::kMsgUpdateNodes);
        return params ? NodeIds(params->nodes) : std::vector<std::uint32_t>{};
    }
    std::vector<std::uint32_t> NextCallIds()
    {
        auto params = Next<UpdateBLFCallsParams>(blf::kMsgUpdateCalls);
        return params ? CallIds(params->calls) : std::vector<std::uint32_t>{};
    }
    // A zero wait, so it only sees messages already posted; tests call it after a barrier or a
    // synchronous Run, when all reports due have been posted.
    bool NothingPosted()
    {
        TestWindow::Msg got;
        return !window.WaitForMessage(got, 0);
    }

    // Sends a call packet from the server's own address and waits for its report: everything
    // the client received before it has been handled by then.
    void Barrier(std::uint32_t callId)
    {
        // The packet is sent from the server's own address so the source check passes. The call id
        // must not repeat an earlier one in the test, since the report's ids are compared.
        UdpPeer peer(server_.c_str());
        const Bytes packet =
            secure_ ? SignedCallPacket(0x04, server_.c_str(), callId) : PlainCallPacket(0x04, server_.c_str(), callId);
        ASSERT_TRUE(peer.SendTo("127.0.0.1", client->GetPort(), packet));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{callId}));
    }

    std::string Log() { return LogFileText(home.DataDir()); }

    // Members are destroyed in reverse order, so client, declared last, goes first, before the
    // manager and window it posts to; manager needs window to be constructed before it.
    ScopedDataHome home;
    TestWindow window;
    BLFNCListenerCBMgr manager{window.Handle()};
    ClientWorld world;
    std::shared_ptr<FakeLegend> legend = std::make_shared<FakeLegend>();
    std::string server_;
    bool secure_ = true;
    std::unique_ptr<BLFNCListener> client;
};

// A second socket on the busy-lamp port of the own subnet (127.0.0.0/8) hears the client's
// re-broadcasts, and only them.
class RelayObserver {
public:
    explicit RelayObserver(std::uint16_t port) : socket_(platform::OpenUdpSocket())
    {
        // IsBound is true only if both reuse and bind succeeded; tests assert it before trusting
        // an empty Next as no re-broadcast.
        bound_ = platform::SetReuseAddress(socket_) &&
                 platform::Bind(socket_, platform::MakeAddress(inet_addr("127.255.255.255"), port));
    }
    bool IsBound() const { return bound_; }
    // The next re-broadcast, waiting up to the milliseconds; empty when none came.
    Bytes Next(int waitMs)
    {
        // One poll with the given wait, then a single ReceiveFrom into a 2000-byte buffer. A
        // timeout or anything other than a whole datagram yields empty, which is also what Waiting
        // counts on to stop.
        pollfd p{socket_.Fd(), POLLIN, 0};
        std::vector<std::uint8_t> buffer(2000);
        platform::Datagram datagram;
        if (poll(&p, 1, waitMs) <= 0 ||
            platform::ReceiveFrom(socket_, buffer, datagram) != platform::ReceiveStatus::kDatagram)
            return Bytes{};
        buffer.resize(datagram.length);
        return buffer;
    }
    // How many re-broadcasts are waiting.
    int Waiting()
    {
        int count = 0;
        // Drains with zero waits, so it counts only re-broadcasts already delivered and leaves the
        // queue empty; a second call counts only what arrived since.
        while (!Next(0).empty())
            ++count;
        return count;
    }

private:
    platform::Socket socket_;
    bool bound_ = false;
};

// Against the simulator's server at a loopback address of its own.
class BLFNCListenerTest : public ClientFixture {
protected:
    // Not the client's own loopback address, so packets from the server can be told apart from the
    // client's own echo.
    static constexpr const char* kServer = "127.0.0.61";

    // The client starts first so its port is known. The simulator's server then sends to it from
    // the server's address, signs with the same key, and starts with no node states.
    void SetUp() override
    {
        StartClient(kServer);
        dvsim::BlfServerOptions options;
        options.address = kServer;
        options.clientAddress = kServer;
        options.clientPort = client->GetPort();
        options.siteKey = kTestKey;
        sim = std::make_unique<dvsim::BlfServer>(std::vector<dvsim::BlfNodeState>{}, options);
        sim->Start();
    }

    std::unique_ptr<dvsim::BlfServer> sim;
};

TEST_F(BLFNCListenerTest, RegisteredNodesAreReportedWhenTheyChangeAndOnlyThen)
{
    client->AddNode(20);
    client->AddNode(30);
    sim->SetNodeStates({{20, 1, 0x80, {dvsim::TextTlv(1, "5550100"), dvsim::TextTlv(2, "Caller")}},
                        {30, 2, 0, {dvsim::U16Tlv(7, 201)}},
                        {40, 1, 0, {}}});
    ASSERT_TRUE(sim->SendNodes());
    auto first = Next<UpdateBLFNodesParams>(blf::kMsgUpdateNodes);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(NodeIds(first->nodes), (std::vector<std::uint32_t>{20, 30})) << "node 40 is not registered";
    EXPECT_EQ(first->nodes[0].GetState(), 1u);
    EXPECT_TRUE(first->nodes[0].GetFlag7());
    EXPECT_EQ(first->nodes[0].GetText2(), "Caller");
    EXPECT_EQ(first->nodes[1].GetTag7(), 201u);

    // Registering a known id again keeps its node, so the same states are no change.
    client->AddNode(20);
    ASSERT_TRUE(sim->SendNodes());
    // The barrier's call report proves the repeated node packet was handled, and since Next
    // expects a call message, any node report posted before it would fail the test.
    Barrier(0x501);

    sim->SetNodeStates({{30, 0, 0, {}}});
    ASSERT_TRUE(sim->SendNodes());
    // Only node 30 changed, so only node 30 is reported.
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{30}));
}

TEST_F(BLFNCListenerTest, ANodeIdBeyondSixteenBitsIsRefusedWithAWarning)
{
    // 65536 is one past the largest 16-bit value, so it is the smallest id that is refused.
    client->AddNode(0x10000);
    EXPECT_NE(Log().find("node id 65536 is beyond 16 bits - no packet can report it"), std::string::npos);
}

TEST_F(BLFNCListenerTest, EveryCallRecordIsReported)
{
    const std::vector<dvsim::BlfCallState> calls = {
        {0x80000001, true, 2, {dvsim::TextTlv(1, "201"), dvsim::TextTlv(4, "Reception")}}, {0x80000002, false, 1, {}}};
    ASSERT_TRUE(sim->SendCalls(calls));
    auto report = Next<UpdateBLFCallsParams>(blf::kMsgUpdateCalls);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(CallIds(report->calls), (std::vector<std::uint32_t>{0x80000001, 0x80000002}));
    EXPECT_TRUE(report->calls[0].GetCallFlag());
    EXPECT_EQ(report->calls[0].GetDestName(), "Reception");
    // The same record sent again is reported again, unlike an unchanged node.
    ASSERT_TRUE(sim->SendCalls({calls[1]}));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x80000002})) << "no change detection for calls";
}

TEST_F(BLFNCListenerTest, PresenceIsReportedAtOnceOrAfterTheLegendIsFetched)
{
    // Legend 5 is already cached, so its presence report posts without a fetch. Legend 6 is only
    // on the server, so one fetch comes before its report. In TwoUserLegend the values 0, 1 and 2
    // read as Available, In a meeting and On holiday.
    legend->SetCached(TwoUserLegend(5));
    ASSERT_TRUE(sim->SendPresence({5, {1, 2}}));
    auto atOnce = Next<UpdateBLFUserInfosParams>(blf::kMsgUpdateUserInfos);
    ASSERT_NE(atOnce, nullptr);
    ASSERT_EQ(atOnce->users.size(), 2u);
    EXPECT_EQ(atOnce->users[0].GetSystemUserName(), "alice");
    EXPECT_EQ(atOnce->users[0].GetPresenceText(), "In a meeting");
    EXPECT_EQ(atOnce->users[1].GetPresenceText(), "On holiday");

    legend->SetServerLegend(TwoUserLegend(6));
    ASSERT_TRUE(sim->SendPresence({6, {0, 0}}));
    auto fetched = Next<UpdateBLFUserInfosParams>(blf::kMsgUpdateUserInfos);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->users[1].GetPresenceText(), "Available");
    EXPECT_EQ(legend->Fetches(), 1);
}

TEST_F(BLFNCListenerTest, ALegendFetchDoesNotHoldBackNodesAndCalls)
{
    client->AddNode(20);
    legend->SetServerLegend(TwoUserLegend(6));
    // With the fetch held, the first presence report cannot post. The node report must still
    // arrive, proving packet handling is not blocked by a fetch.
    legend->HoldFetches(true);
    ASSERT_TRUE(sim->SendPresence({6, {2, 2}}));
    // Waiting until the fetch has begun ensures the second presence packet arrives behind it
    // rather than before it.
    ASSERT_TRUE(legend->WaitForFetches(1));
    ASSERT_TRUE(sim->SendPresence({6, {1, 1}})) << "queued behind the fetch";

    sim->SetNodeStates({{20, 3, 0, {}}});
    ASSERT_TRUE(sim->SendNodes());
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{20}));
    Barrier(0x502);

    legend->HoldFetches(false);
    // Both reports follow in order; when the second comes before the window took the first, the
    // two wait merged and only the latest state arrives.
    std::vector<std::string> seen;
    // Stops at the latest state, and at most two reports may come. When two came, the earlier
    // state must come first.
    while (seen.empty() || seen.back() != "In a meeting") {
        auto presence = Next<UpdateBLFUserInfosParams>(blf::kMsgUpdateUserInfos);
        ASSERT_NE(presence, nullptr);
        seen.push_back(presence->users[0].GetPresenceText());
        ASSERT_LE(seen.size(), 2u);
    }
    EXPECT_TRUE(seen.size() == 1 || seen.front() == "On holiday") << seen.front();
}

TEST_F(BLFNCListenerTest, TheSweepIdlesStaleNodesEndsStaleCallsOnceAndForgetsOldEndedCalls)
{
    client->AddNode(20);
    client->AddNode(30);
    client->AddNode(40);
    sim->SetNodeStates({{20, 3, 0, {dvsim::TextTlv(1, "5550100"), dvsim::U16Tlv(18, 201)}}, {30, 0, 0, {}}});
    ASSERT_TRUE(sim->SendNodes());
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{20, 30}));
    ASSERT_TRUE(sim->SendCalls({{0x100, false, 2, {dvsim::TextTlv(1, "201")}}, {0x101, false, 0, {}}}));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x100, 0x101}));

    // After 61 s, call 0x101 (257), which arrived already ended in state 0, has been kept past 60
    // s and is deleted. Nothing is near the 200 s stale limit yet.
    world.Pass(61);
    client->Run();
    EXPECT_TRUE(NothingPosted()) << "nothing is stale yet";
    EXPECT_NE(Log().find("BLFNCListener::deleteEndedCallInfo(): deleting callID 257"), std::string::npos);

    world.Pass(140);  // 201 s after the last records
    client->Run();
    auto idle = Next<UpdateBLFNodesParams>(blf::kMsgUpdateNodes);
    ASSERT_NE(idle, nullptr);
    // The swept node is reset to state 0 with text 1 emptied and tag 18 set to -1.
    ASSERT_EQ(NodeIds(idle->nodes), (std::vector<std::uint32_t>{20})) << "idle (30) and unknown (40) are never stale";
    EXPECT_EQ(idle->nodes[0].GetState(), 0u);
    EXPECT_TRUE(idle->nodes[0].GetText1().empty());
    EXPECT_EQ(idle->nodes[0].GetTag18(), -1);
    auto ended = Next<UpdateBLFCallsParams>(blf::kMsgUpdateCalls);
    ASSERT_NE(ended, nullptr);
    // Only the live call 0x100 is ended by the sweep; 0x101 was already forgotten in the first
    // run.
    ASSERT_EQ(CallIds(ended->calls), (std::vector<std::uint32_t>{0x100}));
    EXPECT_EQ(ended->calls[0].GetState(), 0u);
    EXPECT_TRUE(ended->calls[0].GetOrigNumber().empty());

    world.Pass(1000);
    client->Run();
    EXPECT_TRUE(NothingPosted()) << "a swept call was forgotten in the same run";
    EXPECT_NE(Log().find("deleting callID 256"), std::string::npos);
    // Every arm uses the same 20000 ms period, whatever time passed between runs.
    EXPECT_EQ(world.SweepArms(), (std::vector<long>{20000, 20000, 20000, 20000}));
}

// The PC's calendar is stepped while the boot clock runs on. Node 20 and call 0x100 are refreshed
// by the server before every sweep; node 21 and call 0x101 are heard once and never again, and
// call 0x102 is heard once, ended. Whatever the calendar did, the refreshed ones never go stale,
// the abandoned ones go stale just after the stale limit by the boot clock and not a sweep
// before, and the ended call is forgotten just after it was kept long enough.
struct CalendarStep {
    // what names the instantiation, and seconds is the signed amount by which the calendar is
    // stepped.
    const char* what;
    std::int64_t seconds;

    friend void PrintTo(const CalendarStep& step, std::ostream* out) { *out << step.seconds << " s"; }
};

class BLFNCListenerCalendarStepTest : public BLFNCListenerTest, public ::testing::WithParamInterface<CalendarStep> {};

TEST_P(BLFNCListenerCalendarStepTest, RecordsAgeOnTheBootClockWhateverTheCalendarDoes)
{
    // The sweep schedule below is built from the default options, and these asserts pin the two
    // limits it is laid out around.
    const BLFNCListenerOptions defaults;
    ASSERT_EQ(defaults.staleSeconds, 200);
    ASSERT_EQ(defaults.endedCallKeptSeconds, 60);
    const std::int64_t sweepSeconds = defaults.sweepPeriodMs / 1000;
    constexpr std::int64_t kStepAfter = 40;
    const dvsim::BlfCallState refreshed{0x100, false, 2, {dvsim::TextTlv(1, "201")}};

    client->AddNode(20);
    client->AddNode(21);
    sim->SetNodeStates({{20, 2, 0, {}}, {21, 2, 0, {}}});
    ASSERT_TRUE(sim->SendNodes());
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{20, 21}));
    ASSERT_TRUE(sim->SendCalls({refreshed, {0x101, false, 2, {}}, {0x102, false, 0, {}}}));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x100, 0x101, 0x102}));

    // Sweeps at the timer's period up to the stale limit, then one a second past it.
    std::vector<std::int64_t> sweeps;
    // With the 20 s period the previous test shows, this gives sweeps at 20, 40 and so on up to
    // 200, then one at 201. Node 21 and call 0x101 must first be reported stale at 201.
    for (std::int64_t t = sweepSeconds; t <= defaults.staleSeconds; t += sweepSeconds)
        sweeps.push_back(t);
    sweeps.push_back(defaults.staleSeconds + 1);
    std::int64_t elapsed = 0;
    for (const std::int64_t t : sweeps) {
        SCOPED_TRACE(t);
        world.Pass(t - elapsed);
        elapsed = t;
        // The calendar steps at the 40 s sweep, before any record could be stale and before the
        // ended call has been kept 60 s.
        if (t == kStepAfter)
            world.StepCalendar(GetParam().seconds);
        ASSERT_TRUE(sim->SendNodes(std::vector<dvsim::NodeId>{20}));
        ASSERT_TRUE(sim->SendCalls({refreshed}));
        // Waiting for the refreshed call's report ensures both refresh packets were handled before
        // Run sweeps. Node 20's unchanged state posts nothing.
        ASSERT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x100}));
        client->Run();
        // Call 0x102 (258) was ended from the start, so it is forgotten at the first sweep past 60
        // s, the 80 s one, and never before.
        EXPECT_EQ(Log().find("deleting callID 258") != std::string::npos, t > defaults.endedCallKeptSeconds);
        if (t <= defaults.staleSeconds) {
            ASSERT_TRUE(NothingPosted()) << "nothing is stale yet";
            continue;
        }
        EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{21}));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x101}));
    }
}

// The steps go two hours forward, two hours back and one day forward, and the name generator
// labels each instantiation with its what field.
INSTANTIATE_TEST_SUITE_P(Steps, BLFNCListenerCalendarStepTest,
                         ::testing::Values(CalendarStep{"TwoHoursOn", 2 * 3600},
                                           CalendarStep{"TwoHoursBack", -2 * 3600},
                                           CalendarStep{"OneDayOn", 24 * 3600}),
                         [](const auto& step) { return std::string(step.param.what); });

TEST_F(BLFNCListenerTest, PacketsReportInRecordOrderAndTheSweepInAscendingIdOrder)
{
    // The ids are out of order and include 0 and 0xFFFF, the two ends of the 16-bit range.
    const std::vector<std::uint32_t> ids = {0xFFFF, 40000, 7, 0, 300};
    std::vector<dvsim::BlfNodeState> states;
    for (std::uint32_t id : ids) {
        client->AddNode(id);
        states.push_back({static_cast<dvsim::NodeId>(id), 2, 0, {}});
    }
    sim->SetNodeStates(states);
    ASSERT_TRUE(sim->SendNodes());
    EXPECT_EQ(NextNodeIds(), ids);

    // 201 s passes the 200 s limit, so all five nodes go stale in one sweep, which reports them
    // sorted by id.
    world.Pass(201);
    client->Run();
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{0, 7, 300, 40000, 0xFFFF}));
}

TEST_F(BLFNCListenerTest, PacketsRelayedOnRequestAreSeenOnTheSubnetAndTheOwnEchoIsDropped)
{
    // Bound to the subnet's broadcast address on the client's own port, so it receives the
    // client's re-broadcasts but not packets sent to the client directly.
    RelayObserver observer(client->GetPort());
    ASSERT_TRUE(observer.IsBound());
    auto heard = [&] { return observer.Next(kWaitMs); };

    client->AddNode(20);
    sim->SetNodeStates({{20, 1, 0, {}}});
    // The node packet is sent with a relay request, so the client both reports it and
    // re-broadcasts it.
    ASSERT_TRUE(sim->SendNodes(true));
    EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{20}));
    Bytes relayed = heard();
    ASSERT_GE(relayed.size(), 16u);
    EXPECT_EQ(relayed[3], 0x21) << "relay request cleared, relayed set";
    Bytes resigned = relayed;
    // Sign recomputes the authenticator over the bytes as they stand, so equality shows the
    // relayed copy already carries a valid one.
    Sign(resigned, kTestKey);
    EXPECT_EQ(resigned, relayed) << "the authenticator still holds";

    // Calls are reported per record, so an echo taken in would show as a second report.
    UdpPeer serverPeer(kServer);
    // The client's own re-broadcast of this packet also reaches its socket, so a second report of
    // 0x600 before the barrier's would show the echo was taken in.
    ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), SignedCallPacket(0x84, kServer, 0x600)));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x600}));
    EXPECT_EQ(heard()[3], 0x24);
    Barrier(0x601);

    // A relay request that was itself relayed by another client is decoded, not relayed again.
    UdpPeer neighbour("127.0.0.62");
    ASSERT_TRUE(neighbour.SendTo("127.0.0.1", client->GetPort(), SignedCallPacket(0xA4, kServer, 0x602)));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x602}));
    ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), SignedCallPacket(0x84, kServer, 0x603)));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x603}));
    const Bytes next = heard();
    ASSERT_GE(next.size(), 24u);
    EXPECT_EQ(next[3], 0x24);
    // Byte 19 reads 0x03 for call 0x603; the neighbour's 0x602 would read differently there.
    EXPECT_EQ(next[19], 0x03) << "the next re-broadcast is the server's request, not the neighbour's";
}

// A signed relay request replayed with the server's source is decoded each time but re-broadcast
// once; after the short window it may go out again; and relays are bounded per second.
TEST_F(BLFNCListenerTest, ReplayedRelayRequestsAreReBroadcastOnceAndRelaysAreBounded)
{
    RelayObserver observer(client->GetPort());
    ASSERT_TRUE(observer.IsBound());
    UdpPeer serverPeer(kServer);
    const Bytes replayed = SignedCallPacket(0x84, kServer, 0x610);
    // Five identical signed packets are each decoded and reported, but only the first is
    // re-broadcast, and the log counts the refusals.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), replayed));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x610}));
    }
    EXPECT_EQ(observer.Waiting(), 1);
    EXPECT_NE(Log().find("relay not sent - a repeat of a packet just relayed (1 not sent so far)"), std::string::npos);

    // Letting exactly the repeat window pass lets the same bytes go out once more.
    world.Pass(blf::RelayGuard::kRepeatWindowSeconds);
    ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), replayed));
    EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x610}));
    EXPECT_EQ(observer.Waiting(), 1) << "the window has passed";

    // One more second starts a fresh second for the rate bound. Of kMaxRelaysPerSecond + 5
    // distinct packets, exactly the bound are re-broadcast and 5 are refused.
    world.Pass(1);
    const int sent = blf::RelayGuard::kMaxRelaysPerSecond + 5;
    for (int i = 0; i < sent; ++i) {
        const auto callId = static_cast<std::uint32_t>(0x620 + i);
        ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), SignedCallPacket(0x84, kServer, callId)));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{callId}));
    }
    EXPECT_EQ(observer.Waiting(), blf::RelayGuard::kMaxRelaysPerSecond);
    EXPECT_NE(Log().find("relay not sent - too many relays this second"), std::string::npos);
}

// The repeat window is kept on the boot clock: a step of the calendar, either way, neither ends
// it early nor lets the guard forget what it relayed.
TEST_F(BLFNCListenerTest, TheRelayRepeatWindowIsNotMovedByACalendarStep)
{
    RelayObserver observer(client->GetPort());
    ASSERT_TRUE(observer.IsBound());
    UdpPeer serverPeer(kServer);
    const Bytes replayed = SignedCallPacket(0x84, kServer, 0x630);
    auto replay = [&] {
        ASSERT_TRUE(serverPeer.SendTo("127.0.0.1", client->GetPort(), replayed));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{0x630}));
    };
    replay();
    EXPECT_EQ(observer.Waiting(), 1);
    // The calendar moves two hours on, four back and twenty-six on while the boot clock stands
    // still, so every replay is still inside the window.
    for (const std::int64_t step : {2 * 3600, -4 * 3600, 26 * 3600}) {
        SCOPED_TRACE(step);
        world.StepCalendar(step);
        replay();
        EXPECT_EQ(observer.Waiting(), 0) << "still a repeat of the packet just relayed";
    }
    world.Pass(blf::RelayGuard::kRepeatWindowSeconds);
    replay();
    EXPECT_EQ(observer.Waiting(), 1) << "the window has passed on the boot clock";
}

TEST_F(BLFNCListenerTest, StartingAndStoppingWhileTheServerFloodsIsSafe)
{
    sim->SetNodeStates({{20, 1, 0, {}}});
    // Each round destroys the listener while the server may still be sending to its old port,
    // starts a new one, and points the server at the new port.
    for (int round = 0; round < 5; ++round) {
        client.reset();
        StartClient(kServer);
        client->AddNode(20);
        sim->SetClient(kServer, client->GetPort());
        for (int k = 0; k < 50; ++k)
            sim->SendNodes();
        // Of fifty identical node packets, only the first reports; the rest are unchanged. The
        // second fifty are left in flight as the next round resets the client.
        EXPECT_EQ(NextNodeIds(), (std::vector<std::uint32_t>{20}));
        for (int k = 0; k < 50; ++k)
            sim->SendNodes();
    }
}

// Crafted packets from chosen sources, with an own subnet of 127.0.0.0/24 unless a case says
// otherwise.
class BLFNCListenerSourceTest : public ClientFixture {
protected:
    static constexpr const char* kServer = "127.0.0.63";
};

TEST_F(BLFNCListenerSourceTest, OnlyTheServerAndRelaysFromTheOwnSubnetAreHeard)
{
    // A netmask with 24 bits, making the own subnet the first 24 bits of 127.0.0.1.
    const std::uint32_t kOwnSubnet = inet_addr("255.255.255.0");
    const struct {
        const char* name;
        bool secure;
        std::uint32_t netmask;
        const char* source;
        std::uint8_t typeFlags;
        const char* serverInHeader;
        bool signedRight;
        bool accepted;
        const char* logged;
    } cases[] = {
        {"straight from the server", true, kOwnSubnet, kServer, 0x04, kServer, true, true, nullptr},
        {"relayed from the own subnet", true, kOwnSubnet, "127.0.0.64", 0x24, kServer, true, true, nullptr},
        {"secure, from another address of the server", true, kOwnSubnet, "127.0.0.65", 0x04, kServer, true, true,
         "server packets also come from 127.0.0.65 - not the server's address, accepted on their site-keyed "
         "authenticator"},
        {"plain, straight from the server", false, kOwnSubnet, kServer, 0x04, kServer, true, true, nullptr},
        {"plain, not from the server", false, kOwnSubnet, "127.0.0.65", 0x04, kServer, true, false,
         "server packet from 127.0.0.65 dropped - not the server's address (1 dropped so far)"},
        {"relayed from another subnet", true, kOwnSubnet, "127.0.1.66", 0x24, kServer, true, false,
         "relayed packet from 127.0.1.66 dropped - not on the own subnet"},
        {"relayed with the own netmask unknown", true, 0, "127.0.0.64", 0x24, kServer, true, false,
         "relayed packet from 127.0.0.64 dropped - own netmask unknown"},
        {"another server's packet", true, kOwnSubnet, kServer, 0x04, "127.0.0.67", true, false, nullptr},
        {"a wrong authenticator", true, kOwnSubnet, kServer, 0x04, kServer, false, false,
         "BLFNCListener::ProcessPacket(): Invalid checksum"},
        {"the own echo", true, kOwnSubnet, "127.0.0.1", 0x24, kServer, true, false, nullptr},
    };
    // Each case restarts the client with the case's mode and netmask, sends one crafted packet
    // from the case's source, and ends with a barrier. A dropped packet therefore shows as the
    // barrier's report coming first.
    std::uint32_t callId = 0x700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.reset();
        // Set before StartClient, which passes the world to the client, so the case's netmask is
        // in place from the client's start; a netmask of 0 makes the own subnet unknown.
        world.ownAddressAndNetmask = {inet_addr("127.0.0.1"), c.netmask};
        StartClient(kServer, false, c.secure);
        // Each pre-increment gives a fresh id: the crafted packet takes one and the barrier the
        // next, so no id repeats across cases.
        Bytes packet = c.secure ? SignedCallPacket(c.typeFlags, c.serverInHeader, ++callId)
                                : PlainCallPacket(c.typeFlags, c.serverInHeader, ++callId);
        if (!c.signedRight)
            packet[8] ^= 0xFF;
        UdpPeer peer(c.source);
        ASSERT_TRUE(peer.IsBound());
        ASSERT_TRUE(peer.SendTo("127.0.0.1", client->GetPort(), packet));
        if (c.accepted) {
            EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{callId}));
        }
        Barrier(++callId);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos);
        }
    }
    EXPECT_EQ(Log().find("127.0.0.67"), std::string::npos) << "another server's packets are ignored silently";
}

// The other address is named once, not for every packet it sends.
TEST_F(BLFNCListenerSourceTest, TheServersOtherAddressIsLoggedOnce)
{
    StartClient(kServer);
    UdpPeer otherAddress("127.0.0.69");
    for (std::uint32_t callId = 0x720; callId < 0x723; ++callId) {
        ASSERT_TRUE(otherAddress.SendTo("127.0.0.1", client->GetPort(), SignedCallPacket(0x04, kServer, callId)));
        EXPECT_EQ(NextCallIds(), (std::vector<std::uint32_t>{callId}));
    }
    const std::string log = Log();
    const std::string line = "server packets also come from 127.0.0.69";
    ASSERT_NE(log.find(line), std::string::npos);
    // A second search, starting just past the first match, must find nothing.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

TEST_F(ClientFixture, AClientThatCannotStartSaysWhy)
{
    // Holds a loopback port, and every case starts the client with noReuse, so it cannot share
    // this port.
    UdpPeer taken("127.0.0.1");
    const struct {
        const char* name;
        const char* server;
        std::uint16_t port;
        bool ownAddressFound;
        const char* error;
    } cases[] = {
        {"server address not dotted", "pbx.example", 0, true, "BLFNCListener failed to start (invalid server address)"},
        {"port taken", "127.0.0.68", taken.Port(), true, "BLFNCListener failed to start (BLFListener failed)"},
        {"no own address", "127.0.0.68", 0, false, "BLFQueryPktSender failed to start GetSrcIPAddrAndNetmask() failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each case, so only the no-own-address case sets an address and netmask of zero.
        world.ownAddressAndNetmask.reset();
        if (!c.ownAddressFound)
            world.ownAddressAndNetmask = {0, 0};
        try {
            BLFNCListener refused(c.server, c.port, true, ClientKey(), &manager, true, OptionsFor(world, legend));
            ADD_FAILURE() << "the start should fail";
        } catch (const AppError& error) {
            // Each failure must surface as an AppError whose message names its cause.
            EXPECT_EQ(error.GetMessage(), c.error);
        }
    }
}

}  // namespace
