#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

// Where a callback manager keeps a report's data between the post of its window message and the
// window's take: a map from message id to entry. Ids run 1, 2, ... 0x8FFFFFFF, then 1 again, so
// 0 is never an id; an entry still stored under an id that comes round again is dropped first.
// Any thread: the store's own lock guards the map and the counter, held only for the map step.
template <typename Entry>
class CallbackMsgStore {
public:
    static constexpr std::uint32_t kFirstId = 1;
    static constexpr std::uint32_t kLastId = 0x8FFFFFFF;

    // firstId lets tests start near the end of the range; anything outside it starts at 1.
    explicit CallbackMsgStore(std::uint32_t firstId = kFirstId)
        : next_(firstId >= kFirstId && firstId <= kLastId ? firstId : kFirstId)
    {
    }
    CallbackMsgStore(const CallbackMsgStore&) = delete;
    CallbackMsgStore& operator=(const CallbackMsgStore&) = delete;

    // Stores the entry under a new id; make(id) builds it, so it may repeat the id.
    template <typename Make>
    std::uint32_t Store(Make make)
    {
        std::lock_guard lock(mutex_);
        const std::uint32_t id = next_;
        next_ = id >= kLastId ? kFirstId : id + 1;
        entries_.erase(id);
        entries_.emplace(id, make(id));
        return id;
    }

    // Takes the entry out when it is there and accept(entry) holds; otherwise nothing changes.
    template <typename Accept>
    std::optional<Entry> Take(std::uint32_t id, Accept accept)
    {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(id);
        if (found == entries_.end() || !accept(found->second)) {
            return std::nullopt;
        }
        std::optional<Entry> taken(std::move(found->second));
        entries_.erase(found);
        return taken;
    }

    std::optional<Entry> Take(std::uint32_t id)
    {
        return Take(id, [](const Entry&) { return true; });
    }

    void Erase(std::uint32_t id)
    {
        std::lock_guard lock(mutex_);
        entries_.erase(id);
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    std::size_t Size() const
    {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, Entry> entries_;
    std::uint32_t next_;
};
