// The ping supervision on its own, with a stand-in connection and a driven clock. Checks run when
// the test calls Run; the timer's own checks are an hour away.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tests/support/TimeNamespace.h"

namespace {

using namespace phonekit;

// Milliseconds in an hour (60 × 60 × 1000). It serves as the first check and the interval, and in
// the destruction test as an answer wait that must outlast the test.
constexpr long kAnHour = 3600000;
// Byte values of the echo tag and of the response event code, fixed at compile time, which needs
// pcpTag and pcpCode to be constexpr. PingResponse and the tag checks share them.
constexpr std::uint8_t kPingEchoTag = pcpTag(PCPTagId::PingEcho);
constexpr std::uint8_t kPingResponse = pcpCode(PCPEventCode::PingResponse);

// One recorded Shutdown call. The defaulted equality lets a test compare the whole list of calls,
// with id, source and details text together, in a single EXPECT_EQ.
struct ShutdownCall {
    PCPConnectionId connection;
    std::uint8_t source;
    std::string details;
    bool operator==(const ShutdownCall&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so a failed comparison prints the
// fields. The source goes through int because a uint8_t would print as a character.
void PrintTo(const ShutdownCall& call, std::ostream* out)
{
    *out << "{connection " << call.connection << ", source " << int(call.source) << ", " << call.details << "}";
}

// The connection as the supervision sees it. What a send does is the test's choice.
class StandInConnection : public TrafficCheckOperations {
public:
    // The default reports every send as done and answers nothing. A check that pings with it waits
    // out answerWaitMs and then shuts down, unless an answer was already taken.
    std::function<bool(const CommandBuffer&)> onSend = [](const CommandBuffer&) { return true; };

    void Shutdown(PCPConnectionId connection, std::uint8_t source, const std::string& details) override
    {
        // Shutdown and Send lock because the checker's own timer can call them from its thread, as
        // the destruction test makes it do.
        std::lock_guard lock(mutex_);
        shutdowns_.push_back({connection, source, details});
    }
    bool Send(PCPConnectionId connection, const CommandBuffer& frame) override
    {
        {
            std::lock_guard lock(mutex_);
            // The frame's bytes are copied so a test can decode them with PcpReceive after the
            // buffer is gone. The id goes to a parallel list, one entry per send.
            sent_.emplace_back(frame.Frame().begin(), frame.Frame().end());
            sentOn_.push_back(connection);
        }
        // onSend runs after the lock is released, so the callback, which may call into the
        // checker, runs without mutex_ held.
        return onSend(frame);
    }
    // Each getter returns a copy made under the lock: a fixed snapshot, even while another thread
    // may still be adding.
    std::vector<ShutdownCall> Shutdowns() const
    {
        std::lock_guard lock(mutex_);
        return shutdowns_;
    }
    std::vector<std::vector<std::uint8_t>> Sent() const
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // The connection each ping was addressed to.
    std::vector<PCPConnectionId> SentOn() const
    {
        std::lock_guard lock(mutex_);
        return sentOn_;
    }

private:
    // mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    std::vector<ShutdownCall> shutdowns_;
    std::vector<std::vector<std::uint8_t>> sent_;
    std::vector<PCPConnectionId> sentOn_;
};

std::unique_ptr<CommandBuffer> PingResponse(std::uint32_t echo)
{
    // A ping response event carrying one number tag, the echo. Tests pass either the expected echo
    // or a different one.
    return Tags().Number(kPingEchoTag, echo).Frame(kPingResponse);
}

// Every ping is answered with the echo before the check starts to wait; the answer must be taken
// as the right one.
void AnswerPings(StandInConnection& connection, TrafficChecker& checker, std::uint32_t echo)
{
    // The answer is handed over from inside Send, before Run's send step returns. The lambda holds
    // the checker by reference, so the checker must outlive every send. A rejected answer fails
    // the test with the checker's text.
    connection.onSend = [&checker, echo](const CommandBuffer&) {
        bool handled = false;
        std::string text;
        EXPECT_TRUE(checker.CheckPingResponse(*PingResponse(echo), handled, text)) << text;
        return true;
    };
}

// Each test gets the manual clock and connection_. The tests that loop over cases build a
// connection and checker per case, so one case's sends and shutdowns never reach the next.
class TrafficCheckerTest : public PcpLogTest {
protected:
    TrafficCheckTiming Timing(int answerWaitMs) const
    {
        // Silence limits stay at their defaults, which the first test pins to more than 30 s
        // unsent or 65 s unreceived. nowSeconds reads the manual clock, so the stamps and Run see
        // the times the test sets.
        TrafficCheckTiming timing;
        timing.firstCheckMs = kAnHour;
        timing.checkIntervalMs = kAnHour;
        timing.answerWaitMs = answerWaitMs;
        timing.nowSeconds = clock_.Source();
        return timing;
    }
    // The default 10000 ms wait is long enough that an answered ping never times out; tests that
    // want the timeout pass 20.
    std::unique_ptr<TrafficChecker> MakeChecker(int answerWaitMs = 10000)
    {
        return std::make_unique<TrafficChecker>(connection_, Timing(answerWaitMs));
    }
    ManualClock clock_;
    StandInConnection connection_;
};

TEST_F(TrafficCheckerTest, PingsOnlyAfterMoreThanThirtySecondsUnsentOrSixtyFiveUnreceived)
{
    const struct {
        std::int64_t sinceSend;
        std::int64_t sinceReceive;
        bool pinged;
    } cases[] = {{30, 30, false}, {31, 0, true}, {0, 65, false}, {0, 66, true}, {0, 0, false}};
    // Run happens at 10000 s. For {31, 0}, the send stamp is at 9969 and the receive stamp at
    // 10000; 31 s since the send passes 30, so one ping goes out. For {0, 65}, the receive stamp
    // is at 9935, and 65 s is not more than 65, so no ping.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "since send " << c.sinceSend << ", since receive " << c.sinceReceive);
        StandInConnection connection;
        TrafficChecker checker(connection, Timing(10000));
        // Pings that do go out are answered, so the shutdown check below holds in every case.
        AnswerPings(connection, checker, builtin::kPingEchoValue);
        checker.Start(1);
        clock_.Set(10000 - c.sinceSend);
        checker.StampSend();
        clock_.Set(10000 - c.sinceReceive);
        checker.StampReceive();
        clock_.Set(10000);
        checker.Run();
        EXPECT_EQ(connection.Sent().size(), c.pinged ? 1u : 0u);
        EXPECT_TRUE(connection.Shutdowns().empty());
    }
}

// Silence is measured on the boot clock. A link that has neither sent nor received is quiet since
// the clock's zero, so a check pings when the limits lie below the boot clock's reading and not
// when they lie above it. With the boot clock ten years ahead of the monotonic clock (which the
// steady clock reads) and far behind the calendar, only a check on the boot clock does both.
TEST_F(TrafficCheckerTest, MeasuresSilenceOnTheBootClock)
{
    CheckInTimeNamespace([this] {
        const struct {
            const char* what;
            std::int64_t limitSeconds;
            bool pinged;
        } cases[] = {{"limits below the boot clock", kTimeNamespaceBootAhead, true},
                     {"limits an hour above it", BootTimeSeconds() + 3600, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TrafficCheckTiming timing = Timing(10000);
            // Clearing nowSeconds leaves the checker on its own clock, the one this test is about.
            timing.nowSeconds = nullptr;
            // The limits are in milliseconds, hence × 1000. The send and receive limits are equal,
            // so whichever silence the checker looks at, it decides the same way.
            timing.sendSilenceMs = c.limitSeconds * 1000;
            timing.receiveSilenceMs = c.limitSeconds * 1000;
            StandInConnection connection;
            TrafficChecker checker(connection, timing);
            AnswerPings(connection, checker, builtin::kPingEchoValue);
            checker.Start(1);
            checker.Run();
            EXPECT_EQ(connection.Sent().size(), c.pinged ? 1u : 0u);
            EXPECT_TRUE(connection.Shutdowns().empty());
        }
    });
}

TEST_F(TrafficCheckerTest, PingCarriesTheEchoValueSetting)
{
    const struct {
        const char* what;
        std::optional<std::uint32_t> setting;
        std::uint32_t echo;
    } cases[] = {{"built-in", std::nullopt, builtin::kPingEchoValue}, {"configured", 0x1234, 0x1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store object is gone before the checker is built, so the configured case passes only
        // if the setting outlives this instance. The built-in case runs first, before this loop
        // writes any setting.
        if (c.setting) {
            AppKeyValStore settings;
            settings.SetULong(builtin::kPingEchoSetting, *c.setting);
        }
        StandInConnection connection;
        TrafficChecker checker(connection, Timing(10000));
        AnswerPings(connection, checker, c.echo);
        checker.Start(1);
        // No stamps are made, so silence counts from the clock's zero. After the advance the
        // reading is at least 100 s, past both limits, and Run pings.
        clock_.Advance(100);
        checker.Run();
        ASSERT_EQ(connection.Sent().size(), 1u);
        // The recorded bytes are decoded again; ExtractTags has to run before Tags() is read.
        const auto ping = PcpReceive(connection.Sent()[0]);
        bool extracted = false;
        ping->ExtractTags(extracted);
        EXPECT_EQ(ping->Code(), pcpCode(PCPCommandCode::Ping));
        ASSERT_EQ(ping->Tags().size(), 1u);
        EXPECT_EQ(ping->Tags()[0]->Id(), kPingEchoTag);
        EXPECT_EQ(ping->Tags()[0]->AsULong(), c.echo);
        EXPECT_TRUE(connection.Shutdowns().empty());
    }
}

TEST_F(TrafficCheckerTest, FailedOrUnansweredPingShutsTheConnectionDown)
{
    const struct {
        const char* what;
        bool sendWorks;
        const char* details;
    } cases[] = {{"send fails", false, "send/rcv inactivity -- ping send failed"},
                 {"no answer", true, "send/rcv inactivity -- ping timeout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConnection connection;
        // The case decides the send result. With sendWorks false the ping fails at once; with true
        // it goes out unanswered and times out after the 20 ms wait. Both cases report connection
        // 7, the id given to Start, with source PcError.
        connection.onSend = [&](const CommandBuffer&) { return c.sendWorks; };
        TrafficChecker checker(connection, Timing(20));
        checker.Start(7);
        clock_.Advance(100);
        checker.Run();
        EXPECT_EQ(connection.Shutdowns(),
                  (std::vector<ShutdownCall>{{7, pcpValue(PCPShutdownSource::PcError), c.details}}));
    }
}

TEST_F(TrafficCheckerTest, ChecksTheAnswerAndWakesTheWaitingPing)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<CommandBuffer>()> answer;
        bool good;
        const char* text;
    } cases[] = {
        {"right echo", [] { return PingResponse(builtin::kPingEchoValue); }, true, ""},
        {"wrong echo", [] { return PingResponse(builtin::kPingEchoValue + 1); }, false,
         "incorrect/corrupt ping response"},
        {"no echo tag",
         [] { return Tags().Number(pcpTag(PCPTagId::CallId), builtin::kPingEchoValue).Frame(kPingResponse); }, false,
         "incorrect/corrupt ping response"},
        {"unreadable tags", [] { return PcpReceive(PcpWrap(kPingResponse, PcpBytes("13 00 09 00 00 00 01"))); }, false,
         "tag extraction failed during ping response"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConnection connection;
        TrafficChecker checker(connection, Timing(10000));
        bool good = false;
        bool handled = false;
        std::string text;
        // Each case's answer reaches the checker from inside Send while Run's ping is out. good
        // and text take what CheckPingResponse says.
        connection.onSend = [&](const CommandBuffer&) {
            good = checker.CheckPingResponse(*c.answer(), handled, text);
            return true;
        };
        checker.Start(1);
        clock_.Advance(100);
        checker.Run();
        // handled is true in every case, bad answers included: it says the event was a ping
        // response, not that it was right. The no-echo-tag case carries the right number under
        // another tag id, so the echo is looked up by its tag.
        EXPECT_TRUE(handled);
        EXPECT_EQ(good, c.good);
        EXPECT_EQ(text, c.text);
        // The receiver reports a bad answer; the woken check reports nothing.
        EXPECT_TRUE(connection.Shutdowns().empty());
    }
}

TEST_F(TrafficCheckerTest, OtherEventsAreNotTaken)
{
    const auto checker = MakeChecker();
    // Both outputs start with other values, so the checks below prove that the checker sets
    // handled to false and empties text for an event it does not take.
    bool handled = true;
    std::string text = "left over";
    EXPECT_TRUE(checker->CheckPingResponse(*Tags().Number(41, 5).Frame(pcpCode(PCPEventCode::Time)), handled, text));
    EXPECT_FALSE(handled);
    EXPECT_EQ(text, "");
}

TEST_F(TrafficCheckerTest, EarlyAnswerLetsTheNextPingPassAtOnce)
{
    const auto checker = MakeChecker(10000);
    checker->Start(1);
    bool handled = false;
    std::string text;
    // Taken before any ping is out. The checker keeps it, so the 10000 ms wait of the next Run
    // ends at once and nothing shuts down.
    ASSERT_TRUE(checker->CheckPingResponse(*PingResponse(builtin::kPingEchoValue), handled, text));
    clock_.Advance(100);
    checker->Run();
    EXPECT_EQ(connection_.Sent().size(), 1u);
    EXPECT_TRUE(connection_.Shutdowns().empty());
}

TEST_F(TrafficCheckerTest, NewConnectionForgetsAnAnswerToTheEarlierOne)
{
    const auto checker = MakeChecker(20);
    checker->Start(1);
    bool handled = false;
    std::string text;
    ASSERT_TRUE(checker->CheckPingResponse(*PingResponse(builtin::kPingEchoValue), handled, text));
    // Stop and Start drop the answer kept for connection 1, so connection 2's ping waits its 20 ms
    // and times out against id 2.
    checker->Stop();
    checker->Start(2);
    clock_.Advance(100);
    checker->Run();
    EXPECT_EQ(connection_.Shutdowns(), (std::vector<ShutdownCall>{{2, pcpValue(PCPShutdownSource::PcError),
                                                                   "send/rcv inactivity -- ping timeout"}}));
}

TEST_F(TrafficCheckerTest, TimeOutOfAnEarlierConnectionsPingClosesNothing)
{
    const auto checker = MakeChecker(20);
    checker->Start(1);
    // While the ping of connection 1 waits, that connection ends and connection 2 begins.
    connection_.onSend = [&](const CommandBuffer&) {
        checker->Stop();
        checker->Start(2);
        return true;
    };
    clock_.Advance(100);
    checker->Run();
    EXPECT_TRUE(connection_.Shutdowns().empty());

    // Connection 2 is still watched.
    connection_.onSend = [](const CommandBuffer&) { return true; };
    clock_.Advance(100);
    checker->Run();
    EXPECT_EQ(connection_.Shutdowns(), (std::vector<ShutdownCall>{{2, pcpValue(PCPShutdownSource::PcError),
                                                                   "send/rcv inactivity -- ping timeout"}}));
}

TEST_F(TrafficCheckerTest, PingsGoToTheWatchedConnectionOnly)
{
    const auto checker = MakeChecker(20);
    AnswerPings(connection_, *checker, builtin::kPingEchoValue);
    checker->Start(3);
    clock_.Advance(100);
    checker->Run();
    // An expiry taken just before Stop: the next connection may be open and not yet
    // authenticated, and must never receive a ping.
    checker->Stop();
    clock_.Advance(100);
    // With the checker stopped, this Run sends nothing, so SentOn keeps the single id 3.
    checker->Run();
    EXPECT_EQ(connection_.SentOn(), (std::vector<PCPConnectionId>{3}));
    EXPECT_TRUE(connection_.Shutdowns().empty());
}

TEST_F(TrafficCheckerTest, DestroyingEndsAWaitingPingWithoutAShutdown)
{
    // Set from the timer thread's send. set_value may run only once, and the hour-long interval
    // keeps the timer to one ping.
    std::promise<void> pinged;
    connection_.onSend = [&](const CommandBuffer&) {
        pinged.set_value();
        return true;
    };
    TrafficCheckTiming timing = Timing(kAnHour);
    // A first check after 1 ms runs on the timer thread almost at once. The clock is advanced
    // before Start so that this check finds the link silent.
    timing.firstCheckMs = 1;
    auto checker = std::make_unique<TrafficChecker>(connection_, timing);
    clock_.Advance(100);
    checker->Start(1);
    // The timer's own check pings and waits an hour for the answer; the destructor ends the wait.
    ASSERT_EQ(pinged.get_future().wait_for(kPatience), std::future_status::ready);
    checker.reset();
    EXPECT_TRUE(connection_.Shutdowns().empty());
}

}  // namespace
