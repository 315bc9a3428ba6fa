#pragma once
#include <mutex>

// Abstract lock, so that AutoLock can guard any lock kind.
class Lockable {
public:
    virtual ~Lockable() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Re-entrant lock: the holding thread may take it again and must leave it as often. Any thread
// locks it; a lock is always left by the thread that took it.
class CriticalSection : public Lockable {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Scope guard: the lock is left on every way out of the locking scope, exceptions included.
// Lives on the stack of the locking thread.
class AutoLock {
public:
    explicit AutoLock(Lockable& lock) : lock_(lock) { lock_.Lock(); }
    virtual ~AutoLock() { lock_.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    Lockable& lock_;
};
