#pragma once
#include <mutex>

// The reference-counted process-wide instance behind a handle class: the first Acquire creates
// it, the last Release deletes it. Both run under the unit's lock, from any thread.
template <class T>
class SharedInstance {
public:
    // make returns a std::unique_ptr<T>; when it throws, nothing is created or counted.
    template <class Make>
    static T* Acquire(Make make)
    {
        std::lock_guard lock(Lock());
        if (instance_ == nullptr)
            instance_ = make().release();
        ++count_;
        return instance_;
    }

    // Counts down, never below 0; at 0 the instance is deleted.
    static void Release()
    {
        std::lock_guard lock(Lock());
        if (count_ > 0)
            --count_;
        if (count_ == 0) {
            delete instance_;
            instance_ = nullptr;
        }
    }

private:
    // Never destroyed, so handles released during the process's own teardown still find it.
    static std::mutex& Lock()
    {
        static auto* lock = new std::mutex;
        return *lock;
    }
    static inline T* instance_ = nullptr;
    static inline unsigned count_ = 0;
};
