/*
 * Builds and searches the number table. The builder gathers records, each with a flag saying
 * whether a later record of its number renames it. Build sorts the records' places by number and
 * folds each run of one number into one entry. Find and AddOrRename binary-search the entries, so
 * both rely on entries_ staying sorted by number.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ExtensionTable.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

// The ordering lower_bound uses between an entry and a bare number; it is the same string order
// Build sorts by, so searches agree with the table's layout.
bool NumberBefore(const ExtensionTable::Entry& entry, const std::string& number) { return entry.number < number; }

}  // namespace

void ExtensionTable::Builder::Reserve(std::size_t records)
{
    records_.reserve(records);
    renames_.reserve(records);
}

void ExtensionTable::Builder::AddHandset(const std::string& number, const std::string& userName,
                                         const std::string& name)
{
    records_.push_back({number, userName, name});
    renames_.push_back(false);
}

void ExtensionTable::Builder::AddNumber(const std::string& number, const std::string& userName, const std::string& name)
{
    records_.push_back({number, userName, name});
    renames_.push_back(true);
}

ExtensionTable ExtensionTable::Builder::Build() &&
{
    // The records' places are sorted, not the records: stable, so that the records of one number
    // stay in configuration order.
    std::vector<std::uint32_t> order(records_.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return records_[a].number < records_[b].number; });
    // Counts the distinct numbers in sorted order so that entries_ is reserved once; for example,
    // numbers 10, 10, 12 give 2.
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        numbers += i == 0 || records_[order[i - 1]].number != records_[order[i]].number;

    ExtensionTable table;
    table.entries_.reserve(numbers);
    // The first record of a run moves in whole, and a later record of that number moves only its
    // name, and only if AddNumber added it. With handset 10 "A" then number 10 "B", the entry is
    // named B; with number 10 "B" then handset 10 "A", it stays B.
    for (const std::uint32_t at : order) {
        Entry& record = records_[at];
        if (table.entries_.empty() || table.entries_.back().number != record.number)
            table.entries_.push_back(std::move(record));
        else if (renames_[at])
            table.entries_.back().name = std::move(record.name);
    }
    return table;
}

const ExtensionTable::Entry* ExtensionTable::Find(const std::string& number) const
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBefore);
    return found == entries_.end() || found->number != number ? nullptr : &*found;
}

void ExtensionTable::AddOrRename(const std::string& number, const std::string& userName, const std::string& name)
{
    // Inserting at the lower bound keeps entries_ sorted by number, at the cost of shifting every
    // later entry.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBefore);
    if (at != entries_.end() && at->number == number)
        at->name = name;
    else
        entries_.insert(at, {number, userName, name});
}
