#include "pc_clients/dorvane/blf/BLFQueryPktSender.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFAsyncSender.h"
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::uint16_t kPort = 5001;

// The world the sender sees: a clock the test moves, a draw the test picks, an own address the
// test chooses, and a timer that only records how it was armed (the test plays its expiry by
// calling Run).
struct TestWorld {
    std::int64_t now = kStart;
    int draw = 0;
    bool addressFound = true;
    std::uint32_t ownAddress = inet_addr("10.1.2.3");
    std::uint32_t netmask = inet_addr("255.255.255.0");
    std::vector<long> armedMs;
    int timersMade = 0;
    // The timer's destructor runs the action once, as a real timer does for an expiry its thread
    // had already taken when the destruction began.
    bool expiryDuringDestruction = false;
};

class RecordingTimer : public BLFOneShotTimer {
public:
    RecordingTimer(TestWorld& world, TimerAction* action) : world_(world), action_(action) {}
    ~RecordingTimer() override
    {
        if (world_.expiryDuringDestruction)
            action_->Run();
    }
    bool Start(long ms) override
    {
        world_.armedMs.push_back(ms);
        return true;
    }

private:
    TestWorld& world_;
    TimerAction* action_;
};

class TestEnvironment : public BLFQueryEnvironment {
public:
    explicit TestEnvironment(TestWorld& world) : world_(world) {}
    std::int64_t NowSeconds() override { return world_.now; }
    int DrawZeroToNine() override { return world_.draw; }
    bool FindOwnAddress(std::uint32_t, std::uint32_t& own, std::uint32_t& netmask) override
    {
        own = world_.ownAddress;
        netmask = world_.netmask;
        return world_.addressFound;
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char*) override
    {
        ++world_.timersMade;
        return std::make_unique<RecordingTimer>(world_, action);
    }

private:
    TestWorld& world_;
};

struct Sent {
    std::uint32_t address;
    std::uint16_t port;
    std::vector<std::uint8_t> data;
};

class RecordingSender : public BLFAsyncSender {
public:
    bool SendPktAsync(std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> data) override
    {
        sent.push_back({address, port, std::move(data)});
        if (onQueued) {
            const std::function<void()> hook = std::move(onQueued);
            onQueued = nullptr;
            hook();
        }
        return accept;
    }
    std::vector<Sent> sent;
    bool accept = true;
    // Runs once, inside the next SendPktAsync: what happens while a query is being queued.
    std::function<void()> onQueued;
};

class BLFQueryPktSenderTest : public ::testing::Test {
protected:
    std::unique_ptr<BLFQueryPktSender> MakeSender(const char* server = "192.168.50.10")
    {
        SiteKey key;
        key.SetKey(kTestKey.data(), kTestKey.size());
        return std::make_unique<BLFQueryPktSender>(true, key, inet_addr(server), kPort, &sink,
                                                   std::make_unique<TestEnvironment>(world));
    }

    ScopedDataHome home;
    TestWorld world;
    RecordingSender sink;
};

TEST_F(BLFQueryPktSenderTest, OnTheServersSubnetNothingIsEverScheduled)
{
    for (const char* netmask : {"255.255.0.0", "0.0.0.0"}) {
        SCOPED_TRACE(netmask);
        world = TestWorld{};
        world.ownAddress = inet_addr("192.168.7.7");
        world.netmask = inet_addr(netmask);
        auto sender = MakeSender("192.168.50.10");
        EXPECT_TRUE(sender->IsIdle());
        sender->OnServerResponse();
        EXPECT_EQ(world.timersMade, 0);
        EXPECT_TRUE(world.armedMs.empty());
        EXPECT_TRUE(sink.sent.empty());
    }
}

TEST_F(BLFQueryPktSenderTest, BacksOffUntilTheServerAnswers)
{
    auto sender = MakeSender();
    EXPECT_FALSE(sender->IsIdle());
    EXPECT_EQ(world.armedMs, (std::vector<long>{1000}));
    for (int expiry = 0; expiry < 8; ++expiry)
        sender->Run();
    EXPECT_EQ(world.armedMs, (std::vector<long>{1000, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    EXPECT_EQ(sink.sent.size(), 8u);
}

TEST_F(BLFQueryPktSenderTest, QueryCarriesOwnAddressAndNetmaskToTheServerPort)
{
    auto sender = MakeSender();
    sender->Run();
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].address, inet_addr("192.168.50.10"));
    EXPECT_EQ(sink.sent[0].port, kPort);
    Bytes expected =
        Cat({{0x0B, 0x1F, 16, 0x02, 192, 168, 50, 10, 0, 0, 0, 0, 0, 0, 0, 8}, {10, 1, 2, 3, 255, 255, 255, 0}});
    Sign(expected, kTestKey);
    EXPECT_EQ(sink.sent[0].data, expected);
}

TEST_F(BLFQueryPktSenderTest, EachServerPacketDefersTheNextQueryAndResetsTheBackOff)
{
    auto sender = MakeSender();
    sender->Run();
    sender->Run();
    ASSERT_EQ(world.armedMs.back(), 2000);

    for (int draw : {0, 9, 4}) {
        world.draw = draw;
        world.now += 10;
        sender->OnServerResponse();
        EXPECT_EQ(world.armedMs.back(), 60000 + draw * 1000);
    }
    EXPECT_EQ(sink.sent.size(), 2u) << "no query while the server keeps answering";

    // The packets stop: the deferred expiry sends a query and the back-off starts at 1 s again.
    sender->Run();
    EXPECT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(world.armedMs.back(), 1000);
}

TEST_F(BLFQueryPktSenderTest, AnAnswerWhileItsQueryIsBeingQueuedKeepsItsDeferral)
{
    auto sender = MakeSender();
    sender->Run();
    world.now += 1;
    world.draw = 7;
    // The server answers before the timer thread is back from queueing the second query.
    sink.onQueued = [&] { sender->OnServerResponse(); };
    sender->Run();
    EXPECT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(world.armedMs.back(), 67000) << "the answer's deferral, not the next back-off step";

    // The answers stop: the deferred expiry queries and the back-off starts at 1 s again.
    sender->Run();
    EXPECT_EQ(world.armedMs.back(), 1000);
}

TEST_F(BLFQueryPktSenderTest, AnswerLongAfterTheLastQuerySendsOneAtOnce)
{
    const struct {
        std::int64_t sinceLastQuery;
        bool sendsNow;
    } cases[] = {{3000, false}, {3001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceLastQuery);
        world = TestWorld{};
        sink.sent.clear();
        auto sender = MakeSender();
        sender->Run();
        world.now += 10;
        sender->OnServerResponse();
        world.now += c.sinceLastQuery - 10;
        sender->OnServerResponse();
        EXPECT_EQ(sink.sent.size(), c.sendsNow ? 2u : 1u);
        EXPECT_EQ(world.armedMs.back(), c.sendsNow ? 1000 : 60000);
    }
}

TEST_F(BLFQueryPktSenderTest, AnswerBeforeTheFirstQuerySendsOneAtOnce)
{
    auto sender = MakeSender();
    sender->OnServerResponse();
    EXPECT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(world.armedMs, (std::vector<long>{1000, 1000}));
}

TEST_F(BLFQueryPktSenderTest, RefusedQueueingLeavesTheLastQueryTimeAndTheScheduleGoesOn)
{
    auto sender = MakeSender();
    sender->Run();
    sink.accept = false;
    world.now += 2000;
    sender->Run();
    EXPECT_EQ(world.armedMs.back(), 2000);
    world.now += 1001;
    sender->OnServerResponse();
    EXPECT_EQ(sink.sent.size(), 3u) << "3001 s since the last query that was queued";
}

TEST_F(BLFQueryPktSenderTest, AnExpiryTakenWhileTheSenderIsDestroyedSendsAndArmsNothing)
{
    auto sender = MakeSender();
    sender->Run();
    const std::size_t armed = world.armedMs.size();
    world.expiryDuringDestruction = true;
    sender.reset();
    EXPECT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(world.armedMs.size(), armed);
}

TEST_F(BLFQueryPktSenderTest, StartFailures)
{
    SiteKey key;
    try {
        BLFQueryPktSender sender(true, key, inet_addr("192.168.50.10"), kPort, nullptr,
                                 std::make_unique<TestEnvironment>(world));
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.GetMessage(), "BLFQueryPktSender failed to start pBLFListener is NULL");
    }
    world.addressFound = false;
    try {
        MakeSender();
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.GetMessage(), "BLFQueryPktSender failed to start GetSrcIPAddrAndNetmask() failed");
    }
}

TEST_F(BLFQueryPktSenderTest, RealEnvironmentTreatsALoopbackServerAsLocal)
{
    SiteKey key;
    BLFQueryPktSender sender(true, key, inet_addr("127.0.0.31"), kPort, &sink);
    EXPECT_TRUE(sender.IsIdle());
}

TEST(BLFQueryEnvironment, RealDrawIsUniformOverZeroToNine)
{
    auto environment = BLFQueryEnvironment::MakeDefault();
    std::set<int> seen;
    for (int k = 0; k < 2000; ++k) {
        const int draw = environment->DrawZeroToNine();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 9);
        seen.insert(draw);
    }
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
