#pragma once
#include <span>

namespace platform {

inline constexpr int kInfinite = -1;
inline constexpr int kWaitTimeout = -1;
inline constexpr int kWaitFailed = -2;

// Something a thread can wait on together with others: an event, a timer or a socket.
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual int PollFd() const = 0;
    virtual short PollEvents() const = 0;
    // Called when poll reported the descriptor ready. Returns false when the readiness was
    // already taken by another waiter (the wait then goes on). Auto-reset objects consume here.
    virtual bool TakeSignal() = 0;
};

// Waits until one of the objects is signalled or the time-out (ms, kInfinite) passes.
// Returns the index of the first signalled object in list order, kWaitTimeout or kWaitFailed.
// EINTR is retried with the remaining time. Any thread.
int WaitForAny(std::span<Waitable* const> objects, int timeoutMs);

// A socket descriptor as a waitable: ready when readable (or writable, when asked).
class SocketWaitable : public Waitable {
public:
    explicit SocketWaitable(int fd, bool forWrite = false) : fd_(fd), forWrite_(forWrite) {}
    int PollFd() const override { return fd_; }
    short PollEvents() const override;
    bool TakeSignal() override { return true; }

private:
    int fd_;
    bool forWrite_;
};

}  // namespace platform
