#include "pc_clients/dorvane/dataAndCtrl/directory/ExtensionTable.h"

#include <algorithm>
#include <utility>

namespace {

bool NumberBefore(const ExtensionTable::Entry& entry, const std::string& number) { return entry.number < number; }

}  // namespace

void ExtensionTable::Builder::AddHandset(const std::string& number, const std::string& userName,
                                         const std::string& name)
{
    records_.push_back({{number, userName, name}, false});
}

void ExtensionTable::Builder::AddNumber(const std::string& number, const std::string& userName,
                                        const std::string& name)
{
    records_.push_back({{number, userName, name}, true});
}

ExtensionTable ExtensionTable::Builder::Build() &&
{
    // Stable, so that the records of one number stay in configuration order.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const Record& a, const Record& b) { return a.entry.number < b.entry.number; });
    std::size_t kept = 0;
    for (Record& record : records_) {
        Entry* const last = kept == 0 ? nullptr : &records_[kept - 1].entry;
        if (last != nullptr && last->number == record.entry.number) {
            if (record.renames)
                last->name = std::move(record.entry.name);
            continue;
        }
        if (&record != &records_[kept])
            records_[kept] = std::move(record);
        ++kept;
    }
    ExtensionTable table;
    table.entries_.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        table.entries_.push_back(std::move(records_[i].entry));
    return table;
}

const ExtensionTable::Entry* ExtensionTable::Find(const std::string& number) const
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBefore);
    return found == entries_.end() || found->number != number ? nullptr : &*found;
}

void ExtensionTable::AddOrRename(const std::string& number, const std::string& userName, const std::string& name)
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBefore);
    if (at != entries_.end() && at->number == number)
        at->name = name;
    else
        entries_.insert(at, {number, userName, name});
}
