// The simulator's busy-lamp side on its own: the bytes it encodes, the faults it applies, and
// its socket behaviour (sending to the client, answering queries, beacons) over loopback.
#include "tools/sim/BlfServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/sim/BlfTestSocket.h"

namespace dvsim {
namespace {

// Used both by TestSigning and as SmallSite's site key, so packets signed either way verify with
// the same key.
constexpr Key8 kKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

BlfSigning TestSigning() { return BlfSigning{inet_addr("127.0.0.2"), kKey, true, builtin::kBlfAuthConstant}; }

using test::TestSocket;

// Handset 11 has an empty extension, which the idle states encode as 0xFF 0xFF. The site key is
// kKey, so servers built from this site sign with it.
Site SmallSite()
{
    Site site;
    site.handsets = {{.nodeId = 10, .name = "Reception", .number = "1000", .extension = "201"},
                     {.nodeId = 11, .name = "Spare", .number = "1001", .extension = ""}};
    site.outsideLines = {{.nodeId = 20, .name = "Line 1", .appearanceName = "L1"}};
    site.parkingOrbits = {{.nodeId = 30, .number = "701"}};
    site.callQueues = {{.nodeId = 40, .name = "Sales", .answerDialString = "*40", .number = "400"}};
    site.callMonitors = {{.nodeId = 50, .name = "Mon", .number = "500"}};
    site.acdAgents = {{.agent = "a1", .displayName = "Ann", .extension = "1000", .nodeId = 60}};
    site.siteKey = kKey;
    return site;
}

// Builds a 24-byte query of type 0x02 in byte 3. Bytes 4 to 7 hold the server address, bytes 8 to
// 11 hold the authenticator, and bytes 14 and 15 hold 8, the length of the two addresses that
// follow. The client's own address and netmask come last.
Bytes Query(const BlfSigning& signing, std::uint32_t server, const char* own, const char* mask)
{
    Bytes query = {0x0B, 0x1F, 16, 0x02};
    // The address is copied byte by byte as it sits in memory, so an inet_addr value stays in
    // network order on the wire.
    const auto* s = reinterpret_cast<const std::uint8_t*>(&server);
    query.insert(query.end(), s, s + 4);
    query.insert(query.end(), {0, 0, 0, 0, 0, 0, 0, 8});
    for (const char* address : {own, mask}) {
        const std::uint32_t value = inet_addr(address);
        const auto* v = reinterpret_cast<const std::uint8_t*>(&value);
        query.insert(query.end(), v, v + 4);
    }
    // Computed while bytes 8 to 11 still hold zeros, then copied into them.
    const auto auth = BlfAuthenticator(query, signing.siteKey, signing.authConstant);
    std::copy(auth.begin(), auth.end(), query.begin() + 8);
    return query;
}

TEST(BlfWire, AuthenticatorMatchesAVectorComputedWithPython)
{
    // Node 7, state 1, caller "201", with 0xAB 0xCD in bytes 12 and 13: authenticator by hashlib.
    const Bytes pinned = {0x0B, 0x1F, 16, 0x81, 127, 0, 0, 2, 0, 0,   0,   0,   0xAB,
                          0xCD, 0,    10, 0,    7,   1, 6, 1, 4, '2', '0', '1', 0};
    // Comparing against fixed bytes catches a change in the hash, in how the key is used or in the
    // constant. A round trip through the same code would not catch it.
    EXPECT_EQ(BlfAuthenticator(pinned, kKey, builtin::kBlfAuthConstant),
              (std::array<std::uint8_t, 4>{0xc2, 0x20, 0x4d, 0xa5}));
}

TEST(BlfWire, PacketLayout)
{
    const Bytes packet = MakeBlfPacket(BlfType::Nodes, kBlfRelayRequest,
                                       EncodeNodeRecord({7, 1, 0, {TextTlv(1, "201")}}), TestSigning());
    // The check relies on the authenticator coming out the same whether bytes 8 to 11 hold zeros
    // or the authenticator itself.
    const auto auth = BlfAuthenticator(packet, kKey, builtin::kBlfAuthConstant);
    EXPECT_EQ(packet, (Bytes{0x0B, 0x1F, 16, 0x81, 127, 0, 0, 2, auth[0], auth[1], auth[2], auth[3], 0,
                             0,    0,    10, 0,    7,   1, 6, 1, 4,       '2',     '0',     '1',     0}));
}

TEST(BlfWire, RecordsAndPresenceBytes)
{
    // Each expectation pins exact bytes, so any change to a field's order or width fails here.
    EXPECT_EQ(EncodeCallRecord({0x01020304, true, 2, {U32Tlv(6, 60)}}),
              (Bytes{1, 2, 3, 4, 0x80, 0, 2, 6, 6, 4, 0, 0, 0, 60}));
    EXPECT_EQ(EncodePresence({42, {2, 1, 5, 15, 7}}), (Bytes{0, 0, 0, 42, 0, 0, 0, 3, 0x21, 0x5F, 0x70}));
    // An empty presence list still carries its eight leading bytes, with zero in the last four.
    EXPECT_EQ(EncodePresence({1, {}}), (Bytes{0, 0, 0, 1, 0, 0, 0, 0}));
    // A flag of 0x80 is merged into the state byte: state 3 is written as 0x83.
    EXPECT_EQ(EncodeNodeRecord({9, 3, 0x80, {U16Tlv(18, 0xFFFF)}}), (Bytes{0, 9, 0x83, 4, 18, 2, 0xFF, 0xFF}));
    EXPECT_EQ(EncodeNodeRecord({9, 3, 0, {TextTlv(1, "ab")}}, true), (Bytes{0, 9, 3, 4, 1, 3, 'a', 'b'}))
        << "a truncated TLV keeps its length byte but loses a value byte";
}

TEST(BlfWire, PlainModeCarriesTheKeyPrefix)
{
    BlfSigning plain = TestSigning();
    plain.secure = false;
    const Bytes packet = MakeBlfPacket(BlfType::Calls, 0, {}, plain);
    // With secure off, bytes 8 to 11 carry kKey's first four bytes, 0x11 to 0x44, instead of an
    // authenticator.
    EXPECT_EQ(Bytes(packet.begin() + 8, packet.begin() + 12), (Bytes{0x11, 0x22, 0x33, 0x44}));
}

TEST(BlfWire, FaultsDamageExactlyTheirField)
{
    const Bytes payload = EncodeNodeRecord({7, 1, 0, {TextTlv(1, "x")}});
    const Bytes good = MakeBlfPacket(BlfType::Nodes, 0, payload, TestSigning());
    struct Case {
        const char* name;
        BlfFaults faults;
        std::function<void(const Bytes&)> check;
    };
    // Each faulty packet is compared with the same packet built without faults. A fault that also
    // touched a field outside its own would show up as a mismatch.
    const Case cases[] = {
        {"wrong authenticator",
         {.wrongAuthenticator = true},
         [&](const Bytes& p) {
             EXPECT_NE(Bytes(p.begin() + 8, p.begin() + 12), Bytes(good.begin() + 8, good.begin() + 12));
             EXPECT_EQ(Bytes(p.begin() + 12, p.end()), Bytes(good.begin() + 12, good.end()));
         }},
        {"wrong server",
         {.wrongServerAddress = true},
         [&](const Bytes& p) {
             EXPECT_EQ(p[7], 3);
             EXPECT_EQ(Bytes(p.begin() + 8, p.end()), Bytes(good.begin() + 8, good.end()));
         }},
        {"bad length",
         {.badLength = true},
         [&](const Bytes& p) {
             EXPECT_EQ(p.size(), good.size());
             // The declared payload length in byte 15 is one more than the payload really holds,
             // while the packet keeps its size.
             EXPECT_EQ(p[15], good[15] + 1);
         }},
        {"unknown type", {.unknownType = true}, [&](const Bytes& p) { EXPECT_EQ(p[3], 0x05); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(MakeBlfPacket(BlfType::Nodes, 0, payload, TestSigning(), c.faults));
    }
}

TEST(BlfWire, NodePacketsStayWithinOneDatagram)
{
    std::vector<BlfNodeState> nodes;
    for (NodeId id = 1; id <= 300; ++id)
        nodes.push_back({id, 2, 0, {TextTlv(1, "5550100"), TextTlv(2, "Caller")}});
    // Three hundred records with two texts each cannot fit in one datagram, so the records must be
    // spread over several packets.
    const auto packets = MakeNodePackets(nodes, 0, TestSigning());
    ASSERT_GT(packets.size(), 1u);
    std::size_t records = 0;
    for (const auto& packet : packets) {
        EXPECT_LE(packet.size(), kBlfMaxDatagram);
        // Each packet declares its own payload length in bytes 14 and 15, after the 16-byte
        // header.
        EXPECT_EQ(packet.size() - 16, std::size_t(packet[14] << 8 | packet[15]));
        // All records have the same size, since only the node id differs, so dividing the payload
        // by one record's size counts them. A record split across two packets would make the total
        // fall short of 300.
        records += (packet.size() - 16) / EncodeNodeRecord(nodes[0]).size();
    }
    EXPECT_EQ(records, nodes.size());
}

TEST(BlfWire, IdleStatesCarryEachKindsValues)
{
    const auto states = IdleNodeStates(SmallSite());
    // Seven nodes: two handsets and one of each other kind, each idle in state 0.
    ASSERT_EQ(states.size(), 7u);
    auto tagsOf = [&](NodeId id) {
        std::vector<std::uint8_t> tags;
        for (const auto& s : states) {
            if (s.nodeId != id)
                continue;
            EXPECT_EQ(s.state, 0);
            for (const auto& tlv : s.tlvs)
                tags.push_back(tlv.tag);
        }
        return tags;
    };
    // The tags that each kind's idle state carries, in order.
    EXPECT_EQ(tagsOf(30), (std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(tagsOf(50), (std::vector<std::uint8_t>{6}));
    EXPECT_EQ(tagsOf(40), (std::vector<std::uint8_t>{5}));
    EXPECT_EQ(tagsOf(20), (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(tagsOf(60), (std::vector<std::uint8_t>{11, 12, 13, 17}));
    const auto handset = std::find_if(states.begin(), states.end(), [](const auto& s) { return s.nodeId == 10; });
    // Extension "201" becomes the two bytes 0 and 201 (0x00C9); the handset's number "1000" is not
    // used.
    EXPECT_EQ(handset->tlvs[0].value, (Bytes{0, 201}));
    const auto spare = std::find_if(states.begin(), states.end(), [](const auto& s) { return s.nodeId == 11; });
    // The empty extension of handset 11 becomes 0xFF 0xFF.
    EXPECT_EQ(spare->tlvs[0].value, (Bytes{0xFF, 0xFF}));
}

TEST(BlfWire, ReadsOnlyWellFormedQueries)
{
    const BlfSigning signing = TestSigning();
    const Bytes query = Query(signing, inet_addr("127.0.0.2"), "10.1.2.3", "255.255.255.0");
    const auto read = ReadBlfQuery(query, signing);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->authenticatorValid);
    EXPECT_EQ(read->clientAddress, inet_addr("10.1.2.3"));
    EXPECT_EQ(read->clientNetmask, inet_addr("255.255.255.0"));

    Bytes tampered = query;
    // Flipping one bit of the client address keeps the query readable but breaks its
    // authenticator. It is read with authenticatorValid false rather than dropped.
    tampered[20] ^= 1;
    EXPECT_FALSE(ReadBlfQuery(tampered, signing)->authenticatorValid);
    // A query one byte short is not read at all, and neither is one whose byte 3 holds the node
    // type.
    EXPECT_FALSE(ReadBlfQuery(Bytes(query.begin(), query.end() - 1), signing));
    Bytes nodeType = query;
    nodeType[3] = 1;
    EXPECT_FALSE(ReadBlfQuery(nodeType, signing));
}

// Members are built in declaration order, so the client socket exists and has its port before
// Options() reads it in the server's initializer. Packets and beacons both go to that client.
class BlfServerTest : public ::testing::Test {
protected:
    BlfServerTest() : client("127.0.0.41"), server(IdleNodeStates(SmallSite()), Options()) { server.Start(); }

    BlfServerOptions Options()
    {
        BlfServerOptions options = BlfServer::OptionsFor(SmallSite(), "127.0.0.42");
        options.clientAddress = "127.0.0.41";
        options.clientPort = client.Port();
        options.beaconAddress = "127.0.0.41";
        options.beaconPort = client.Port();
        return options;
    }

    TestSocket client;
    BlfServer server;
};

TEST_F(BlfServerTest, SendsSignedPacketsOfEachTypeToTheClient)
{
    // One packet of each type is sent, and the loop below expects them in send order as types 1, 4
    // and 8.
    ASSERT_TRUE(server.SendNodes());
    ASSERT_TRUE(server.SendCalls({{77, false, 2, {TextTlv(1, "201")}}}));
    ASSERT_TRUE(server.SendPresence({3, {1, 2}}));
    for (std::uint8_t type : {1, 4, 8}) {
        const auto packet = client.Receive();
        ASSERT_TRUE(packet) << int(type);
        EXPECT_EQ((*packet)[3], type);
        EXPECT_EQ(Bytes(packet->begin() + 4, packet->begin() + 8), (Bytes{127, 0, 0, 42}));
        const auto auth = BlfAuthenticator(*packet, kKey, builtin::kBlfAuthConstant);
        EXPECT_EQ(Bytes(packet->begin() + 8, packet->begin() + 12), Bytes(auth.begin(), auth.end()));
    }
}

TEST_F(BlfServerTest, AnswersASignedQueryWithRelayRequestedNodes)
{
    const BlfSigning signing{inet_addr("127.0.0.42"), kKey, true, builtin::kBlfAuthConstant};
    TestSocket querier("127.0.0.43");
    querier.SendTo("127.0.0.42", server.Port(), Query(signing, inet_addr("127.0.0.42"), "10.9.8.7", "255.255.0.0"));
    const auto answer = querier.Receive();
    ASSERT_TRUE(answer);
    // The answer is a node packet with the relay request flag set, 0x81.
    EXPECT_EQ((*answer)[3], 0x81);
    // The query log is read only after WaitForQueries, which allows up to ten seconds for one
    // entry to appear.
    ASSERT_TRUE(server.WaitForQueries(1, std::chrono::seconds(10)));
    const auto queries = server.Queries();
    EXPECT_TRUE(queries[0].answered);
    EXPECT_EQ(queries[0].sourceAddress, inet_addr("127.0.0.43"));
    EXPECT_EQ(queries[0].sourcePort, querier.Port());
    EXPECT_EQ(queries[0].query.clientAddress, inet_addr("10.9.8.7"));
}

TEST_F(BlfServerTest, QueryWithAWrongAuthenticatorIsRecordedButNotAnswered)
{
    BlfSigning otherKey{inet_addr("127.0.0.42"), Key8{9, 9, 9, 9, 9, 9, 9, 9}, true, builtin::kBlfAuthConstant};
    TestSocket querier("127.0.0.44");
    // Signed with a different key, so no answer is awaited; the test waits only for the log entry.
    querier.SendTo("127.0.0.42", server.Port(), Query(otherKey, inet_addr("127.0.0.42"), "10.9.8.7", "255.255.0.0"));
    ASSERT_TRUE(server.WaitForQueries(1, std::chrono::seconds(10)));
    EXPECT_FALSE(server.Queries()[0].answered);
    EXPECT_FALSE(server.Queries()[0].query.authenticatorValid);
}

TEST_F(BlfServerTest, BeaconIsAnEmptyNodePacket)
{
    ASSERT_TRUE(server.SendBeacon());
    const auto beacon = client.Receive();
    ASSERT_TRUE(beacon);
    // Sixteen bytes is the header alone, so a beacon carries no node records.
    EXPECT_EQ(beacon->size(), 16u);
    EXPECT_EQ((*beacon)[3], 0x01);
}

TEST_F(BlfServerTest, ChangedNodeStateIsSentForTheChosenNodes)
{
    server.SetNodeStates({{20, 1, 0x80, {TextTlv(1, "5550100")}}});
    // After SetNodeStates, SendNodes for node 20 alone sends exactly the record that was set, and
    // nothing else follows the header.
    ASSERT_TRUE(server.SendNodes(std::vector<NodeId>{20}));
    const auto packet = client.Receive();
    ASSERT_TRUE(packet);
    EXPECT_EQ(Bytes(packet->begin() + 16, packet->end()), EncodeNodeRecord({20, 1, 0x80, {TextTlv(1, "5550100")}}));
}

// The clients sweep out a call whose record is not refreshed within their stale time, so the
// refresh resends the latest record of every call in progress, and never one that has ended.
TEST(BlfServerRefresh, ResendsTheRecordsOfCallsInProgressAndNoEndedOne)
{
    TestSocket client("127.0.0.45");
    BlfServerOptions options = BlfServer::OptionsFor(SmallSite(), "127.0.0.46");
    options.clientAddress = "127.0.0.45";
    options.clientPort = client.Port();
    // A 20 ms refresh interval lets several refreshes arrive well within the ten-second deadline.
    options.refreshInterval = std::chrono::milliseconds(20);
    // Starts with no node states, so the only call records are those given to SendCalls.
    BlfServer server({}, options);
    server.Start();
    const BlfCallState ringing{81, false, callstate::kRinging, {TextTlv(1, "5550142"), U32Tlv(5, 1800000000)}};
    const BlfCallState answered{81, false, callstate::kTalking, {TextTlv(1, "5550142"), U32Tlv(5, 1800000000)}};
    const BlfCallState ended{82, false, callstate::kEnded, {}};
    // Call 81 goes from ringing to talking. Call 82 is talking after the first send and ended
    // after the second, so afterwards only call 81 is in progress.
    ASSERT_TRUE(server.SendCalls({ringing, {82, false, callstate::kTalking, {TextTlv(1, "201")}}}));
    ASSERT_TRUE(server.SendCalls({answered, ended}));

    // The call packets that reach the client: the sends, refreshes between them, then refreshes;
    // the node refreshes keep packets coming, so the wait for calls has a deadline of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto nextCalls = [&]() -> std::optional<Bytes> {
        for (auto packet = client.Receive(); packet && std::chrono::steady_clock::now() < deadline;
             packet = client.Receive()) {
            // Node packets are skipped; for a call packet only the payload after the header is
            // returned.
            if ((*packet)[3] == static_cast<std::uint8_t>(BlfType::Calls))
                return Bytes(packet->begin() + kBlfHeaderSize, packet->end());
        }
        return std::nullopt;
    };
    Bytes secondSend = EncodeCallRecord(answered);
    const Bytes endRecord = EncodeCallRecord(ended);
    secondSend.insert(secondSend.end(), endRecord.begin(), endRecord.end());
    std::optional<Bytes> calls = nextCalls();
    // Skips the first send and any refreshes before the second send, until a packet carries
    // exactly the second send's two records.
    while (calls && *calls != secondSend)
        calls = nextCalls();
    ASSERT_TRUE(calls) << "the second send";
    for (int refresh = 1; refresh <= 3; ++refresh) {
        calls = nextCalls();
        ASSERT_TRUE(calls) << "no refresh " << refresh;
        // Each refresh carries only call 81's latest record, the talking one, and never the ended
        // call 82.
        EXPECT_EQ(*calls, EncodeCallRecord(answered)) << "refresh " << refresh;
    }
    EXPECT_EQ(server.LiveCalls().size(), 1u);
}

TEST(BlfServer, RefusesTheLoopbackAddressTheClientRefuses)
{
    BlfServerOptions options;
    options.address = "127.0.0.1";
    EXPECT_THROW(BlfServer({}, options), std::invalid_argument);
}

}  // namespace
}  // namespace dvsim
