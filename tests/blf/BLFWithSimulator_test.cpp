// The client's listener, packet check and decoders against the simulator's independent encoder,
// over loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFListener.h"
#include "pc_clients/dorvane/blf/BLFListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/blf/BLFQueryPktSender.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "tests/support/BlfDatagramRecorder.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfServer.h"

using namespace std::chrono_literals;

namespace {

// The simulator and the client, through ClientKey, get the same key, so authenticators agree
// unless a fault is injected.
constexpr dvsim::Key8 kKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
constexpr const char* kServer = "127.0.0.52";
constexpr const char* kClient = "127.0.0.51";

SiteKey ClientKey()
{
    SiteKey key;
    key.SetKey(kKey.data(), kKey.size());
    return key;
}

// The outcome of the client's packet check on one datagram. The address, type and payload stay at
// their defaults unless the packet is well formed.
struct Checked {
    bool wellFormed = false;
    bool authOk = false;
    std::uint32_t server = 0;
    std::uint8_t type = 0;
    const std::uint8_t* payload = nullptr;
    std::uint16_t payloadLength = 0;
};

Checked Check(const std::vector<std::uint8_t>& datagram)
{
    Checked out;
    BLFPacket packet(datagram.data(), static_cast<std::int32_t>(datagram.size()));
    out.wellFormed = packet.Parse(ClientKey(), true, false, out.authOk);
    if (out.wellFormed) {
        packet.GetServerAddress(out.server);
        packet.GetType(out.type);
        packet.GetPayload(out.payload, out.payloadLength);
    }
    return out;
}

// An outside line with id 20 and a parking orbit with id 30, the ids the tests' node states use.
dvsim::Site TwoNodeSite()
{
    dvsim::Site site;
    site.outsideLines = {{.nodeId = 20, .name = "Line 1", .appearanceName = "L1"}};
    site.parkingOrbits = {{.nodeId = 30, .number = "701"}};
    return site;
}

class BLFWithSimulatorTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so recorder and listener exist before server, and
    // Options can read listener.GetPort() for the client port.
    BLFWithSimulatorTest() : listener(0, &recorder, false), server(dvsim::IdleNodeStates(TwoNodeSite()), Options())
    {
        server.Start();
    }

    dvsim::BlfServerOptions Options()
    {
        dvsim::BlfServerOptions options;
        options.address = kServer;
        options.clientAddress = kClient;
        options.clientPort = listener.GetPort();
        options.siteKey = kKey;
        return options;
    }

    ScopedDataHome home;
    BlfDatagramRecorder recorder;
    BLFListener listener;
    dvsim::BlfServer server;
};

TEST_F(BLFWithSimulatorTest, NodeCallAndPresencePacketsDecodeToWhatTheServerSent)
{
    // The checks below read node 20 back as state 1, with 0x80 as Flag7 and TLVs 1 and 2 as its
    // texts. Node 30 gives tag 7 as 201 and tag 8 as 1,700,000,000.
    server.SetNodeStates({{20, 1, 0x80, {dvsim::TextTlv(1, "5550100"), dvsim::TextTlv(2, "Caller")}},
                          {30, 2, 0, {dvsim::U16Tlv(7, 201), dvsim::U32Tlv(8, 1'700'000'000)}}});
    ASSERT_TRUE(server.SendNodes());
    ASSERT_TRUE(server.SendCalls({{0x80000001, true, 2, {dvsim::TextTlv(1, "201"), dvsim::U32Tlv(6, 75)}}}));
    ASSERT_TRUE(server.SendPresence({9, {3, 0, 12}}));
    // One datagram per send, checked in send order: nodes, calls, presence.
    const auto datagrams = recorder.WaitFor(3);
    ASSERT_EQ(datagrams.size(), 3u);

    const Checked nodes = Check(datagrams[0]);
    ASSERT_TRUE(nodes.wellFormed);
    EXPECT_TRUE(nodes.authOk);
    EXPECT_EQ(nodes.server, inet_addr(kServer));
    EXPECT_EQ(nodes.type, 1);
    BLFNodeInfo line(20);
    BLFNodeInfo orbit(30);
    BLFNodePktPayld records(nodes.payload, nodes.payloadLength);
    std::uint32_t id = 0;
    // Each record is decoded into the BLFNodeInfo for its id. Both objects start fresh, so every
    // decode reports a change.
    for (bool more = records.GetFirstNodeID(id); more; more = records.GetNextNodeID(id)) {
        bool changed = false;
        ASSERT_TRUE(records.DecodeNodeInfo(id == 20 ? line : orbit, changed));
        EXPECT_TRUE(changed);
    }
    EXPECT_EQ(line.GetState(), 1u);
    EXPECT_TRUE(line.GetFlag7());
    EXPECT_EQ(line.GetText1(), "5550100");
    EXPECT_EQ(line.GetText2(), "Caller");
    EXPECT_EQ(orbit.GetTag7(), 201u);
    EXPECT_EQ(orbit.GetTag8(), 1'700'000'000u);

    const Checked calls = Check(datagrams[1]);
    ASSERT_TRUE(calls.wellFormed && calls.authOk);
    // The single call record: TLV 1 comes back as the originating number and TLV 6 as the
    // duration.
    BLFCallInfoPktPayld callRecords(calls.payload, calls.payloadLength);
    ASSERT_TRUE(callRecords.GetFirstCallID(id));
    BLFCallInfo call(id);
    ASSERT_TRUE(callRecords.DecodeCallInfo(call));
    EXPECT_EQ(call.GetCallId(), 0x80000001u);
    EXPECT_TRUE(call.GetCallFlag());
    EXPECT_EQ(call.GetOrigNumber(), "201");
    EXPECT_EQ(call.GetDuration(), 75u);

    const Checked presence = Check(datagrams[2]);
    ASSERT_TRUE(presence.wellFormed && presence.authOk);
    EXPECT_EQ(presence.type, 8);
    std::unique_ptr<BLFEncUserInfo> users;
    ASSERT_TRUE(BLFUserInfoPktPayld(presence.payload, presence.payloadLength).GetEncUserInfo(users));
    EXPECT_EQ(users->GetLegendVersion(), 9u);
    std::uint8_t index = 0;
    // The indices come back per user exactly as sent: 3, 0 and 12 for users 0 to 2.
    for (auto [user, expected] : {std::pair{0, 3}, {1, 0}, {2, 12}}) {
        ASSERT_TRUE(users->GetPresenceIndex(user, index));
        EXPECT_EQ(index, expected) << user;
    }
}

TEST_F(BLFWithSimulatorTest, EachServerFaultIsCaughtByTheCheckThatOwnsIt)
{
    const struct {
        const char* name;
        dvsim::BlfFaults faults;
        bool wellFormed;
        bool authOk;
        bool fromServer;
    } cases[] = {
        {"wrong authenticator", {.wrongAuthenticator = true}, true, false, true},
        {"wrong server address", {.wrongServerAddress = true}, true, true, false},
        {"bad length", {.badLength = true}, false, false, false},
        {"unknown type", {.unknownType = true}, false, false, false},
    };
    // The recorder accumulates, so case k's datagram is the (k+1)th received. A wrong
    // authenticator still parses, a wrong server address still authenticates, and a bad length or
    // unknown type fails the parse itself.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        server.SetFaults(cases[k].faults);
        ASSERT_TRUE(server.SendNodes());
        const auto datagrams = recorder.WaitFor(k + 1);
        ASSERT_EQ(datagrams.size(), k + 1);
        const Checked checked = Check(datagrams[k]);
        EXPECT_EQ(checked.wellFormed, cases[k].wellFormed);
        EXPECT_EQ(checked.authOk, cases[k].authOk);
        // For a packet that fails the parse, Check leaves server at 0, so this comparison is
        // false.
        EXPECT_EQ(checked.server == inet_addr(kServer), cases[k].fromServer);
    }
}

TEST_F(BLFWithSimulatorTest, TruncatedTlvsAreReadOnlyUpToTheRecordsEnd)
{
    server.SetNodeStates({{20, 1, 0, {dvsim::U16Tlv(7, 5), dvsim::TextTlv(1, "5550100")}}});
    // The fault damages the record's last TLV, text 1. Decoding still succeeds with only tag 7
    // set.
    server.SetFaults({.truncatedTlvs = true});
    // Only node 20 is sent, so the packet holds a single record.
    ASSERT_TRUE(server.SendNodes(std::vector<dvsim::NodeId>{20}));
    const auto datagrams = recorder.WaitFor(1);
    ASSERT_EQ(datagrams.size(), 1u);
    const Checked checked = Check(datagrams[0]);
    ASSERT_TRUE(checked.wellFormed && checked.authOk);
    BLFNodePktPayld records(checked.payload, checked.payloadLength);
    std::uint32_t id = 0;
    ASSERT_TRUE(records.GetFirstNodeID(id));
    BLFNodeInfo node(id);
    bool changed = false;
    ASSERT_TRUE(records.DecodeNodeInfo(node, changed));
    EXPECT_EQ(node.GetTag7(), 5u) << "the TLV before the damaged one is kept";
    EXPECT_TRUE(node.GetText1().empty()) << "the damaged TLV is not read";
}

// The real clock, draw and timer, but an own address on another subnet than the server's, so
// that the sender goes to work on loopback.
class OtherSubnetEnvironment : public BLFQueryEnvironment {
public:
    std::int64_t BootSeconds() override { return real_->BootSeconds(); }
    std::int64_t BootMs() override { return real_->BootMs(); }
    int DrawZeroToNine() override { return real_->DrawZeroToNine(); }
    bool FindOwnAddress(std::uint32_t, std::uint32_t& own, std::uint32_t& netmask) override
    {
        own = inet_addr(kClient);
        netmask = inet_addr("255.255.255.255");
        return true;
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* name) override
    {
        return real_->MakeTimer(action, name);
    }

private:
    // The default environment supplies everything but the own address.
    std::unique_ptr<BLFQueryEnvironment> real_ = BLFQueryEnvironment::MakeDefault();
};

TEST_F(BLFWithSimulatorTest, QueryFromAnotherSubnetIsAnsweredWithPacketsToRelay)
{
    // Given the listener, the sender queries from the listener's socket, and the server's answer
    // reaches the recorder.
    BLFQueryPktSender sender(true, ClientKey(), inet_addr(kServer), server.Port(), &listener,
                             std::make_unique<OtherSubnetEnvironment>());
    // Construction already starts the query cycle, so the sender is not idle at once.
    ASSERT_FALSE(sender.IsIdle());
    ASSERT_TRUE(server.WaitForQueries(1, 10s));
    const auto query = server.Queries()[0];
    EXPECT_TRUE(query.answered);
    EXPECT_EQ(query.query.clientAddress, inet_addr(kClient));
    EXPECT_EQ(query.query.clientNetmask, inet_addr("255.255.255.255"));
    EXPECT_EQ(query.sourcePort, listener.GetPort()) << "queries leave from the listener's socket";

    const auto datagrams = recorder.WaitFor(1);
    ASSERT_FALSE(datagrams.empty());
    const Checked answer = Check(datagrams[0]);
    ASSERT_TRUE(answer.wellFormed && answer.authOk);
    EXPECT_EQ(answer.type, 1);
    // Check does not expose this bit, so it is read straight from byte 3 of the datagram.
    EXPECT_EQ(datagrams[0][3] & 0x80, 0x80) << "flagged for relay";
}

}  // namespace
