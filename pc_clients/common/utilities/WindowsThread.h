#pragma once
#include <memory>
#include <string>

class ThreadExecuter;

// A named worker thread running one ThreadExecuter. The constructor returns only once the
// thread runs; the destructor waits for its end up to the join time-out (-1: without limit).
// It never asks the body to stop: the owner makes Process return first.
//
// A join that times out leaves the thread running. The thread's own state is then kept alive
// (shared with the thread) and the late end is logged, so nothing is freed under the thread;
// the owner must still make sure the body no longer touches a freed executer.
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
    std::shared_ptr<State> state_;
    int joinTimeoutMs_;
};
