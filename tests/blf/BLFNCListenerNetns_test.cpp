// The busy-lamp client on another subnet than its server, in network namespaces joined by
// virtual links: the server (the simulator's query responder) at 203.0.113.1/24 on a bridge,
// clients A (198.51.100.1) and B (198.51.100.2) on the bridge's other subnet. A queries on the
// back-off schedule until the server answers it with packets to relay; B, never answered, learns
// the node states from A's relay.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "tests/blf/BlfClientWorld.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/blf/BlfTestNetwork.h"
#include "tests/blf/BlfUdpPeer.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfQueryResponder.h"

using namespace blftest;
using namespace std::chrono_literals;

namespace {

// The server's subnet differs from the clients' shared subnet, so each client reaches the server
// only through the routes that kSetup adds, never as a neighbour on the same link.
constexpr const char* kServer = "203.0.113.1";
constexpr const char* kClientA = "198.51.100.1";
constexpr const char* kClientB = "198.51.100.2";
// Inside the namespaces nothing else uses it.
constexpr std::uint16_t kBlfPort = 5040;
// The responder ignores A's first queries up to this count (its ignoreFirst option), so in A's
// query list the one at this index is the first that is answered.
constexpr std::size_t kUnansweredQueries = 3;

// kSetup names each namespace as {} followed by one of these roles, so every command targets the
// server's namespace or one of the two clients'.
const std::vector<std::string> kRoles = {"srv", "a", "b"};
// A bridge in the server's namespace joins one veth pair to each client, and a forward delay of 0
// lets it forward at once. Addresses and links are set before the routes, which need the links up.
const std::vector<std::string> kSetup = {
    "ip -n {}srv link add br0 type bridge forward_delay 0",
    "ip -n {}srv link add pa type veth peer name eth0 netns {}a",
    "ip -n {}srv link add pb type veth peer name eth0 netns {}b",
    "ip -n {}srv link set pa master br0",
    "ip -n {}srv link set pb master br0",
    "ip -n {}srv addr add 203.0.113.1/24 dev br0",
    "ip -n {}a addr add 198.51.100.1/24 dev eth0",
    "ip -n {}b addr add 198.51.100.2/24 dev eth0",
    "ip -n {}srv link set lo up",
    "ip -n {}a link set lo up",
    "ip -n {}b link set lo up",
    "ip -n {}srv link set br0 up",
    "ip -n {}srv link set pa up",
    "ip -n {}srv link set pb up",
    "ip -n {}a link set eth0 up",
    "ip -n {}b link set eth0 up",
    // Each side reaches the other subnet straight over the shared link.
    "ip -n {}srv route add 198.51.100.0/24 dev br0",
    "ip -n {}a route add 203.0.113.0/24 dev eth0",
    "ip -n {}b route add 203.0.113.0/24 dev eth0",
};

// Built from the same kTestKey bytes the responder gets as siteKey, so queries and answers
// authenticate on both sides.
SiteKey ClientKey()
{
    SiteKey key;
    key.SetKey(kTestKey.data(), kTestKey.size());
    return key;
}

// One client with its own window, callback manager and world.
struct Client {
    TestWindow window;
    // Reports are posted to this client's own window, so A's and B's messages never mix and each
    // Client can wait on its own.
    BLFNCListenerCBMgr manager{window.Handle()};
    ClientWorld world;
    // Made inside the client's namespace through RunIn, and reset explicitly at the test's end
    // before the responder.
    std::unique_ptr<BLFNCListener> listener;

    // Waits up to 10 s for one message, expects it to be a node update, and returns the node ids
    // of the report the manager holds under the message's lParam. The result is empty when nothing
    // arrived or no report is held for that id.
    std::vector<std::uint32_t> NextNodeIds()
    {
        TestWindow::Msg got;
        if (!window.WaitForMessage(got, 10000))
            return {};
        EXPECT_EQ(got.msg, blf::kMsgUpdateNodes);
        std::vector<std::uint32_t> ids;
        if (auto params = manager.GetUpdateBLFNodesParams(static_cast<std::uint32_t>(got.lParam)))
            for (const auto& node : params->nodes)
                ids.push_back(node.GetNodeId());
        return ids;
    }
};

TEST(BLFNCListenerNetns, AClientOnAnotherSubnetQueriesUntilAnsweredAndItsRelayReachesItsNeighbour)
{
    ScopedDataHome home;
    TestNetwork network(kRoles, kSetup);
    // TestNetwork reports why when the namespaces cannot be set up, and the test is skipped rather
    // than failed.
    if (!network.Available())
        GTEST_SKIP() << "skipped: " << network.Reason();

    std::unique_ptr<dvsim::BlfQueryResponder> server;
    dvsim::BlfQueryResponderOptions options;
    options.address = kServer;
    options.port = kBlfPort;
    options.siteKey = kTestKey;
    // Together with answerOnly, A's first queries go unanswered and B is never answered at all, so
    // B can only learn the states from A's relay.
    options.ignoreFirst = kUnansweredQueries;
    options.answerOnly = {kClientA};
    // Created and started inside the server's namespace, so its socket binds on the bridge's
    // address.
    network.RunIn("srv", [&] {
        server = std::make_unique<dvsim::BlfQueryResponder>(
            std::vector<dvsim::BlfNodeState>{{20, 1, 0, {dvsim::TextTlv(1, "5550100")}}, {30, 2, 0, {}}}, options);
        server->Start();
    });

    Client a;
    Client b;
    auto legend = std::make_shared<FakeLegend>();
    // Each client is made in its own namespace with the shared fake legend, and each registers
    // nodes 20 and 30, the two states the responder holds.
    for (auto [role, client] : {std::pair{"a", &a}, std::pair{"b", &b}}) {
        network.RunIn(role, [&, c = client] {
            c->listener = std::make_unique<BLFNCListener>(kServer, kBlfPort, true, ClientKey(), &c->manager, false,
                                                          OptionsFor(c->world, legend));
            c->listener->AddNode(20);
            c->listener->AddNode(30);
        });
    }

    // A must report before B checks, since B's report only follows A's relay of the same answer.
    EXPECT_EQ(a.NextNodeIds(), (std::vector<std::uint32_t>{20, 30})) << "A hears the server's answer";
    EXPECT_EQ(b.NextNodeIds(), (std::vector<std::uint32_t>{20, 30})) << "B hears A's relay";

    const auto queries = server->Queries();
    std::vector<dvsim::ReceivedBlfQuery> fromA;
    std::copy_if(queries.begin(), queries.end(), std::back_inserter(fromA),
                 [](const auto& query) { return query.sourceAddress == inet_addr(kClientA); });
    // fromA keeps A's queries in arrival order. There must be more than the ignored count, so the
    // first answered one exists to be checked.
    ASSERT_GT(fromA.size(), kUnansweredQueries);
    // Indexes 0 up to kUnansweredQueries - 1 were ignored, and the one at kUnansweredQueries is
    // the only answered one among them. Every one carries A's own address and netmask on the
    // server's side and leaves from the busy-lamp port.
    for (std::size_t k = 0; k <= kUnansweredQueries; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fromA[k].answered, k == kUnansweredQueries);
        EXPECT_EQ(fromA[k].query.clientAddress, inet_addr(kClientA)) << "the own address on the path to the server";
        EXPECT_EQ(fromA[k].query.clientNetmask, inet_addr("255.255.255.0"));
        EXPECT_EQ(fromA[k].sourcePort, kBlfPort) << "sent from the busy-lamp socket";
    }
    for (const auto& query : queries) {
        if (query.sourceAddress == inet_addr(kClientB)) {
            EXPECT_FALSE(query.answered) << "B is never answered: it learns by relay only";
        }
    }

    // The first query a second after the start, then 1, 2, 4 s apart while unanswered; the
    // answer defers the next by 60 to 69 s.
    const std::vector<long> armed = a.world.QueryArms();
    ASSERT_GE(armed.size(), 5u);
    // The first four arms are compared exactly, while for the later arms find looks for the one
    // value 65000, not for any value in the 60 to 69 s range.
    EXPECT_EQ(std::vector<long>(armed.begin(), armed.begin() + 4), (std::vector<long>{1000, 1000, 2000, 4000}));
    EXPECT_NE(std::find(armed.begin() + 4, armed.end(), 65000), armed.end());

    // Both listeners are torn down before the responder they query.
    a.listener.reset();
    b.listener.reset();
    server.reset();
}

// The answer goes where the query says the client is, not to the datagram's source: here A
// asks on B's behalf, and B hears the node states.
TEST(BLFNCListenerNetns, TheResponderAnswersTheClientAddressCarriedInTheQuery)
{
    TestNetwork network(kRoles, kSetup);
    if (!network.Available())
        GTEST_SKIP() << "skipped: " << network.Reason();

    std::unique_ptr<dvsim::BlfQueryResponder> server;
    dvsim::BlfQueryResponderOptions options;
    options.address = kServer;
    options.port = kBlfPort;
    options.siteKey = kTestKey;
    network.RunIn("srv", [&] {
        server = std::make_unique<dvsim::BlfQueryResponder>(std::vector<dvsim::BlfNodeState>{{20, 1, 0, {}}}, options);
        server->Start();
    });
    std::unique_ptr<UdpPeer> asking;
    std::unique_ptr<UdpPeer> named;
    // Both peers bind the busy-lamp port in their own namespaces, so an answer to either lands on
    // a socket the test reads.
    network.RunIn("a", [&] { asking = std::make_unique<UdpPeer>(kClientA, kBlfPort); });
    network.RunIn("b", [&] { named = std::make_unique<UdpPeer>(kClientB, kBlfPort); });
    ASSERT_TRUE(asking->IsBound());
    ASSERT_TRUE(named->IsBound());

    std::array<std::uint8_t, BLFQueryPkt::kSize> query{};
    // The query carries B's address and netmask as the client's, even though A sends it.
    BLFQueryPkt(query, true, ClientKey(), inet_addr(kServer), inet_addr(kClientB), inet_addr("255.255.255.0"));
    ASSERT_TRUE(asking->SendTo(kServer, kBlfPort, Bytes(query.begin(), query.end())));

    const auto answer = named->Receive();
    ASSERT_TRUE(answer);
    // At least 16 bytes are needed before the flag byte at index 3 can be read.
    ASSERT_GE(answer->size(), 16u);
    EXPECT_EQ((*answer)[3], 0x81) << "node states, flagged for relay";
    // A zero-wait receive: A must have nothing waiting by the time B has its answer.
    EXPECT_FALSE(asking->Receive(std::chrono::milliseconds(0)));
    ASSERT_EQ(server->Queries().size(), 1u);
    EXPECT_TRUE(server->Queries()[0].answered);
    server.reset();
}

TEST(BLFNCListenerNetns, TheResponderRefusesToRunOutsideANamespace)
{
    dvsim::BlfQueryResponderOptions options;
    options.address = "127.0.0.74";
    dvsim::BlfQueryResponder server({}, options);
    // Start refuses with logic_error here, so the responder is only ever started inside a
    // namespace.
    EXPECT_THROW(server.Start(), std::logic_error);
}

}  // namespace
