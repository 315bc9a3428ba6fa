#pragma once
#include <memory>
#include <string>

class ThreadExecuter;

// A named worker thread running one ThreadExecuter. The constructor returns only once the
// thread runs; it throws AppError "Unable to start thread" when the system cannot start one.
// The destructor waits for the thread's end up to the join time-out (-1: without limit). It
// never asks the body to stop: the owner makes Process return first.
//
// A join that times out leaves the thread running and logs it. The thread's own state is shared
// with the thread, so nothing of it is freed under the running thread; the owner must still make
// sure the body no longer touches a freed executer.
//
// Made and destroyed by its owner's thread; HasEnded and Name may be called from any thread.
class WindowsThread {
public:
    static constexpr int kJoinWithoutLimit = -1;

    WindowsThread(ThreadExecuter* executer, const char* name, int joinTimeoutMs);
    ~WindowsThread();
    WindowsThread(const WindowsThread&) = delete;
    WindowsThread& operator=(const WindowsThread&) = delete;

    // True once Process has returned.
    bool HasEnded() const;
    // The full thread name (the kernel keeps only 15 bytes of it).
    const std::string& Name() const;

private:
    struct State;
    // The thread's body: names the thread, reports that it runs, runs the executer.
    static void Run(State& state);

    std::shared_ptr<State> state_;
    int joinTimeoutMs_;
};
