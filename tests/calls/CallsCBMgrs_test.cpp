/*
 * Tests the two managers that hand reports to a GUI window: each report's record is stored under
 * an id, a message carrying that id is posted to the window, and the test reads it from TestWindow
 * and takes the record back by the id. The cases cover a refused null handle, a record copied so
 * its argument may go, a typed take of the wrong kind, a history store's add followed by its cuts
 * in order, reports from two threads at once, ids wrapping round, a window that is gone, and
 * freeing records nobody took.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStoreCBMgr.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"

namespace {

// The wait for each message that should come; it is long so a loaded machine does not fail a test
// that is working.
constexpr int kGenerousMs = 10000;

// EXPECT rather than ASSERT lets the test go on after a timeout, and the message returned then is
// not one the window got.
TestWindow::Msg NextMessage(TestWindow& window)
{
    TestWindow::Msg message;
    EXPECT_TRUE(window.WaitForMessage(message, kGenerousMs));
    return message;
}

// Reports post before they return, so a message not queued by then never comes.
bool NoMessageQueued(TestWindow& window)
{
    // A zero wait only looks at what is already queued.
    TestWindow::Msg message;
    return !window.WaitForMessage(message, 0);
}

// The manager puts the record's id in lParam; the cast keeps its low 32 bits.
std::uint32_t IdOf(const TestWindow::Msg& message) { return static_cast<std::uint32_t>(message.lParam); }

// Every field is set, so comparing a taken record with a fresh SampleCall checks each one.
HCStore::HCall SampleCall()
{
    HCStore::HCall call;
    call.id = 7;
    call.name = "Smith, \"J\"";
    call.number = "201";
    call.start = 600;
    call.duration = 95;
    call.outbound = 1;
    call.answered = true;
    return call;
}

class CallsCBMgrTest : public ::testing::Test {
protected:
    ScopedDataHome home_;
    TestWindow window_;
};

TEST_F(CallsCBMgrTest, NullWindowHandleIsRefused)
{
    // The unary + turns each captureless lambda into a plain function pointer, so both fit one
    // initializer list; making either manager with handle 0 must throw.
    for (const auto& make : {+[] { HistCallsStoreCBMgr manager(0); }, +[] { MyCallsCBMgr manager(0); }}) {
        try {
            make();
            ADD_FAILURE() << "a manager was made for a null handle";
        } catch (const AppError& error) {
            EXPECT_EQ(error.GetMessage(), "Invalid handle to GUI");
            EXPECT_EQ(error.GetId(), 1234);
        }
    }
}

TEST_F(CallsCBMgrTest, AddedRecordArrivesAsCopyAndIsTakenOnce)
{
    HistCallsStoreCBMgr manager(window_.Handle());
    {
        const HCStore::HCall call = SampleCall();
        manager.AddHistCall(call);
    }  // the report's argument is gone before the window takes the record

    const TestWindow::Msg message = NextMessage(window_);
    EXPECT_EQ(message.msg, 0x80C1u);
    EXPECT_EQ(message.wParam, 0u);
    // The report posts and does not wait for the window to handle it.
    EXPECT_FALSE(message.sent);
    auto params = manager.TakeMsg<AddHistCallParams>(IdOf(message));
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->record, SampleCall());
    // A second take of the same id finds nothing, because the first take removed the record.
    EXPECT_EQ(manager.TakeMsg(IdOf(message)), nullptr);
}

TEST_F(CallsCBMgrTest, TypedTakeOfTheWrongKindLeavesTheRecordStored)
{
    HistCallsStoreCBMgr manager(window_.Handle());
    manager.DeleteHistCall(41);
    const TestWindow::Msg message = NextMessage(window_);
    EXPECT_EQ(message.msg, 0x80C2u);

    // A take as the wrong type gives null and, as the next take shows, leaves the record where it
    // was.
    EXPECT_EQ(manager.TakeMsg<AddHistCallParams>(IdOf(message)), nullptr);
    auto params = manager.TakeMsg<DeleteHistCallParams>(IdOf(message));
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->id, 41);
}

// The store reports from inside Add while it holds its lock; the window sees the added record
// first and then the 20 cut ones, oldest first.
TEST_F(CallsCBMgrTest, StoreCutPostsAddThenDeletionsInOrder)
{
    HistCallsStoreCBMgr manager(window_.Handle());
    HistCallsStore store;
    store->SetCallback(&manager);
    // Each add's message is taken at once, so only the last add's messages stay queued. With 519
    // records stored, the 520th add makes the store drop its 20 oldest, ids 1 to 20.
    for (int i = 0; i < 519; ++i) {
        HCStore::HCall call = SampleCall();
        call.id = store->GetNextID();
        store->Add(call);
        const TestWindow::Msg message = NextMessage(window_);
        ASSERT_EQ(message.msg, 0x80C1u);
        ASSERT_NE(manager.TakeMsg(IdOf(message)), nullptr);
    }

    HCStore::HCall last = SampleCall();
    last.id = store->GetNextID();
    store->Add(last);

    TestWindow::Msg message = NextMessage(window_);
    ASSERT_EQ(message.msg, 0x80C1u);
    EXPECT_EQ(manager.TakeMsg<AddHistCallParams>(IdOf(message))->record.id, 520);
    for (std::int32_t removed = 1; removed <= 20; ++removed) {
        message = NextMessage(window_);
        ASSERT_EQ(message.msg, 0x80C2u);
        auto params = manager.TakeMsg<DeleteHistCallParams>(IdOf(message));
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->id, removed);
    }
    // Twenty deletions and nothing after them.
    EXPECT_TRUE(NoMessageQueued(window_));
    // The store outlives this test's manager; it must not report to it afterwards.
    store->ClearCallback();
}

TEST_F(CallsCBMgrTest, ReportsFromCaptureThreadAndGuiThreadGetTheirOwnIds)
{
    MyCallsCBMgr manager(window_.Handle());
    // The two reports run at the same time on different threads; the set below must end up with
    // two ids. Arrival order is not fixed, so each message is matched by its result.
    std::thread capture([&] { manager.RecCallHasEnded(3, "Ann (201)", "/rec/2024-01-02+03-04+001.wav", 0x10000001); });
    manager.RecCallHasEnded(1, "Bob (202)", "", 0x10000002);
    capture.join();

    std::set<std::uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        const TestWindow::Msg message = NextMessage(window_);
        ASSERT_EQ(message.msg, 0x80F1u);
        ids.insert(IdOf(message));
        auto params = manager.TakeMsg(IdOf(message));
        ASSERT_NE(params, nullptr);
        if (params->result == 3) {
            EXPECT_EQ(params->callText, "Ann (201)");
            EXPECT_EQ(params->filePath, "/rec/2024-01-02+03-04+001.wav");
            EXPECT_EQ(params->callId, 0x10000001u);
        } else {
            EXPECT_EQ(params->result, 1);
            EXPECT_EQ(params->callText, "Bob (202)");
            EXPECT_EQ(params->filePath, "");
            EXPECT_EQ(params->callId, 0x10000002u);
        }
        EXPECT_EQ(manager.TakeMsg(IdOf(message)), nullptr);
    }
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(CallsCBMgrTest, MessageIdsWrapAfterTheLast)
{
    // The second argument is the first id to hand out, and the id after 0x8FFFFFFF is 1.
    MyCallsCBMgr manager(window_.Handle(), 0x8FFFFFFF);
    manager.RecCallHasEnded(1, "first", "", 1);
    EXPECT_EQ(IdOf(NextMessage(window_)), 0x8FFFFFFFu);
    manager.RecCallHasEnded(2, "second", "/a.wav", 2);
    EXPECT_EQ(IdOf(NextMessage(window_)), 1u);
    EXPECT_EQ(manager.TakeMsg(0x8FFFFFFF)->callText, "first");
    EXPECT_EQ(manager.TakeMsg(1)->callText, "second");
}

// A window that is gone never comes back: the report is dropped at once, not retried forever.
TEST_F(CallsCBMgrTest, ReportToAWindowThatIsGoneIsDropped)
{
    std::unique_ptr<MyCallsCBMgr> manager;
    {
        TestWindow gone;
        manager = std::make_unique<MyCallsCBMgr>(gone.Handle());
    }
    // The handle no longer names a window, so nothing is left to take afterwards.
    manager->RecCallHasEnded(3, "Ann", "/a.wav", 3);
    EXPECT_EQ(manager->TakeMsg(1), nullptr);
}

// Records the window never took are freed with the manager (the sanitizer checks for leaks); the
// messages already posted still come, their records gone.
TEST_F(CallsCBMgrTest, DeletingManagersFreesUntakenRecords)
{
    auto history = std::make_unique<HistCallsStoreCBMgr>(window_.Handle());
    auto recordings = std::make_unique<MyCallsCBMgr>(window_.Handle());
    history->AddHistCall(SampleCall());
    history->DeleteHistCall(3);
    recordings->RecCallHasEnded(2, "Ann", "/a.wav", 4);
    // One record for the add and one for the delete; neither has been taken.
    EXPECT_EQ(history->StoredCount(), 2u) << "both history records held when the manager goes";
    EXPECT_EQ(recordings->StoredCount(), 1u);
    history.reset();
    recordings.reset();

    // All three were posted before the managers went, and they arrive in the order posted.
    std::vector<std::uint32_t> messages;
    for (int i = 0; i < 3; ++i)
        messages.push_back(NextMessage(window_).msg);
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{0x80C1, 0x80C2, 0x80F1}));
    EXPECT_TRUE(NoMessageQueued(window_));
}

}  // namespace
