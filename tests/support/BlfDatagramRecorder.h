#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "pc_clients/dorvane/blf/BLFListenerCallback.h"

// The busy-lamp listener's receiver in tests: keeps a copy of every datagram the listener hands
// over, on its thread, for the test thread to read all at once or take one by one, oldest first.
class BlfDatagramRecorder : public BLFListenerCallback {
public:
    static constexpr std::chrono::seconds kPatience{10};

    bool ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t) override
    {
        {
            std::lock_guard lock(mutex_);
            datagrams_.emplace_back(data, data + length);
        }
        changed_.notify_all();
        return true;
    }

    // Every datagram kept, once there are count of them or the patience has run out.
    std::vector<std::vector<std::uint8_t>> WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPatience, [&] { return datagrams_.size() >= count; });
        return datagrams_;
    }

    // The oldest datagram not taken yet, waiting for one; nothing when none comes.
    std::optional<std::vector<std::uint8_t>> Next()
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, kPatience, [&] { return !datagrams_.empty(); }))
            return std::nullopt;
        std::vector<std::uint8_t> datagram = std::move(datagrams_.front());
        datagrams_.erase(datagrams_.begin());
        return datagram;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::uint8_t>> datagrams_;
};
