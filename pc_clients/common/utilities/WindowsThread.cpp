#include "pc_clients/common/utilities/WindowsThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "platform/ThreadName.h"

// Shared by the owner and the thread: whichever lets go last frees it, so a thread that outlives
// its join time-out never runs on freed state.
struct WindowsThread::State {
    std::string name;
    ThreadExecuter* executer;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool ended = false;
};

namespace {

// The destructor cannot throw, and the log may not be set up (tests, early start-up).
void LogJoinTimeout(const std::string& name, int timeoutMs)
{
    try {
        AppLogger log;
        log.Error("Main", "WindowsThread::~WindowsThread() thread \"%s\" still running after %d ms - left running\n",
                  name.c_str(), timeoutMs);
    } catch (...) {
    }
}

}  // namespace

void WindowsThread::Run(State& state)
{
    platform::SetCurrentThreadName(state.name);
    {
        std::lock_guard lock(state.mutex);
        state.started = true;
    }
    state.changed.notify_all();
    state.executer->Process();
    {
        std::lock_guard lock(state.mutex);
        state.ended = true;
    }
    state.changed.notify_all();
}

WindowsThread::WindowsThread(ThreadExecuter* executer, const char* name, int joinTimeoutMs)
    : state_(std::make_shared<State>()), joinTimeoutMs_(joinTimeoutMs)
{
    state_->name = name != nullptr ? name : "";
    state_->executer = executer;
    try {
        state_->thread = std::thread([state = state_] { Run(*state); });
    } catch (const std::system_error&) {
        THROW_APP_ERROR("Unable to start thread");
    }
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->started; });
}

WindowsThread::~WindowsThread()
{
    bool ended;
    {
        std::unique_lock lock(state_->mutex);
        auto hasEnded = [this] { return state_->ended; };
        if (joinTimeoutMs_ < 0) {
            state_->changed.wait(lock, hasEnded);
            ended = true;
        } else {
            ended = state_->changed.wait_for(lock, std::chrono::milliseconds(joinTimeoutMs_), hasEnded);
        }
    }
    if (ended) {
        state_->thread.join();
        return;
    }
    // The thread keeps its own reference to the state; it frees it when it ends.
    state_->thread.detach();
    LogJoinTimeout(state_->name, joinTimeoutMs_);
}

bool WindowsThread::HasEnded() const
{
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

const std::string& WindowsThread::Name() const { return state_->name; }
