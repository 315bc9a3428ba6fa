#pragma once

// Body of a worker thread: the thread ends when Process returns.
class ThreadExecuter {
public:
    virtual ~ThreadExecuter() = default;
    virtual void Process() = 0;
};
