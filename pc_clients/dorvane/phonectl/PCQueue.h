#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

// A bounded first-in-first-out queue between threads. Push blocks while the queue is full,
// Pop while it is empty; PushUnless waits only until it is told to give up. Any thread may push;
// any thread may pop.
template <typename T>
class PCQueue {
public:
    // A capacity of 0 would block every push for good, so it is taken as 1.
    explicit PCQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}
    PCQueue(const PCQueue&) = delete;
    PCQueue& operator=(const PCQueue&) = delete;

    void Push(T item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [this] { return items_.size() < capacity_; });
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
    }

    // Push, unless the queue is full and `abandon` is set, whether before or while waiting for
    // room: then false, and the item is dropped. Whoever sets `abandon` calls WakePushers, so
    // that a push already waiting sees it.
    bool PushUnless(T item, const std::atomic<bool>& abandon)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return items_.size() < capacity_ || abandon.load(); });
        if (items_.size() >= capacity_) {
            return false;
        }
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    void WakePushers()
    {
        std::lock_guard lock(mutex_);
        notFull_.notify_all();
    }

    T Pop()
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [this] { return !items_.empty(); });
        T item = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return item;
    }

    std::size_t Size() const
    {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    std::size_t Capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<T> items_;
};
