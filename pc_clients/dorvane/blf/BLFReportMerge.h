#pragma once
// The reports of one kind that wait for the window, merged by what they describe: a record for a
// node (call, user) that already waits replaces the waiting one in its place, since the window
// only ever shows the latest state. However many datagrams arrive, what waits is bounded by the
// number of nodes (calls, users), and one window message carries it all.
//
// Threads: any; every step holds the merge's own lock.
#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace blf {

template <class Record, class Key, Key (*KeyOf)(const Record&)>
class BLFReportMerge {
public:
    // Adds the records. True when nothing was waiting before them: the caller posts the one
    // message that will take them.
    bool Add(std::vector<Record> records)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const bool first = !messagePending_;
        messagePending_ = true;
        for (Record& record : records) {
            const auto [place, added] = index_.try_emplace(KeyOf(record), waiting_.size());
            if (added) {
                waiting_.push_back(std::move(record));
            } else {
                waiting_[place->second] = std::move(record);
                ++merged_;
            }
        }
        return first;
    }

    // Everything that waits, in the order the nodes first came, and how many states the
    // records replaced; the next Add asks for a new message.
    std::vector<Record> Take(std::size_t& merged)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        messagePending_ = false;
        merged = std::exchange(merged_, 0);
        index_.clear();
        return std::exchange(waiting_, {});
    }

private:
    std::mutex mutex_;
    bool messagePending_ = false;
    std::size_t merged_ = 0;
    std::vector<Record> waiting_;
    std::unordered_map<Key, std::size_t> index_;
};

}  // namespace blf
