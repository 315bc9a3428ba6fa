#pragma once
#include "platform/Waitable.h"

namespace platform {

// Stand-in for a system event object, backed by an eventfd.
// Manual reset: stays signalled until Reset. Auto reset: one successful wait consumes the signal.
// Setting an already signalled event is harmless (saturating), so an auto-reset Event also serves
// as the binary semaphore (maximum count 1) that completion signals need.
// Any thread may set, reset or wait on it.
class Event : public Waitable {
public:
    Event(bool manualReset, bool initiallySignalled);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Waits up to timeoutMs (kInfinite: without limit). True when signalled.
    bool Wait(int timeoutMs);
    bool IsSet() const;

    int PollFd() const override { return fd_; }
    short PollEvents() const override;
    bool TakeSignal() override;

private:
    int fd_;
    bool manualReset_;
};

}  // namespace platform
