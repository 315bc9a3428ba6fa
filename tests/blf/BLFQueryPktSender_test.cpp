#include "pc_clients/dorvane/blf/BLFQueryPktSender.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFAsyncSender.h"
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

// The boot clock at the start: a PC started ten minutes ago, well inside the longest quiet
// between queries.
constexpr std::int64_t kStart = 600;
constexpr std::uint16_t kPort = 5001;

// The world the sender sees: a clock the test moves, a draw the test picks, an own address the
// test chooses, and a timer that records how it was armed and when it is due (the test plays its
// expiry by calling Run, or moves the clock with RunUntil).
struct TestWorld {
    // Milliseconds since kStart; both of the sender's clocks read it.
    std::int64_t ms = 0;
    int draw = 0;
    bool addressFound = true;
    std::uint32_t ownAddress = inet_addr("10.1.2.3");
    std::uint32_t netmask = inet_addr("255.255.255.0");
    std::vector<long> armedMs;
    std::optional<std::int64_t> dueMs;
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
        world_.dueMs = world_.ms + ms;
        return true;
    }

private:
    TestWorld& world_;
    TimerAction* action_;
};

class TestEnvironment : public BLFQueryEnvironment {
public:
    explicit TestEnvironment(TestWorld& world) : world_(world) {}
    std::int64_t BootSeconds() override { return kStart + world_.ms / 1000; }
    std::int64_t BootMs() override { return world_.ms; }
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
    std::int64_t atMs;
};

class RecordingSender : public BLFAsyncSender {
public:
    explicit RecordingSender(const TestWorld& world) : world_(world) {}
    bool SendPktAsync(std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> data) override
    {
        sent.push_back({address, port, std::move(data), world_.ms});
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

    std::vector<std::int64_t> SentAtMs() const
    {
        std::vector<std::int64_t> times;
        for (const Sent& query : sent)
            times.push_back(query.atMs);
        return times;
    }

private:
    const TestWorld& world_;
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

    // Moves the clock on to ms, playing each expiry that falls due on the way at its time.
    void RunUntil(BLFQueryPktSender& sender, std::int64_t ms)
    {
        while (world.dueMs && *world.dueMs <= ms) {
            world.ms = *world.dueMs;
            world.dueMs.reset();
            sender.Run();
        }
        world.ms = ms;
    }
    // The clock moves on to the timer's expiry, which is played.
    void Expire(BLFQueryPktSender& sender) { RunUntil(sender, world.dueMs.value_or(world.ms)); }

    ScopedDataHome home;
    TestWorld world;
    RecordingSender sink{world};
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
    RunUntil(*sender, 3000);
    ASSERT_EQ(sink.SentAtMs(), (std::vector<std::int64_t>{1000, 2000}));

    // Answers at 3, 13 and 23 s: the last one's deferral (60 + 4 s) decides.
    for (int draw : {0, 9, 4}) {
        world.draw = draw;
        sender->OnServerResponse();
        RunUntil(*sender, world.ms + 10'000);
    }
    RunUntil(*sender, 87'000 - 1);
    EXPECT_EQ(sink.sent.size(), 2u) << "no query while the deferral of the last answer lasts";

    // The packets stopped: the query goes out when the deferral ends, and the back-off starts at
    // 1 s again.
    RunUntil(*sender, 88'000);
    EXPECT_EQ(sink.SentAtMs(), (std::vector<std::int64_t>{1000, 2000, 87'000, 88'000}));
}

TEST_F(BLFQueryPktSenderTest, ALaterAnswerWithASoonerDeferralBringsTheQueryForward)
{
    auto sender = MakeSender();
    RunUntil(*sender, 1500);
    world.draw = 9;
    sender->OnServerResponse();  // until 70.5 s
    RunUntil(*sender, 3500);
    world.draw = 0;
    sender->OnServerResponse();  // until 63.5 s
    RunUntil(*sender, 63'500);
    EXPECT_EQ(sink.SentAtMs(), (std::vector<std::int64_t>{1000, 63'500}));
}

TEST_F(BLFQueryPktSenderTest, AServerThatResendsEveryStateArmsTheTimerRarely)
{
    // A refresh of 160 node packets every 5 s for two minutes, draws going round 0 to 9.
    auto sender = MakeSender();
    RunUntil(*sender, 1000);
    world.armedMs.clear();
    int packets = 0;
    for (std::int64_t refresh = 1500; refresh < 121'500; refresh += 5000) {
        for (int k = 0; k < 160; ++k) {
            world.draw = packets++ % 10;
            RunUntil(*sender, refresh + k);
            sender->OnServerResponse();
        }
    }
    EXPECT_EQ(sink.sent.size(), 1u) << "only the first query: the server kept answering";
    // Each deferral shorter than the one armed re-arms (at most ten in a row, one per draw), and
    // an expiry that finds a later deferral re-arms once.
    EXPECT_LT(world.armedMs.size(), 40u);

    // The last packet (at 116.659 s, draw 9) decides when the next query goes.
    const std::int64_t lastDeferralEnds = 116'659 + 69'000;
    RunUntil(*sender, lastDeferralEnds - 1);
    EXPECT_EQ(sink.sent.size(), 1u);
    RunUntil(*sender, lastDeferralEnds);
    EXPECT_EQ(sink.SentAtMs().back(), lastDeferralEnds);
}

TEST_F(BLFQueryPktSenderTest, AnAnswerWhileItsQueryIsBeingQueuedKeepsItsDeferral)
{
    auto sender = MakeSender();
    sender->Run();
    world.ms += 1000;
    world.draw = 7;
    // The server answers before the timer thread is back from queueing the second query.
    sink.onQueued = [&] { sender->OnServerResponse(); };
    sender->Run();
    EXPECT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(world.armedMs.back(), 67000) << "the answer's deferral, not the next back-off step";

    // The answers stop: the deferred expiry queries and the back-off starts at 1 s again.
    Expire(*sender);
    EXPECT_EQ(sink.sent.size(), 3u);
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
        world.ms += 10'000;
        sender->OnServerResponse();
        world.ms += 1000 * (c.sinceLastQuery - 10);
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
    world.ms += 2000'000;
    sender->Run();
    EXPECT_EQ(world.armedMs.back(), 2000);
    world.ms += 1001'000;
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
