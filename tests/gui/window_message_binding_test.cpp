/*
 * Tests WindowMessageBinding, which gives a widget a platform window handle and routes messages
 * posted or sent to that handle into a dispatch function on the GUI thread. RecordingWindow holds
 * a binding the way real windows will, records every message with the thread that handled it, and
 * answers twice the lParam so replies can be checked. The tests cover the order of posts from a
 * worker and sends from both threads. They also cover a sender outliving the window, posts after
 * the window is gone, messages still queued at Unregister, and WindowMsgStore records fetched by
 * the id a window received.
 */
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "pc_clients/common/utilities/WindowMsgStore.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "tests/support/LogTest.h"

namespace {

constexpr std::uint32_t kTestMessage = 0x8032;

// A window as the dialogs and the main window will be: a widget holding the binding, recording
// what its dispatch saw and on which thread.
class RecordingWindow : public QWidget {
public:
    struct Seen {
        std::uint32_t msg;
        platform::WPARAM wParam;
        platform::LPARAM lParam;
        QThread* thread;
    };

    // Unregistering in the destructor body, while received_ still exists, keeps messages from
    // reaching dispatch during destruction.
    ~RecordingWindow() override { binding_.Unregister(); }

    platform::WindowHandle Handle() const { return binding_.Handle(); }
    const std::vector<Seen>& Received() const { return received_; }
    void Unregister() { binding_.Unregister(); }

private:
    platform::LRESULT dispatch(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
    {
        received_.push_back({msg, wParam, lParam, QThread::currentThread()});
        // Twice the lParam lets a sender see that the reply came from this dispatch: 21 gives 42
        // and 50 gives 100.
        return static_cast<platform::LRESULT>(lParam) * 2;
    }

    std::vector<Seen> received_;
    // binding_ is declared after received_, so it is constructed after the vector its callback
    // writes to and destroyed before it.
    WindowMessageBinding binding_{[this](std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) {
        return dispatch(msg, wParam, lParam);
    }};
};

class WindowMessageBindingTest : public LogTest {};

TEST_F(WindowMessageBindingTest, MessagesPostedByAWorkerReachTheDispatchOnTheGuiThreadInOrder)
{
    RecordingWindow window;
    ASSERT_NE(window.Handle(), 0u);
    constexpr int kCount = 500;
    std::thread worker([handle = window.Handle()] {
        for (int i = 1; i <= kCount; ++i) {
            ASSERT_TRUE(platform::PostMessage(handle, kTestMessage, 7, i));
        }
    });
    // Joining first means all 500 posts are queued before the GUI thread looks, so the empty check
    // shows that delivery waits for the event loop.
    worker.join();
    // Nothing runs before the GUI thread turns its event loop.
    EXPECT_TRUE(window.Received().empty());

    // qWaitFor turns the GUI event loop until all 500 have arrived or it times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Received().size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        const auto& seen = window.Received()[static_cast<std::size_t>(i)];
        EXPECT_EQ(seen.msg, kTestMessage);
        EXPECT_EQ(seen.wParam, 7u);
        // lParam i + 1 at index i proves the posting order is kept.
        EXPECT_EQ(seen.lParam, i + 1);
        EXPECT_EQ(seen.thread, QThread::currentThread());
    }
}

TEST_F(WindowMessageBindingTest, SentMessagesAreAnsweredByTheDispatch)
{
    RecordingWindow window;
    // From the GUI thread itself the dispatch runs at once.
    EXPECT_EQ(platform::SendMessage(window.Handle(), 0x8091, 0, 21), 42);

    // From a worker the sender waits until the GUI thread has handled it.
    platform::LRESULT answer = -1;
    // done is atomic because the worker writes it while the GUI thread polls it inside qWaitFor.
    std::atomic<bool> done{false};
    std::thread worker([&, handle = window.Handle()] {
        answer = platform::SendMessage(handle, 0x8091, 0, 50);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    worker.join();
    // answer is read only after the join, which orders the worker's write before this read.
    EXPECT_EQ(answer, 100);
    // The two entries are the direct send and the worker's; the second still ran on the GUI
    // thread.
    ASSERT_EQ(window.Received().size(), 2u);
    EXPECT_EQ(window.Received()[1].thread, QThread::currentThread());
}

TEST_F(WindowMessageBindingTest, ASenderWaitingWhileTheWindowCloses_GetsZeroAndNothingHangs)
{
    auto window = std::make_unique<RecordingWindow>();
    platform::LRESULT answer = -1;
    std::thread worker([&, handle = window->Handle()] { answer = platform::SendMessage(handle, 0x8091, 0, 50); });
    // The GUI thread never turns its loop here: the window goes while the sender may be waiting.
    window.reset();
    worker.join();
    // Whether the send was refused or given up while waiting, the sender gets 0; the join above
    // would hang if a waiting sender were never released.
    EXPECT_EQ(answer, 0);
}

TEST_F(WindowMessageBindingTest, APostAfterTheWindowIsGone_FailsAndIsLogged)
{
    auto window = std::make_unique<RecordingWindow>();
    const platform::WindowHandle handle = window->Handle();
    window.reset();

    EXPECT_FALSE(platform::PostMessage(handle, kTestMessage, 0, 1));
    // Under "PCP", only this failure is counted with the expected text, so the plain PostMessage
    // above adds no such line.
    EXPECT_FALSE(PostWindowMsgOrDrop(handle, kTestMessage, 1, "PCP", "PhoneControlCBMgr"));
    char expected[96];
    // The handle appears in the logged text in hex, so the expected line is built at run time.
    std::snprintf(expected, sizeof expected, "PhoneControlCBMgr: window 0x%x is gone -- message 0x8032 dropped\n",
                  handle);
    EXPECT_EQ(CountLogged("PCP", "Error", expected), 1);
}

TEST_F(WindowMessageBindingTest, MessagesStillQueuedWhenTheWindowUnregisters_AreNeverDispatched)
{
    RecordingWindow window;
    const platform::WindowHandle handle = window.Handle();
    ASSERT_TRUE(platform::PostMessage(handle, kTestMessage, 0, 1));
    window.Unregister();
    // Unregister clears the handle to 0, and the old handle no longer accepts posts.
    EXPECT_EQ(window.Handle(), 0u);
    EXPECT_FALSE(platform::PostMessage(handle, kTestMessage, 0, 2));

    // Both calls deliver whatever is still queued; the message posted before Unregister must be
    // dropped, not dispatched.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Received().empty());
    window.Unregister();  // a second call does nothing
}

// What a queued message carries can still be freed: the window's discard function gets each
// message that the dispatch never will, in posting order.
TEST_F(WindowMessageBindingTest, MessagesStillQueuedWhenTheWindowUnregisters_GoToTheDiscardFunction)
{
    std::vector<platform::LPARAM> dispatched;
    std::vector<platform::LPARAM> discarded;
    // The second callback is the discard function; this binding stands on its own, without a
    // widget.
    WindowMessageBinding binding(
        [&](std::uint32_t, platform::WPARAM, platform::LPARAM lParam) {
            dispatched.push_back(lParam);
            return platform::LRESULT{0};
        },
        [&](std::uint32_t, platform::WPARAM, platform::LPARAM lParam) {
            discarded.push_back(lParam);
            return platform::LRESULT{0};
        });
    for (platform::LPARAM record = 1; record <= 3; ++record) {
        ASSERT_TRUE(platform::PostMessage(binding.Handle(), kTestMessage, 0, record));
    }
    binding.Unregister();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(discarded, (std::vector<platform::LPARAM>{1, 2, 3}));
}

TEST_F(WindowMessageBindingTest, RecordsOfAStoreAreTakenBackByTheIdTheWindowReceived)
{
    struct Params {
        virtual ~Params() = default;
        explicit Params(std::string value) : text(std::move(value)) {}
        std::string text;
    };
    WindowMsgStore<Params> store("PCP", "TestCBMgr", 1);
    RecordingWindow window;
    std::thread worker([&, handle = window.Handle()] {
        // Each record is reported from a worker thread; the window later receives its id as
        // lParam, and that id is what Take takes below.
        store.Report(handle, kTestMessage, std::make_unique<Params>("first"));
        store.Report(handle, kTestMessage, std::make_unique<Params>("second"));
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Received().size() == 2; }));

    std::vector<std::string> texts;
    for (const auto& seen : window.Received()) {
        // Take returns ownership and removes the record, so taking each id once leaves StoredCount
        // at 0.
        std::unique_ptr<Params> params = store.Take(static_cast<std::uint32_t>(seen.lParam));
        ASSERT_NE(params, nullptr);
        texts.push_back(params->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(store.StoredCount(), 0u);
}

}  // namespace
