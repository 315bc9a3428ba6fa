/*
 * Exercises Timer, which runs a TimerAction's Run on its own thread once a Start delay has
 * elapsed. The actions signal platform events, and each test waits on them with a ten-second
 * limit, so a timer that never fires fails instead of hanging. The cases cover restarting,
 * re-arming from inside Run, cancelling while Run is busy, and destruction with or without a
 * pending expiry.
 */
#include "pc_clients/common/utilities/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/Event.h"

namespace {

constexpr int kGenerousMs = 10000;

// Counts its runs and signals each one.
class CountingAction : public TimerAction {
public:
    void Run() override
    {
        ++runs;
        ran.Set();
    }
    std::atomic<int> runs{0};
    platform::Event ran{false, false};
};

}  // namespace

TEST(TimerTest, StartZeroFires)
{
    CountingAction action;
    Timer timer(&action, "zero timer");
    ASSERT_TRUE(timer.Start(0));
    EXPECT_TRUE(action.ran.Wait(kGenerousMs));
    EXPECT_EQ(action.runs, 1);
}

TEST(TimerTest, StartAgainReplacesTheEarlierExpiry)
{
    CountingAction action;
    Timer timer(&action, "moved timer");
    // The ten-minute expiry would outlast the ten-second wait. The pass therefore shows that the
    // second Start replaced it rather than queuing behind it.
    ASSERT_TRUE(timer.Start(600000));
    ASSERT_TRUE(timer.Start(0));
    EXPECT_TRUE(action.ran.Wait(kGenerousMs));
}

TEST(TimerTest, ActionReArmsFromRunLikeAPeriodicUser)
{
    struct ReArming : TimerAction {
        void Run() override
        {
            if (++runs < 3) {
                // Calling Start from inside Run arms the next expiry. Three runs are expected, and
                // the third sets done instead of re-arming.
                timer->Start(1);
            } else {
                done.Set();
            }
        }
        Timer* timer = nullptr;
        std::atomic<int> runs{0};
        platform::Event done{true, false};
    } action;
    Timer timer(&action, "traffic timer");
    action.timer = &timer;
    ASSERT_TRUE(timer.Start(0));
    ASSERT_TRUE(action.done.Wait(kGenerousMs));
    EXPECT_EQ(action.runs, 3);
}

TEST(TimerTest, CancelDropsAnExpiryThatArrivedDuringRun)
{
    // The first Run blocks until released; meanwhile the timer expires again and is cancelled.
    struct Blocking : TimerAction {
        void Run() override
        {
            ++runs;
            entered.Set();
            release.Wait(platform::kInfinite);
        }
        std::atomic<int> runs{0};
        platform::Event entered{false, false};
        platform::Event release{true, false};
    } action;
    auto timer = std::make_unique<Timer>(&action, "cancel timer");
    ASSERT_TRUE(timer->Start(0));
    ASSERT_TRUE(action.entered.Wait(kGenerousMs));
    // This second expiry falls while the first Run is still blocked, so the Cancel that follows
    // must discard it before it can run.
    ASSERT_TRUE(timer->Start(0));
    timer->Cancel();
    action.release.Set();
    timer.reset();  // joins the timer thread: nothing can run afterwards
    EXPECT_EQ(action.runs, 1);
}

TEST(TimerTest, DestroyingAnArmedTimerNeverRunsTheAction)
{
    CountingAction action;
    {
        Timer timer(&action, "armed timer");
        // Leaving the scope destroys the timer ten minutes before it would fire. runs staying 0
        // shows that destruction does not trigger the action.
        ASSERT_TRUE(timer.Start(600000));
    }
    EXPECT_EQ(action.runs, 0);
}

TEST(TimerTest, IdleTimerEndsItsThreadOnDestruction)
{
    CountingAction action;
    {
        // A null name is accepted, and a timer that was never started must still end its thread
        // when destroyed.
        Timer timer(&action, nullptr);
    }
    EXPECT_EQ(action.runs, 0);
}
