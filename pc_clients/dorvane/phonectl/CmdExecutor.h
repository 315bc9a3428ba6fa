#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/phonectl/PCPEventMsg.h"
#include "pc_clients/dorvane/phonectl/PCQueue.h"

// A named thread that takes messages from its bounded queue one by one, in the order they were
// posted, executes each and then deletes it. An exception from a message is swallowed and the
// thread goes on. Any thread may post; a post blocks while the queue is full, and PostUnless
// only until its poster's abandon flag is set.
// The constructor returns once the thread runs; the destructor runs every message posted so
// far and then ends the thread, waiting for it up to the join time-out.
template <typename Msg>
class CmdExecutor {
public:
    CmdExecutor(const char* threadName, int joinTimeoutMs, std::size_t capacity)
        : worker_(std::make_unique<Worker>(capacity)),
          thread_(std::make_unique<WindowsThread>(worker_.get(), threadName, joinTimeoutMs))
    {
    }

    ~CmdExecutor()
    {
        // The null message goes past Post's filter: it is what ends the thread.
        worker_->queue.Push(nullptr);
        thread_.reset();
        if (!worker_->ReleaseByOwner()) {
            // The thread outlived its join time-out and still uses the worker; it frees the
            // worker itself when it ends, so nothing is freed under it.
            static_cast<void>(worker_.release());
        }
    }

    CmdExecutor(const CmdExecutor&) = delete;
    CmdExecutor& operator=(const CmdExecutor&) = delete;

    // The executor owns the message from now on. A null message is ignored.
    void Post(std::unique_ptr<Msg> message)
    {
        if (message) {
            worker_->queue.Push(std::move(message));
        }
    }

    // Post, except that a post waiting for room gives up once `abandon` is set: false, and the
    // message is deleted unexecuted. Whoever sets `abandon` calls WakePosters.
    bool PostUnless(std::unique_ptr<Msg> message, const std::atomic<bool>& abandon)
    {
        return !message || worker_->queue.PushUnless(std::move(message), abandon);
    }

    void WakePosters() { worker_->queue.WakePushers(); }

private:
    class Worker : public ThreadExecuter {
    public:
        explicit Worker(std::size_t capacity) : queue(capacity) {}

        void Process() override
        {
            try {
                while (std::unique_ptr<Msg> message = queue.Pop()) {
                    try {
                        message->Execute();
                    } catch (...) {
                        // One bad message must not stop the messages behind it.
                    }
                }
            } catch (...) {
                // Anything outside a message ends the thread quietly.
            }
            if (state_.exchange(kEnded) == kOrphaned) {
                delete this;
            }
        }

        // True when the thread has ended, so the owner may free the worker; otherwise the
        // worker is handed to the thread, which frees it when it ends.
        bool ReleaseByOwner() { return state_.exchange(kOrphaned) == kEnded; }

        PCQueue<std::unique_ptr<Msg>> queue;

    private:
        enum State { kRunning, kEnded, kOrphaned };
        std::atomic<State> state_{kRunning};
    };

    std::unique_ptr<Worker> worker_;
    std::unique_ptr<WindowsThread> thread_;
};

// The executor of the phone link's threads: "auth channel", "pcp events" and "pcpCallbacks".
using PCPEventExecutor = CmdExecutor<PCPEventMsg>;
