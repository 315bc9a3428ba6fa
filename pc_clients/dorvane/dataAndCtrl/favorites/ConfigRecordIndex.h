#pragma once
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

// Configuration records found by a key field of their own, held as a sorted vector of pointers:
// at a site of tens of thousands of records a fraction of what a map of them costs. Of records
// with equal keys the first one given is kept, as a map's emplace keeps it. The records are not
// owned and must outlive the index's next Assign or Clear.
template <class Record, auto KeyField>
class ConfigRecordIndex {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<const Record&>().*KeyField)>;

    void Assign(const std::vector<const Record*>& records)
    {
        std::vector<const Record*> sorted = records;
        // Stable, so that the first of equal keys stays first and survives unique.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Record* a, const Record* b) { return a->*KeyField < b->*KeyField; });
        sorted.erase(std::unique(sorted.begin(), sorted.end(),
                                 [](const Record* a, const Record* b) { return a->*KeyField == b->*KeyField; }),
                     sorted.end());
        sorted.shrink_to_fit();
        records_ = std::move(sorted);
    }
    void Clear() { records_ = {}; }

    // The record of the key, or null.
    const Record* Find(const Key& key) const
    {
        const auto found = std::lower_bound(records_.begin(), records_.end(), key,
                                            [](const Record* record, const Key& k) { return record->*KeyField < k; });
        return found != records_.end() && (*found)->*KeyField == key ? *found : nullptr;
    }

    // In ascending key order.
    const std::vector<const Record*>& Records() const { return records_; }

private:
    std::vector<const Record*> records_;
};
