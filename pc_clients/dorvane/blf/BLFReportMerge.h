#pragma once
// The reports of one kind that wait for the window, merged by what they describe: a record for a
// node (call, user) that already waits replaces the waiting one in its place, since the window
// only ever shows the latest state. However many datagrams arrive, what waits is bounded by the
// number of nodes (calls, users).
//
// What waits is kept, and handed over, in portions of at most kReportPortion records: a full
// refresh of a large site (every node changed at once) then never needs one block for all of it,
// nor old and new blocks at once while such a block grows, and the window takes it a portion per
// turn of its loop, releasing each before the next. A full portion's block is as large as the
// allocator's bound for blocks with pages of their own (see platform::SetUpAllocator), so that
// its pages leave the program when it is released rather than staying in the heap.
//
// Threads: any; every step holds the merge's own lock.
#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace blf {

inline constexpr std::size_t kReportPortionBytes = 128 * 1024;
template <class Record>
inline constexpr std::size_t kReportPortion = sizeof(Record) < kReportPortionBytes
                                                  ? kReportPortionBytes / sizeof(Record)
                                                  : 1;

template <class Record, class Key, Key (*KeyOf)(const Record&)>
class BLFReportMerge {
public:
    static constexpr std::size_t kPortion = kReportPortion<Record>;

    // Adds the records. True when nothing was waiting before them: the caller posts the one
    // message that will take them. No records change nothing and ask for no message.
    bool Add(std::vector<Record> records)
    {
        if (records.empty())
            return false;
        const std::lock_guard<std::mutex> lock(mutex_);
        const bool first = !messagePending_;
        messagePending_ = true;
        for (Record& record : records) {
            // A portion is opened only for a record that does not already wait, so that none is
            // ever handed over empty.
            const bool full = portions_.empty() || portions_.back().size() == kPortion;
            const std::size_t slot =
                full ? portionsOpened_ * kPortion : (portionsOpened_ - 1) * kPortion + portions_.back().size();
            const auto [place, added] = index_.try_emplace(KeyOf(record), slot);
            if (!added) {
                const std::size_t front = portionsOpened_ - portions_.size();
                portions_[place->second / kPortion - front][place->second % kPortion] = std::move(record);
                ++merged_;
                continue;
            }
            if (full) {
                // Not reserved: a report of a few nodes takes a small block.
                portions_.emplace_back();
                ++portionsOpened_;
            }
            portions_.back().push_back(std::move(record));
        }
        return first;
    }

    // The first portion that waits, in the order the nodes first came, and how many states the
    // records replaced so far. more: portions still wait, and the caller posts the message that
    // takes the next; otherwise the next Add asks for one.
    std::vector<Record> Take(std::size_t& merged, bool& more)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        merged = std::exchange(merged_, 0);
        std::vector<Record> taken;
        if (!portions_.empty()) {
            taken = std::move(portions_.front());
            portions_.pop_front();
            for (const Record& record : taken)
                index_.erase(KeyOf(record));
        }
        more = !portions_.empty();
        messagePending_ = more;
        return taken;
    }

private:
    std::mutex mutex_;
    bool messagePending_ = false;
    std::size_t merged_ = 0;
    std::deque<std::vector<Record>> portions_;
    // Portions ever opened: a record's slot number counts from the first of them.
    std::size_t portionsOpened_ = 0;
    std::unordered_map<Key, std::size_t> index_;
};

}  // namespace blf
