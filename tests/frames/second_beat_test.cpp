// The panes' running times refresh on one beat: just after each whole second of the boot clock,
// aimed anew at every tick, so that panes started at different moments tick together and a call
// listed in two of them shows one time.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdint>

#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"
#include "pc_clients/dorvane/presentation/frames/SecondBeat.h"

namespace {

using secondbeat::kLagMs;
using secondbeat::MsToNextBeat;

constexpr std::int64_t kSecond = 7200;  // a whole second of the boot clock, in seconds

constexpr std::int64_t At(int msIntoSecond) { return kSecond * 1000 + msIntoSecond; }

TEST(SecondBeat, AimsJustPastTheNextWholeSecond)
{
    struct Case {
        std::int64_t bootMs;
        int expected;
    };
    const Case cases[] = {
        {At(0), kLagMs},                 // the second just turned: its beat is still to come
        {At(kLagMs - 1), 1},             // a millisecond before the beat
        {At(kLagMs), 1000},              // on the beat: the next one
        {At(kLagMs + 1), 999},           // just past it
        {At(300), 1000 - 300 + kLagMs},  // within the second
        {At(999), 1 + kLagMs},           // the second about to turn
        {0, kLagMs},                     // the boot itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bootMs);
        EXPECT_EQ(MsToNextBeat(c.bootMs), c.expected);
    }
}

// A pane's timer on a boot clock the test sets.
struct TimedPane {
    explicit TimedPane(std::int64_t bootMs) : clock(bootMs) {}

    std::int64_t clock;
    int ticks = 0;
    QWidget pane;
    PaneTimer timer{pane, [this] { ++ticks; }, [this] { return clock; }};

    // The boot-clock moment the timer fires at, read when it was armed at `armedAt`.
    std::int64_t Due(std::int64_t armedAt) const { return armedAt + timer.Timer().interval(); }
};

// Two panes whose lists filled at different moments of a second still tick on the same moment.
TEST(PaneTimerBeat, PanesStartedAtDifferentMomentsTickTogether)
{
    TimedPane early(At(200));
    TimedPane late(At(700));
    early.timer.RunWhile(true);
    late.timer.RunWhile(true);
    ASSERT_TRUE(early.timer.IsActive());
    ASSERT_TRUE(late.timer.IsActive());
    EXPECT_EQ(early.Due(At(200)), At(1000 + kLagMs));
    EXPECT_EQ(late.Due(At(700)), At(1000 + kLagMs));
    EXPECT_EQ(late.timer.Timer().timerType(), Qt::PreciseTimer) << "a coarse timer may wake early";
}

// Each tick aims at the next beat from the clock as it reads then: a tick that came late does not
// move the beat.
TEST(PaneTimerBeat, EveryTickAimsAtTheNextBeat)
{
    TimedPane pane(At(1000 - 5));
    pane.timer.RunWhile(true);
    ASSERT_EQ(pane.timer.Timer().interval(), 5 + kLagMs);

    // The tick reads the clock a quarter second late.
    pane.clock = At(1000 + 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.ticks == 1; }, 5000));
    EXPECT_TRUE(pane.timer.IsActive());
    EXPECT_EQ(pane.Due(At(1000 + 250)), At(2000 + kLagMs));

    // While running, a renewed wish changes nothing; stopped and wanted again, it aims anew.
    pane.clock = At(1000 + 600);
    pane.timer.RunWhile(true);
    EXPECT_EQ(pane.Due(At(1000 + 250)), At(2000 + kLagMs));
    pane.timer.Stop();
    EXPECT_FALSE(pane.timer.IsActive());
    pane.timer.RunWhile(true);
    EXPECT_EQ(pane.Due(At(1000 + 600)), At(2000 + kLagMs));
    EXPECT_EQ(pane.ticks, 1);
}

// A tick that ends the pane's wish (its last entry went) leaves the timer off.
TEST(PaneTimerBeat, ATickThatEndsTheWishLeavesTheTimerOff)
{
    QWidget pane;
    int ticks = 0;
    PaneTimer timer(
        pane,
        [&] {
            ++ticks;
            timer.Stop();
        },
        [] { return At(1000 - 5); });
    timer.RunWhile(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 5000));
    EXPECT_FALSE(timer.IsActive());
}

}  // namespace
