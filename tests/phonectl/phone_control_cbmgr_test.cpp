/*
 * Checks the callback manager, which turns each phone-control report into a stored record plus a
 * window message whose lParam holds the record's id; the receiver takes the record with TakeMsg,
 * typed by its kind. Main-window reports made while no main window is registered wait in a
 * backlog. They are posted in report order when one registers, ahead of later reports, even when
 * reporting races the registration. Authentication results go to the login window alone and are
 * dropped without one. Further tests pin the id wrap, taking by the wrong kind, null handles, a
 * destroyed window and untaken records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/phonectl/PcpLogTest.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr int kGenerousMs = 10000;
// Reports post before they return, so a message that is not queued by then never comes.
constexpr int kQuietMs = 0;

class PhoneControlCBMgrTest : public PcpLogTest {
protected:
    // The next message of the window, which must come.
    static TestWindow::Msg Next(TestWindow& window)
    {
        // A failed wait is recorded by EXPECT_TRUE and a default message comes back, so the
        // caller's ASSERT on the message number stops the test instead of taking a record.
        TestWindow::Msg message;
        EXPECT_TRUE(window.WaitForMessage(message, kGenerousMs));
        return message;
    }

    static bool Quiet(TestWindow& window)
    {
        TestWindow::Msg message;
        // True when nothing is queued at this moment; kQuietMs makes this a poll, not a wait.
        return !window.WaitForMessage(message, kQuietMs);
    }

    // The record id travels in lParam; it is cut to the 32-bit id that TakeMsg takes here.
    static std::uint32_t IdOf(const TestWindow::Msg& message) { return static_cast<std::uint32_t>(message.lParam); }

    // One report of each main-window kind, in message order.
    static void ReportEveryKind(PhoneControlCallback& target)
    {
        // Seven calls, one per main-window kind, with distinct values in every field, so a field
        // that lands in the wrong member of its record shows up in ExpectEveryKind.
        target.Shutdown(2);
        target.NewCall(0x10000001, "app1", "Ann", "201", "5551234", true, false, 1, 0, 1700000000);
        target.CallEnded(0x10000001, 17);
        target.CallerIDUpdate("app1", 0x10000001, "202", "Bob");
        target.CallStateUpdate(0x10000001, "app1", 2, 1700000005);
        target.VoiceMessagesUpdate("app1", 7, 3);
        target.TimeUpdate(1700000009);
    }

    // Takes each message's record and checks what it carries.
    void ExpectEveryKind(PhoneControlCBMgr& manager, TestWindow& window)
    {
        // Each message number is checked before its record is taken, so a message out of order
        // stops the test at that point. The numbers 0x8031 through 0x8037 follow the order of
        // ReportEveryKind.
        TestWindow::Msg m = Next(window);
        ASSERT_EQ(m.msg, 0x8031u);
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(manager.TakeMsg<PCPConnClosedParams>(IdOf(m))->source, 2);

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8032u);
        auto call = manager.TakeMsg<PCPNewCallParams>(IdOf(m));
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->callId, 0x10000001u);
        EXPECT_EQ(call->appearance, "app1");
        EXPECT_EQ(call->callerIdName, "Ann");
        EXPECT_EQ(call->number, "201");
        EXPECT_EQ(call->dialledNumber, "5551234");
        EXPECT_TRUE(call->physicalPFK);
        EXPECT_FALSE(call->intercom);
        EXPECT_EQ(call->direction, 1);
        EXPECT_EQ(call->callState, 0);
        EXPECT_EQ(call->startMark, 1700000000);

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8033u);
        auto ended = manager.TakeMsg<PCPCallEndedParams>(IdOf(m));
        ASSERT_NE(ended, nullptr);
        EXPECT_EQ(ended->callId, 0x10000001u);
        EXPECT_EQ(ended->reason, 17);

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8034u);
        auto callerId = manager.TakeMsg<PCPCallIDInfoUpdateParams>(IdOf(m));
        ASSERT_NE(callerId, nullptr);
        EXPECT_EQ(callerId->callId, 0x10000001u);
        EXPECT_EQ(callerId->appearance, "app1");
        EXPECT_EQ(callerId->callerIdName, "Bob");
        EXPECT_EQ(callerId->number, "202");

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8035u);
        auto state = manager.TakeMsg<PCPCallStateUpdateParams>(IdOf(m));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->callState, 2);
        EXPECT_EQ(state->eventMark, 1700000005);

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8036u);
        auto messages = manager.TakeMsg<PCPVoiceMsgUpdateParams>(IdOf(m));
        ASSERT_NE(messages, nullptr);
        EXPECT_EQ(messages->appearance, "app1");
        EXPECT_EQ(messages->total, 7u);
        EXPECT_EQ(messages->newMessages, 3u);

        m = Next(window);
        ASSERT_EQ(m.msg, 0x8037u);
        auto time = manager.TakeMsg<PCPTimeParams>(IdOf(m));
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->time, 1700000009);
    }
};

TEST_F(PhoneControlCBMgrTest, ReportsReachTheMainWindowWithTheirRecords)
{
    PhoneControlCBMgr manager;
    TestWindow login;
    TestWindow main;
    ASSERT_TRUE(manager.SetLoginWindow(login.Handle()));
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    // With both windows registered, every report goes straight to the main window.
    ReportEveryKind(manager);
    ExpectEveryKind(manager, main);
    // Main-window reports never reach the login window.
    EXPECT_TRUE(Quiet(login));
}

TEST_F(PhoneControlCBMgrTest, ReportsBeforeTheMainWindowArriveInOrderWhenItRegisters)
{
    PhoneControlCBMgr manager;
    TestWindow login;
    ASSERT_TRUE(manager.SetLoginWindow(login.Handle()));
    // There is no main window yet, so the seven reports wait in the backlog and the login window
    // gets none of them.
    ReportEveryKind(manager);
    EXPECT_TRUE(Quiet(login));

    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    // Made after registration, so it must come after the whole backlog.
    manager.TimeUpdate(42);
    ExpectEveryKind(manager, main);
    const TestWindow::Msg later = Next(main);
    EXPECT_EQ(later.msg, 0x8037u);
    EXPECT_EQ(manager.TakeMsg<PCPTimeParams>(IdOf(later))->time, 42);
}

TEST_F(PhoneControlCBMgrTest, ReportsRacingTheRegistrationKeepTheirOrder)
{
    PhoneControlCBMgr manager;
    TestWindow main;
    constexpr std::uint32_t kReports = 300;
    // The reporter runs while SetMainWindow registers, so some reports may go through the backlog
    // and some straight out. callId k records each report's place in the sequence.
    std::thread reporter([&] {
        for (std::uint32_t k = 0; k < kReports; ++k) {
            manager.CallEnded(k, 0);
        }
    });
    manager.SetMainWindow(main.Handle());
    reporter.join();
    // The k-th message must hold call id k: the 300 reports arrive in report order whichever path
    // each took.
    for (std::uint32_t k = 0; k < kReports; ++k) {
        const TestWindow::Msg message = Next(main);
        auto ended = manager.TakeMsg<PCPCallEndedParams>(IdOf(message));
        ASSERT_NE(ended, nullptr);
        ASSERT_EQ(ended->callId, k);
    }
}

TEST_F(PhoneControlCBMgrTest, AuthenticationResultGoesToTheLoginWindowOnly)
{
    PhoneControlCBMgr manager;
    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));

    // Without a login window the result is dropped: no message and no id drawn.
    manager.AuthResults("10.0.0.7", 2);
    EXPECT_TRUE(Quiet(main));

    TestWindow login;
    ASSERT_TRUE(manager.SetLoginWindow(login.Handle()));
    manager.AuthResults("10.0.0.7", 0);
    const TestWindow::Msg message = Next(login);
    EXPECT_EQ(message.msg, 0x8030u);
    EXPECT_EQ(message.wParam, 0u);
    // 1 is the first id a fresh manager hands out.
    EXPECT_EQ(IdOf(message), 1u);
    auto result = manager.TakeMsg<PCPAuthResParams>(IdOf(message));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->phoneAddress, "10.0.0.7");
    EXPECT_EQ(result->result, 0);
    // A record can be taken once; the second take finds nothing.
    EXPECT_EQ(manager.TakeMsg(IdOf(message)), nullptr);
    EXPECT_TRUE(Quiet(main));

    // After ClearLoginWindow, results are dropped again, as before registration.
    manager.ClearLoginWindow();
    manager.AuthResults("10.0.0.7", 7);
    EXPECT_TRUE(Quiet(login));
}

TEST_F(PhoneControlCBMgrTest, ClearingTheMainWindowStartsTheBacklogAgain)
{
    PhoneControlCBMgr manager;
    TestWindow first;
    ASSERT_TRUE(manager.SetMainWindow(first.Handle()));
    // Clearing puts the manager back to keeping main-window reports, so the Shutdown report waits
    // for the second window instead of reaching the first.
    manager.ClearMainWindow();
    manager.Shutdown(0);
    EXPECT_TRUE(Quiet(first));
    TestWindow second;
    ASSERT_TRUE(manager.SetMainWindow(second.Handle()));
    EXPECT_EQ(Next(second).msg, 0x8031u);
}

TEST_F(PhoneControlCBMgrTest, NullHandlesAreRefused)
{
    PhoneControlCBMgr manager;
    // A null handle registers nothing and returns false.
    EXPECT_FALSE(manager.SetLoginWindow(0));
    EXPECT_FALSE(manager.SetMainWindow(0));
    // The refused registration left the backlog in place.
    manager.Shutdown(1);
    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    EXPECT_EQ(Next(main).msg, 0x8031u);
}

TEST_F(PhoneControlCBMgrTest, IdsRunToTheEndOfTheRangeThenStartAtOne)
{
    // The constructor's argument is the first id. Trace: the first report gets 0x8FFFFFFF, the
    // last id of the range, and the second wraps to 1, not 0, so its record is found under id 1.
    PhoneControlCBMgr manager(0x8FFFFFFF);
    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    manager.CallEnded(1, 0);
    manager.CallEnded(2, 0);
    EXPECT_EQ(IdOf(Next(main)), 0x8FFFFFFFu);
    EXPECT_EQ(IdOf(Next(main)), 1u);
    EXPECT_EQ(manager.TakeMsg<PCPCallEndedParams>(1)->callId, 2u);
}

TEST_F(PhoneControlCBMgrTest, TakingAsAnotherKindLeavesTheRecord)
{
    PhoneControlCBMgr manager;
    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    manager.TimeUpdate(5);
    const std::uint32_t id = IdOf(Next(main));
    // Taking with the wrong kind returns null and leaves the record in place. The right kind then
    // takes it once, and the untyped TakeMsg of an id never drawn returns null.
    EXPECT_EQ(manager.TakeMsg<PCPNewCallParams>(id), nullptr);
    EXPECT_EQ(manager.TakeMsg<PCPTimeParams>(id)->time, 5);
    EXPECT_EQ(manager.TakeMsg<PCPTimeParams>(id), nullptr);
    EXPECT_EQ(manager.TakeMsg(12345), nullptr);
}

TEST_F(PhoneControlCBMgrTest, ReportToAWindowThatIsGoneIsDroppedAndLogged)
{
    PhoneControlCBMgr manager;
    platform::WindowHandle gone = 0;
    {
        TestWindow main;
        gone = main.Handle();
        // The window is destroyed at the end of the block while its handle stays registered.
        ASSERT_TRUE(manager.SetMainWindow(gone));
    }
    // Returns at once rather than retrying a post that can never succeed.
    manager.CallEnded(9, 0);
    // The report drew id 1; no record is kept under it after the post failed.
    EXPECT_EQ(manager.TakeMsg(1), nullptr);
    EXPECT_TRUE(Logged("Error", "PhoneControlCBMgr: window 0x"));
}

TEST_F(PhoneControlCBMgrTest, CallbacksCompleteOnlyLogs)
{
    PhoneControlCBMgr manager;
    TestWindow main;
    ASSERT_TRUE(manager.SetMainWindow(main.Handle()));
    manager.CallbacksComplete();
    EXPECT_TRUE(Quiet(main));
    EXPECT_TRUE(Logged("Debug", "CallbacksComplete() message received"));
}

TEST_F(PhoneControlCBMgrTest, UntakenRecordsAreFreedWithTheManager)
{
    // Leaks would show under the address sanitizer.
    auto manager = std::make_unique<PhoneControlCBMgr>();
    // No window is registered yet, so all seven main-window reports stay stored in the backlog.
    ReportEveryKind(*manager);
    TestWindow login;
    manager->SetLoginWindow(login.Handle());
    manager->AuthResults("10.0.0.7", 0);
    EXPECT_EQ(manager->StoredCount(), 8u) << "seven pending for a main window, the login result untaken";
    // Destroying the manager must free all eight records; the posted login message stays in the
    // window's queue.
    manager.reset();

    // The result posted to the login window still comes, its record gone with the manager.
    EXPECT_EQ(Next(login).msg, pccbMessageNumber(PCCBMessage::AuthResults));
    EXPECT_TRUE(Quiet(login));
}

}  // namespace
